// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/LessonFlow.h"

#include "content/LessonCheck.h"
#include "content/LessonState.h"
#include "content/QuestionPresenter.h"
#include "content/QuestionTable.h"
#include "flow/LessonDisplay.h"
#include "formats/ImportText.h"
#include "formats/LessonFile.h"
#include "history/History.h"
#include "runtime/ByteSource.h"
#include "runtime/Convert.h"
#include "runtime/FileSource.h"
#include "runtime/Random.h"
#include "runtime/TextFile.h"
#include "settings/Settings.h"

#include <algorithm>
#include <chrono>
#include <numeric>

namespace quenlark {

namespace {

constexpr int kSlotCount = 5;
constexpr std::size_t kProblemsShown = 5;

std::string Now()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return UtcTimestamp(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

/// A fresh random order of questions: each place, from the last, takes one of the questions
/// not yet placed, so every order is equally likely.
void Shuffle(std::vector<std::int32_t> &questions, RandomSource &random)
{
    for (std::size_t left = questions.size(); left > 1; --left) {
        const auto drawn = static_cast<std::size_t>(random.RandomBelow(static_cast<std::int32_t>(left)));
        std::swap(questions[left - 1], questions[std::min(drawn, left - 1)]);
    }
}

std::string LineEndBytes(TLineEndStyle style)
{
    switch (style) {
    case TLineEndStyle::Cr: return "\r";
    case TLineEndStyle::Lf: return "\n";
    case TLineEndStyle::None:
    case TLineEndStyle::CrLf:
    case TLineEndStyle::Mixed: break;
    }
    // A lesson whose lines end both ways is saved with the ends most lessons have.
    return "\r\n";
}

} // namespace

TLessonFlow::TLessonFlow(TQuestionTable &questions, TLessonState &state, RandomSource &random, TLessonDisplay &display)
    : m_questions(questions)
    , m_state(state)
    , m_random(random)
    , m_display(display)
{}

void TLessonFlow::StartUp()
{
    // Seeded before anything that can fail: a start-up whose settings cannot be made or
    // read still draws its questions in a fresh order.
    m_random.Randomize();
    m_state.PrevIndex = 0;
    m_display.SetCommandEnabled(TCommand::PreviousAnswerCommand, false);
    m_state.SeqIndex = 0;
    EnsureSettingsFile(m_state);
    m_display.SetCaption(kTitleText);
    for (const TScoreLabel label : {TScoreLabel::RightCountLabel, TScoreLabel::WrongCountLabel,
                                    TScoreLabel::AttemptCountLabel, TScoreLabel::RemainingCountLabel})
        m_display.SetScoreText(label, "0");
    ResetScore();
    // The remaining count is read here but shown only when a lesson starts.
    ReadFromFile(m_state);
}

void TLessonFlow::FirstActivation()
{
    m_state.QuestionCount = 0;
    m_display.SetCommandEnabled(TCommand::StartCommand, false);
    m_display.SetCommandEnabled(TCommand::AbortCommand, false);
    SetAnswerButtonsEnabled(false);
    SetMemoryCommandsEnabled(false);
}

void TLessonFlow::OpenLesson(const std::string &path)
{
    // The file is read, checked and digested in one pass; a failed read leaves the open lesson
    // as it was.
    TFileSource file(path);
    TDigestingSource digesting(file);
    const TLessonReport report = LoadLesson(digesting, m_questions, m_state, kProblemsShown);
    // The lesson opens as it is; its author is told what will not show as meant.
    TNotice problems {.Kind = TNoticeKind::LessonProblems,
                      .Problems = {},
                      .ImportProblems = {},
                      .Format = TQuestionFormat::Lesson,
                      .ProblemCount = report.ProblemCount,
                      .Path = {},
                      .Other = {}};
    problems.Problems.assign(report.Problems.begin(),
                             report.Problems.begin()
                                 + static_cast<std::ptrdiff_t>(std::min(report.Problems.size(), kProblemsShown)));
    LessonOpened(path, problems);
    m_fileStyle = {m_questions.Encoding(), report.ByteOrderMark, LineEndBytes(report.LineEnds)};
    m_lessonDigest = digesting.HexDigest();
}

void TLessonFlow::OpenImportedLesson(const std::string &path, const TImportResult &imported)
{
    // The questions become a lesson file in memory, which is read as any lesson is; its digest
    // stands for the question file in the history.
    const std::string lesson = LessonFileBytes(imported.Questions, {TextEncoding::Utf8, true, "\r\n"});
    TMemorySource source(lesson);
    LoadLesson(source, m_questions, m_state, 0);
    TNotice problems {.Kind = TNoticeKind::ImportProblems,
                      .Problems = {},
                      .ImportProblems = {},
                      .Format = imported.Format,
                      .ProblemCount = static_cast<std::int64_t>(imported.Problems.size()),
                      .Path = {},
                      .Other = {}};
    problems.ImportProblems.assign(
        imported.Problems.begin(),
        imported.Problems.begin() + static_cast<std::ptrdiff_t>(std::min(imported.Problems.size(), kProblemsShown)));
    LessonOpened(path, problems);
    m_fileStyle = {TextEncoding::Utf8, true, "\r\n"};
    m_lessonDigest = Sha256Hex(lesson);
}

void TLessonFlow::LessonOpened(const std::string &path, const TNotice &problems)
{
    m_display.SetCaption(std::string(kTitleText) + " | " + path);
    m_display.SetCommandEnabled(TCommand::StartCommand, true);
    if (problems.ProblemCount > 0)
        m_display.ShowNotice(problems);
    m_lessonPath = path;
    m_memory.Forget();
    SetMemoryCommandsEnabled(true);
}

void TLessonFlow::StartLesson()
{
    m_display.SetCommandEnabled(TCommand::PreviousAnswerCommand, true);
    if (m_state.OrderMode == TOrderMode::File) {
        m_state.SeqIndex = 0;
        m_state.RemainingCount = m_state.QuestionCount;
    }
    ResetScore();
    m_memory.BeginLesson();
    BeginRunning(OrderModeName(m_state.OrderMode));
}

void TLessonFlow::BeginRunning(std::string_view mode)
{
    m_lessonMode = mode;
    m_startedAt = Now();
    SetMemoryCommandsEnabled(false);
    m_display.SetCommandEnabled(TCommand::OpenCommand, false);
    m_display.SetCommandEnabled(TCommand::EditorCommand, false);
    m_display.SetCommandEnabled(TCommand::ParametersCommand, false);
    m_display.SetCommandEnabled(TCommand::StartCommand, false);
    m_display.SetCommandEnabled(TCommand::AbortCommand, true);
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
    if (m_memory.InRound()) {
        Present(m_memory.NextOfRound().value_or(0));
    } else if (m_state.OrderMode == TOrderMode::Random) {
        Present(m_random.RandomBelow(m_state.QuestionCount));
    } else if (m_state.OrderMode == TOrderMode::File) {
        Present(m_state.SeqIndex);
        ++m_state.SeqIndex;
    }
    // With no order mode known yet nothing is presented.
}

void TLessonFlow::AnswerClick(int slot)
{
    if (slot != m_state.CorrectSlot) {
        ++m_state.WrongCount;
        m_memory.WrongClick();
        AddCounter();
        m_display.SetAnswerStyle(slot, AnswerStyle::BoldStruckOut);
        return;
    }

    m_state.PrevIndex = m_state.CurrentIndex;
    m_memory.RightClick();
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
    m_display.SetCommandEnabled(TCommand::PreviousAnswerCommand, false);
    m_display.ShowNotice({.Kind = TNoticeKind::LessonAborted,
                          .Problems = {},
                          .ImportProblems = {},
                          .Format = TQuestionFormat::Lesson,
                          .ProblemCount = 0,
                          .Path = {},
                          .Other = {}});
    SetAnswerButtonsEnabled(false);
    SetLessonCommandsIdle();
    FinishLessonMemory(true);
    ClearQuestion();
    ResetScore();
    // The countdown stays where the lesson left it.
    ShowScore();
    ShowRemaining();
    ReportHistoryFailure();
}

void TLessonFlow::EndLesson()
{
    ShowScore();
    ShowRemaining();
    SetAnswerButtonsEnabled(false);
    SetLessonCommandsIdle();
    FinishLessonMemory(false);
    // The countdown takes the configured number again. When the settings cannot be read the
    // end stops here, with the last question and the final counts still on screen.
    ReadFromFile(m_state);
    m_display.ShowResultDialog(m_state.RightCount, m_state.WrongCount, m_state.AttemptCount);
    ClearQuestion();
    ResetScore();
    ShowScore();
    ShowRemaining();
    ReportHistoryFailure();
}

void TLessonFlow::ShowScore()
{
    m_display.SetScoreText(TScoreLabel::RightCountLabel, IntToStr(m_state.RightCount));
    m_display.SetScoreText(TScoreLabel::WrongCountLabel, IntToStr(m_state.WrongCount));
    m_display.SetScoreText(TScoreLabel::AttemptCountLabel, IntToStr(m_state.AttemptCount));
}

void TLessonFlow::ShowRemaining()
{
    m_display.SetScoreText(TScoreLabel::RemainingCountLabel, IntToStr(m_state.RemainingCount));
}

void TLessonFlow::SetAnswerButtonsEnabled(bool enabled)
{
    for (int slot = 1; slot <= kSlotCount; ++slot)
        m_display.SetAnswerButtonEnabled(slot, enabled);
}

void TLessonFlow::SetLessonCommandsIdle()
{
    m_display.SetCommandEnabled(TCommand::OpenCommand, true);
    m_display.SetCommandEnabled(TCommand::EditorCommand, true);
    m_display.SetCommandEnabled(TCommand::ParametersCommand, true);
    m_display.SetCommandEnabled(TCommand::StartCommand, true);
    m_display.SetCommandEnabled(TCommand::AbortCommand, false);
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

void TLessonFlow::Present(std::int32_t index)
{
    rgen(index, m_questions, m_state, m_random, m_display);
    m_memory.Presented(m_state.CurrentIndex);
}

void TLessonFlow::StartRepeatRound()
{
    std::vector<std::int32_t> questions = m_memory.LastMissed();
    Shuffle(questions, m_random);
    StartRound(std::move(questions), m_memory.LastRound() + 1, kMistakesOrder);
}

void TLessonFlow::StartHardestDrill()
{
    // The configured number of questions, read without touching the countdown of the lessons.
    TLessonState settings = m_state;
    ReadFromFile(settings);
    const std::size_t limit = settings.RemainingCount > 0 ? static_cast<std::size_t>(settings.RemainingCount)
                                                          : static_cast<std::size_t>(m_state.QuestionCount);
    std::vector<std::int32_t> questions;
    if (m_history != nullptr) {
        for (const TMissedQuestion &missed : m_history->MostMissed(m_lessonDigest, limit)) {
            if (missed.QuestionIndex >= 0 && missed.QuestionIndex < m_state.QuestionCount)
                questions.push_back(missed.QuestionIndex);
        }
    }
    Shuffle(questions, m_random);
    StartRound(std::move(questions), 1, kHardestOrder);
    ReportHistoryFailure();
}

void TLessonFlow::StartTryRound()
{
    std::vector<std::int32_t> questions(static_cast<std::size_t>(std::max<std::int32_t>(m_state.QuestionCount, 0)));
    std::iota(questions.begin(), questions.end(), 0);
    StartRound(std::move(questions), 1, kTryOrder);
}

void TLessonFlow::StartRound(std::vector<std::int32_t> questions, std::int32_t round, std::string_view mode)
{
    // As the start of a lesson, with the round's questions instead of the order mode's.
    m_display.SetCommandEnabled(TCommand::PreviousAnswerCommand, true);
    m_remainingBeforeRound = m_state.RemainingCount;
    m_state.RemainingCount = static_cast<std::int32_t>(questions.size());
    ResetScore();
    m_memory.BeginRound(std::move(questions), round);
    BeginRunning(mode);
}

void TLessonFlow::FinishLessonMemory(bool aborted)
{
    // A lesson aborted before any click taught nothing worth keeping.
    if (!aborted || m_state.AttemptCount != 0)
        RecordLesson(aborted);
    // An aborted round leaves the countdown of the lessons as it found it.
    if (aborted && m_memory.InRound())
        m_state.RemainingCount = m_remainingBeforeRound;
    m_memory.Finish();
    SetMemoryCommandsEnabled(true);
}

void TLessonFlow::SetMemoryCommandsEnabled(bool idle)
{
    const bool missed = idle && !m_memory.LastMissed().empty();
    m_display.SetCommandEnabled(TCommand::RepeatMistakesCommand, missed);
    m_display.SetCommandEnabled(TCommand::SaveMistakesCommand, missed);
    m_display.SetCommandEnabled(TCommand::StatisticsCommand, idle);
}

void TLessonFlow::RecordLesson(bool aborted)
{
    if (m_history == nullptr)
        return;
    THistorySession session;
    session.LessonPath = m_lessonPath;
    session.LessonSha256 = m_lessonDigest;
    session.StartedAt = m_startedAt;
    session.EndedAt = Now();
    session.OrderMode = m_lessonMode;
    session.RepeatRound = m_memory.Round();
    session.RightCount = m_state.RightCount;
    session.WrongCount = m_state.WrongCount;
    session.AttemptCount = m_state.AttemptCount;
    session.Aborted = aborted;
    session.Answers.reserve(m_memory.Shown().size());
    for (const TShownQuestion &shown : m_memory.Shown()) {
        session.Answers.push_back({shown.Index, ToUtf8(m_questions[shown.Index].QuestionText, m_questions.Encoding()),
                                   shown.WrongClicks, shown.AnsweredRight});
    }
    m_history->Record(session);
}

void TLessonFlow::SaveMistakes(const std::string &path) const
{
    std::vector<std::int32_t> indices = m_memory.LastMissed();
    std::sort(indices.begin(), indices.end());
    std::vector<TLessonQuestion> questions;
    questions.reserve(indices.size());
    for (const std::int32_t index : indices) {
        const TQuestionRecord record = m_questions.FileOrder(index);
        TLessonQuestion &question = questions.emplace_back();
        question.Question = record.QuestionText;
        for (std::size_t k = 0; k < question.Answers.size(); ++k)
            question.Answers[k] = record.Answers[k];
    }
    ReplaceFileContents(path, LessonFileBytes(questions, m_fileStyle));
}

TLessonStatistics TLessonFlow::Statistics()
{
    TLessonStatistics statistics;
    if (m_history == nullptr)
        return statistics;
    statistics.Progress = m_history->Progress(m_lessonDigest);
    statistics.Hardest = m_history->MostMissed(m_lessonDigest, kHardestShown);
    statistics.HistoryDamaged = m_history->Damaged();
    return statistics;
}

void TLessonFlow::RestartHistory()
{
    if (m_history == nullptr)
        return;
    const std::string aside = m_history->StartAfresh();
    m_display.ShowNotice({.Kind = TNoticeKind::HistoryMovedAside,
                          .Problems = {},
                          .ImportProblems = {},
                          .Format = TQuestionFormat::Lesson,
                          .ProblemCount = 0,
                          .Path = aside,
                          .Other = m_history->Path()});
}

void TLessonFlow::ReportHistoryFailure()
{
    if (m_history != nullptr)
        m_history->ReportFailure();
}

} // namespace quenlark
