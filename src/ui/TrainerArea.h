// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;

namespace quenlark {

class TAnswerPanel;
class TAutoLabel;
class TCaptionLabel;

/// The main window's client area ("ClientArea", of a fixed size): the authorship notice (Label1),
/// the question in GroupBox1 (KLabel21), the five answer rows (GroupBox2), the score panel
/// (GroupBox3: captions Label2 to Label9, values Label6 to Label10) and the frame beside it
/// (GroupBox4) that tells where a review stands.
class TTrainerArea final : public QWidget
{
    Q_OBJECT

public:
    explicit TTrainerArea(QWidget *parent);

    TCaptionLabel *Question() const noexcept { return m_question; }
    TAnswerPanel *Answers() const noexcept { return m_answers; }
    TAutoLabel *RightCount() const noexcept { return m_rightCount; }
    TAutoLabel *WrongCount() const noexcept { return m_wrongCount; }
    TAutoLabel *AttemptCount() const noexcept { return m_attemptCount; }
    TAutoLabel *RemainingCount() const noexcept { return m_remainingCount; }
    QLabel *ReviewPosition() const noexcept { return m_reviewPosition; }

private:
    TCaptionLabel *m_question = nullptr;
    TAnswerPanel *m_answers = nullptr;
    TAutoLabel *m_rightCount = nullptr;
    TAutoLabel *m_wrongCount = nullptr;
    TAutoLabel *m_attemptCount = nullptr;
    TAutoLabel *m_remainingCount = nullptr;
    QLabel *m_reviewPosition = nullptr;
};

} // namespace quenlark
