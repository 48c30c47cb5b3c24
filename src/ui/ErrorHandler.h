// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Errors.h"

#include <QString>

#include <utility>

namespace quenlark {

/// The program's title: its file name without folder and without everything from the first
/// "." on, the first character as it is and the rest in lower case.
QString ApplicationTitle();

/// The error box's text: the message, with a full stop when its last character sorts after ".".
QString ErrorBoxText(const QString &message);

/// The application-level error box: stop icon, one OK button, the program's title as caption.
void ShowErrorBox(const Error &error);

/// Runs an event handler to its end. A failure ends it where it happened; what it did before
/// stays done, and the error box tells the user. This is the only place that catches them.
template<typename Handler>
void RunHandler(Handler &&handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (const Error &error) {
        ShowErrorBox(error);
    }
}

} // namespace quenlark
