// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/LessonFlow.h"

#include "content/LessonCheck.h"
#include "content/LessonState.h"
#include "content/QuestionPresenter.h"
#include "content/QuestionTable.h"
#include "flow/LessonDisplay.h"
#include "runtime/Convert.h"
#include "runtime/Random.h"
#include "settings/Settings.h"

namespace quenlark {

namespace {

constexpr int kSlotCount = 5;
constexpr std::size_t kProblemsShown = 5;

} // namespace

TLessonFlow::TLessonFlow(TQuestionTable &questions, TLessonState &state, RandomSource &random,
                         TLessonDisplay &display)
    : m_questions(questions)
    , m_state(state)
    , m_random(random)
    , m_display(display)
{
}

void TLessonFlow::StartUp()
{
    m_state.PrevIndex = 0;
    m_display.SetCommandEnabled(TCommand::N9, false);
    m_state.SeqIndex = 0;
    EnsureSettingsFile(m_state);
    m_display.SetCaption(kTitleText);
    for (const TScoreLabel label : {TScoreLabel::Label6, TScoreLabel::Label7, TScoreLabel::Label8, TScoreLabel::Label10})
        m_display.SetScoreText(label, "0");
    m_random.Randomize();
    ResetScore();
    // The remaining count is read here but shown only when a lesson starts.
    ReadFromFile(m_state);
}

void TLessonFlow::FirstActivation()
{
    m_state.QuestionCount = 0;
    m_display.SetCommandEnabled(TCommand::N6, false);
    m_display.SetCommandEnabled(TCommand::N7, false);
    SetAnswerButtonsEnabled(false);
}

void TLessonFlow::OpenLesson(const std::string &path)
{
    // The file is read and checked in one pass; a failed read leaves the open lesson as it was.
    const TLessonReport report = LoadLesson(path, m_questions, m_state, kProblemsShown);
    m_display.SetCaption(std::string(kTitleText) + " | " + path);
    m_display.SetCommandEnabled(TCommand::N6, true);
    // The lesson opens as it is; its author is told what will not show as meant.
    if (report.ProblemCount > 0)
        m_display.ShowInformation(ProblemSummary(report, kProblemsShown));
}

void TLessonFlow::StartLesson()
{
    m_display.SetCommandEnabled(TCommand::N9, true);
    if (m_state.OrderMode == kFileOrder) {
        m_state.SeqIndex = 0;
        m_state.RemainingCount = m_state.QuestionCount;
    }
    ResetScore();
    m_display.SetCommandEnabled(TCommand::N4, false);
    m_display.SetCommandEnabled(TCommand::N5, false);
    m_display.SetCommandEnabled(TCommand::N6, false);
    m_display.SetCommandEnabled(TCommand::N7, true);
    SetAnswerButtonsEnabled(true);
    ShowScore();
    ShowRemaining();
    GenerateQ();
}

void TLessonFlow::GenerateQ()
{
    if (m_state.RemainingCount == 0) {
        EndLesson();
        return;
    }

    // A negative count never reaches 0: such a lesson runs until it is aborted. The count
    // wraps around at its lowest value instead of overflowing.
    m_state.RemainingCount = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_state.RemainingCount) - 1u);
    ShowRemaining();
    if (m_state.OrderMode == kRandomOrder) {
        rgen(m_random.RandomBelow(m_state.QuestionCount), m_questions, m_state, m_random, m_display);
    } else if (m_state.OrderMode == kFileOrder) {
        rgen(m_state.SeqIndex, m_questions, m_state, m_random, m_display);
        ++m_state.SeqIndex;
    }
    // With no order mode known yet nothing is presented.
}

void TLessonFlow::AnswerClick(int slot)
{
    if (slot != m_state.CorrectSlot) {
        ++m_state.WrongCount;
        AddCounter();
        m_display.SetAnswerStyle(slot, AnswerStyle::BoldStruckOut);
        return;
    }

    m_state.PrevIndex = m_state.CurrentIndex;
    ++m_state.RightCount;
    ++m_state.AttemptCount;
    ShowScore();
    GenerateQ();
}

void TLessonFlow::AddCounter()
{
    ++m_state.AttemptCount;
    ShowScore();
}

void TLessonFlow::AbortLesson()
{
    m_display.SetCommandEnabled(TCommand::N9, false);
    m_display.ShowInformation(kAbortMessage);
    SetAnswerButtonsEnabled(false);
    SetLessonCommandsIdle();
    ClearQuestion();
    ResetScore();
    // The countdown stays where the lesson left it.
    ShowScore();
    ShowRemaining();
}

void TLessonFlow::EndLesson()
{
    ShowScore();
    ShowRemaining();
    SetAnswerButtonsEnabled(false);
    SetLessonCommandsIdle();
    // The countdown takes the configured number again. When the settings cannot be read the
    // end stops here, with the last question and the final counts still on screen.
    ReadFromFile(m_state);
    m_display.ShowResultDialog(m_state.RightCount, m_state.WrongCount, m_state.AttemptCount);
    ClearQuestion();
    ResetScore();
    ShowScore();
    ShowRemaining();
}

void TLessonFlow::ShowScore()
{
    m_display.SetScoreText(TScoreLabel::Label6, IntToStr(m_state.RightCount));
    m_display.SetScoreText(TScoreLabel::Label7, IntToStr(m_state.WrongCount));
    m_display.SetScoreText(TScoreLabel::Label8, IntToStr(m_state.AttemptCount));
}

void TLessonFlow::ShowRemaining()
{
    m_display.SetScoreText(TScoreLabel::Label10, IntToStr(m_state.RemainingCount));
}

void TLessonFlow::SetAnswerButtonsEnabled(bool enabled)
{
    for (int slot = 1; slot <= kSlotCount; ++slot)
        m_display.SetAnswerButtonEnabled(slot, enabled);
}

void TLessonFlow::SetLessonCommandsIdle()
{
    m_display.SetCommandEnabled(TCommand::N4, true);
    m_display.SetCommandEnabled(TCommand::N5, true);
    m_display.SetCommandEnabled(TCommand::N6, true);
    m_display.SetCommandEnabled(TCommand::N7, false);
}

void TLessonFlow::ClearQuestion()
{
    m_display.SetQuestionText(kTitleText);
    for (int slot = 1; slot <= kSlotCount; ++slot)
        m_display.SetAnswerText(slot, {});
}

void TLessonFlow::ResetScore()
{
    m_state.AttemptCount = 0;
    m_state.RightCount = 0;
    m_state.WrongCount = 0;
}

} // namespace quenlark
