// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Answering modal windows from a test, as KeePassXC's GUI tests do: the answer is scheduled
// before the window opens and runs on it inside its own event loop.

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace quenlark::test {

/// Answers the next modal window that matches: a timer waits for it to open and be active,
/// then hands it to answer, which checks and closes it. When none opens within five seconds
/// the test fails and the modal window in its place is closed; so is the window when a check
/// of answer fails. Either way the exec() waiting for it returns.
class ModalAnswer final
{
public:
    using Match = std::function<bool(QWidget *)>;

    explicit ModalAnswer(std::function<void(QWidget *)> answer, Match match = {})
        : m_answer(std::move(answer))
        , m_match(std::move(match))
        , m_ignored(QApplication::activeModalWidget())
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(10);
    }

    /// Answers the next modal window that inherits className.
    ModalAnswer(std::function<void(QWidget *)> answer, const char *className)
        : ModalAnswer(std::move(answer), [className](QWidget *modal) { return modal->inherits(className); })
    {}

    /// How many modal windows were answered (0 or 1).
    int answered() const { return m_answered; }

private:
    void Poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal != m_ignored && modal->isActiveWindow() && (!m_match || m_match(modal))) {
            m_timer.stop();
            ++m_answered;
            const QPointer<QWidget> window = modal;
            m_answer(modal);
            if (QTest::currentTestFailed() && window && window->isVisible())
                window->close();
            return;
        }
        if (++m_ticks < 500)
            return;
        m_timer.stop();
        QTest::qFail("no modal window to answer opened", __FILE__, __LINE__);
        if (modal != nullptr && modal != m_ignored)
            modal->close();
    }

    std::function<void(QWidget *)> m_answer;
    Match m_match;
    QPointer<QWidget> m_ignored;
    QTimer m_timer;
    int m_ticks = 0;
    int m_answered = 0;
};

/// Answers the modal window called name, like ModalAnswer, for as long as the test runs.
inline void AnswerModal(const QString &name, std::function<void(QWidget *)> answer)
{
    auto *pending = new ModalAnswer([answer = std::move(answer)](QWidget *modal) { answer(modal); },
                                    [name](QWidget *modal) { return modal->objectName() == name; });
    // Freed once the running test function is over, or with the application when the test
    // program ends first.
    auto *owner = new QObject(qApp);
    QObject::connect(owner, &QObject::destroyed, [pending] { delete pending; });
    QTimer::singleShot(6000, owner, [owner] { delete owner; });
}

/// The child of window called name, of type T, or null.
template <typename T>
T *Child(const QWidget *window, const char *name)
{
    return window->findChild<T *>(QString::fromLatin1(name));
}

} // namespace quenlark::test
