// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded (LD_PRELOAD) into the quenlark program by tst_commandline, to bring it into a lesson
// as a learner would: once the main window is shown and the lesson named on the command line is
// open, it starts the lesson (Урок → Начать урок), clicks the first answer button, and says
// "lesson running" on standard output.

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>

namespace {

class TLessonStarter final : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QMainWindow *>(watched);
        if (event->type() == QEvent::Show && window != nullptr && m_poll == nullptr) {
            m_poll = new QTimer(window);
            connect(m_poll, &QTimer::timeout, window, [this, window] { TryToStart(*window); });
            m_poll->start(20);
        }
        return false;
    }

private:
    void TryToStart(QMainWindow &window)
    {
        auto *start = window.findChild<QAction *>(QStringLiteral("N6"));
        auto *answer = window.findChild<QAbstractButton *>(QStringLiteral("Button1"));
        if (start == nullptr || answer == nullptr || !start->isEnabled())
            return;
        m_poll->stop();
        start->trigger();
        answer->click();
        std::printf("lesson running\n");
        std::fflush(stdout);
    }

    QTimer *m_poll = nullptr;
};

void WatchApplication()
{
    auto *starter = new TLessonStarter;
    starter->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(starter);
}

[[gnu::constructor]] void Install()
{
    qAddPreRoutine(WatchApplication);
}

} // namespace
