// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the start-up benchmark watches in a window: the moment it has first painted itself.

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <functional>

namespace bench {

inline double Now()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

/// Once window has painted itself: reports the moment and the window's size on stdout, lets
/// the window idle a little (so that what idling costs is in the peak), and quits.
class PaintWatch final : public QObject
{
public:
    PaintWatch(QWidget &window, std::function<bool()> ready)
        : m_window(window)
        , m_ready(std::move(ready))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_window && event->type() == QEvent::Paint && !m_done && m_ready()) {
            m_done = true;
            // After this event the frame is drawn and flushed; the zero timer comes next.
            QTimer::singleShot(0, [this] {
                std::printf("%.3f %d %d\n", Now(), m_window.width(), m_window.height());
                std::fflush(stdout);
                QTimer::singleShot(200, qApp, &QCoreApplication::quit);
            });
        }
        if (watched == &m_window && event->type() == QEvent::Paint && !m_done)
            QTimer::singleShot(10, &m_window, [this] { m_window.update(); });
        return false;
    }

private:
    QWidget &m_window;
    std::function<bool()> m_ready;
    bool m_done = false;
};

} // namespace bench
