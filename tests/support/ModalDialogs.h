#pragma once

// Answering modal dialogs from a test, as KeePassXC's GUI tests do: the answer is scheduled
// before the dialog opens and runs on it inside its own event loop.

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace quenlark::test {

/// Runs answer on the modal window called name as soon as it is open and active. When none
/// opens within five seconds the test fails and the modal window in its place is closed; so
/// is the window when a check of answer fails. Either way the exec() waiting for it returns.
inline void AnswerModal(const QString &name, std::function<void(QWidget *)> answer)
{
    auto *poll = new QTimer;
    auto ticks = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, ticks, name, answer = std::move(answer)] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == name && modal->isActiveWindow()) {
            poll->deleteLater();
            poll->stop();
            const QPointer<QWidget> window = modal;
            answer(modal);
            if (QTest::currentTestFailed() && window && window->isVisible())
                window->close();
            return;
        }
        if (++*ticks < 500)
            return;
        poll->deleteLater();
        poll->stop();
        QTest::qFail(qPrintable(QStringLiteral("no modal window %1 opened").arg(name)), __FILE__, __LINE__);
        if (modal)
            modal->close();
    });
    poll->start(10);
}

/// The child of window called name, of type T, or null.
template<typename T>
T *Child(const QWidget *window, const char *name)
{
    return window->findChild<T *>(QString::fromLatin1(name));
}

} // namespace quenlark::test
