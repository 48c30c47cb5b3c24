// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/QuitSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <sys/signalfd.h>
#include <unistd.h>

namespace quenlark {

namespace {

// Turns SIGTERM and SIGHUP into a Qt signal: Block masks them, the constructor opens a signalfd
// over the same set, and its notifier has Read drain the descriptor on the event loop.
sigset_t QuitSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

} // namespace

void TQuitSignals::Block()
{
    const sigset_t set = QuitSignalSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

TQuitSignals::TQuitSignals(QObject *parent)
    : QObject(parent)
{
    const sigset_t set = QuitSignalSet();
    m_fd = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (m_fd < 0) {
        // Left blocked with no descriptor to read them, the signals would stay pending and could
        // not end the program.
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        return;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TQuitSignals::Read);
}

TQuitSignals::~TQuitSignals()
{
    // Deleted before the close, so that the notifier never watches a closed or reused descriptor.
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

void TQuitSignals::Read()
{
    // Every signal that came is taken; several of them ask once.
    bool asked = false;
    signalfd_siginfo info {};
    for (;;) {
        const ssize_t got = ::read(m_fd, &info, sizeof info);
        if (got == static_cast<ssize_t>(sizeof info)) {
            asked = true;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        // With nothing left pending, the non-blocking read fails with EAGAIN and ends the loop
        // here; a blocking one would stall the event loop.
        break;
    }
    if (asked)
        emit closeAsked();
}

} // namespace quenlark
