#pragma once

// Answers the next modal window that opens: a timer waits for it, then hands it to a function
// that checks and closes it. Schedule the answer before the action that opens the window.

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace quenlark::test {

class ModalAnswer final
{
public:
    /// Answers the next modal window that inherits className (any window for nullptr).
    explicit ModalAnswer(std::function<void(QWidget *)> answer, const char *className = nullptr)
        : m_answer(std::move(answer))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, className] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal == nullptr || modal == m_ignored || (className != nullptr && !modal->inherits(className)))
                return;
            m_timer.stop();
            ++m_answered;
            m_answer(modal);
        });
        m_ignored = QApplication::activeModalWidget();
        m_timer.start();
    }

    /// How many modal windows were answered (0 or 1).
    int answered() const { return m_answered; }

private:
    std::function<void(QWidget *)> m_answer;
    QTimer m_timer;
    QPointer<QWidget> m_ignored;
    int m_answered = 0;
};

} // namespace quenlark::test
