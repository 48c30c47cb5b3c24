// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded (LD_PRELOAD) into the quenlark program by startup_bench, to time the program as it
// is shipped: once its QApplication is made, the first main window that is shown gets a
// PaintWatch. When QUENLARK_STARTUP_TITLE is set, the window counts as ready only once its
// title holds that text (the lesson named on the command line is open). When QUENLARK_QUIT_AFTER
// is set, quit_bench times the quitting instead: that many milliseconds after the first paint,
// the moment is printed and Выход (N3, the command Ctrl+Q gives) is triggered.

#include "PaintWatch.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QTimer>

#include <cstdlib>
#include <memory>

namespace {

class ShowWatch final : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QMainWindow *>(watched);
        if (const char *quitAfter = std::getenv("QUENLARK_QUIT_AFTER"); quitAfter != nullptr) {
            if (event->type() == QEvent::Paint && window != nullptr && !m_quitting) {
                m_quitting = true;
                QTimer::singleShot(std::atoi(quitAfter), window, [window] {
                    std::printf("%.3f 0 0\n", bench::Now());
                    std::fflush(stdout);
                    window->findChild<QAction *>(QStringLiteral("N3"))->trigger();
                });
            }
            return false;
        }
        if (event->type() == QEvent::Show && window != nullptr && !m_paint) {
            const char *title = std::getenv("QUENLARK_STARTUP_TITLE");
            const QString wanted = title != nullptr ? QString::fromLocal8Bit(title) : QString();
            m_paint = std::make_unique<bench::PaintWatch>(
                *window, [window, wanted] { return wanted.isEmpty() || window->windowTitle().contains(wanted); });
        }
        return false;
    }

private:
    std::unique_ptr<bench::PaintWatch> m_paint;
    bool m_quitting = false;
};

void WatchApplication()
{
    auto *watch = new ShowWatch;
    watch->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watch);
}

[[gnu::constructor]] void Install()
{
    qAddPreRoutine(WatchApplication);
}

} // namespace
