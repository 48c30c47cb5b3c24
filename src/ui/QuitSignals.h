// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QSocketNotifier;

namespace quenlark {

/// SIGTERM and SIGHUP (the session ends, the system shuts down, `kill`) as a request to close the
/// window, told on the event loop: the window then closes as through its close box, so a lesson
/// under way is recorded as the close box records it.
///
/// The signals are blocked in every thread and read from a signalfd, which needs no handler and
/// no state outside this object. Block must come before any thread is started (before the
/// application object), since a thread keeps the signal mask it was started with.
class TQuitSignals final : public QObject
{
    Q_OBJECT

public:
    /// Blocks SIGTERM and SIGHUP in the calling thread and the threads it starts from now on.
    static void Block();

    /// Reads the blocked signals; when no signalfd can be made, unblocks them again, and they
    /// end the program as they would have.
    explicit TQuitSignals(QObject *parent = nullptr);
    ~TQuitSignals() override;
    TQuitSignals(const TQuitSignals &) = delete;
    TQuitSignals &operator=(const TQuitSignals &) = delete;

signals:
    /// One of the signals came.
    void closeAsked();

private:
    void Read();

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace quenlark
