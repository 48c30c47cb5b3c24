// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window's passing notices (a count read, a review due) go by themselves after five
// seconds; a test sees that time on the notice's own timer and lets it pass at once.

#include <QTimer>
#include <QWidget>

namespace quenlark::test {

/// Whether notice closes by itself, five seconds after it is shown, by a timer of its own; when
/// it does, that time is made to pass at once, and the notice closes at the next event loop.
inline bool LetNoticePass(QWidget *notice)
{
    auto *timer = notice != nullptr ? notice->findChild<QTimer *>(QStringLiteral("NoticeTimer")) : nullptr;
    if (timer == nullptr || !timer->isActive() || !timer->isSingleShot() || timer->interval() != 5000)
        return false;
    timer->start(0);
    return true;
}

} // namespace quenlark::test
