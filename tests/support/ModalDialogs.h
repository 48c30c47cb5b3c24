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
        , m_function(RunningTest())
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

    /// Whether the test function (and its data row) that made this answer still runs.
    bool ofRunningTest() const { return m_function == RunningTest(); }

    /// Called once the answer is over: given, given up, or outlived by its test function.
    void setOnEnd(std::function<void()> onEnd) { m_onEnd = std::move(onEnd); }

private:
    static QByteArray RunningTest()
    {
        const char *function = QTest::currentTestFunction();
        const char *tag = QTest::currentDataTag();
        return QByteArray(function != nullptr ? function : "") + '\0' + QByteArray(tag != nullptr ? tag : "");
    }

    void Poll()
    {
        // An answer ends with the test function that scheduled it: it never answers the next.
        if (!ofRunningTest()) {
            End();
            return;
        }
        QWidget *modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal != m_ignored && modal->isActiveWindow() && (!m_match || m_match(modal))) {
            m_timer.stop();
            ++m_answered;
            const QPointer<QWidget> window = modal;
            m_answer(modal);
            if (QTest::currentTestFailed() && window && window->isVisible())
                window->close();
            End();
            return;
        }
        if (++m_ticks < 500)
            return;
        m_timer.stop();
        QTest::qFail("no modal window to answer opened", __FILE__, __LINE__);
        if (modal != nullptr && modal != m_ignored)
            modal->close();
        End();
    }

    void End()
    {
        m_timer.stop();
        if (m_onEnd)
            m_onEnd();
    }

    std::function<void(QWidget *)> m_answer;
    Match m_match;
    QPointer<QWidget> m_ignored;
    QByteArray m_function;
    std::function<void()> m_onEnd;
    QTimer m_timer;
    int m_ticks = 0;
    int m_answered = 0;
};

/// Answers the modal window called name, like ModalAnswer, for as long as the test function
/// (and its data row) that calls it runs: once it is over, the answer answers nothing and is
/// freed at its next look, or with the application when the test program ends first.
inline void AnswerModal(const QString &name, std::function<void(QWidget *)> answer)
{
    auto *pending = new ModalAnswer([answer = std::move(answer)](QWidget *modal) { answer(modal); },
                                    [name](QWidget *modal) { return modal->objectName() == name; });
    auto *owner = new QObject(qApp);
    QObject::connect(owner, &QObject::destroyed, [pending] { delete pending; });
    pending->setOnEnd([owner] { owner->deleteLater(); });
}

/// The child of window called name, of type T, or null.
template <typename T>
T *Child(const QWidget *window, const char *name)
{
    return window->findChild<T *>(QString::fromLatin1(name));
}

} // namespace quenlark::test
