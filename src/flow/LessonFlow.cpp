// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/LessonFlow.h"

#include "content/LessonCheck.h"
#include "content/LessonState.h"
#include "content/QuestionPresenter.h"
#include "content/QuestionTable.h"
#include "flow/DueQuestions.h"
#include "flow/LessonDisplay.h"
#include "flow/MistakesLesson.h"
#include "flow/RoundChoice.h"
#include "flow/StatisticsBuilder.h"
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

namespace quenlark {

namespace {

constexpr int kSlotCount = kAnswerSlots;
constexpr std::size_t kProblemsShown = 5;

/// A notice that names no problems.
TNotice PlainNotice(TNoticeKind kind, std::string path = {}, std::string other = {})
{
    return {.Kind = kind,
            .Problems = {},
            .ImportProblems = {},
            .Format = TQuestionFormat::Lesson,
            .ProblemCount = 0,
            .Path = std::move(path),
            .Other = std::move(other)};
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
    // Nothing to repeat yet; the statistics of every lesson are there from the start.
    SetMemoryCommandsEnabled(true);
    m_display.SetCommandEnabled(TCommand::LessonSummaryCommand, false);
}

void TLessonFlow::OpenLesson(const std::string &path)
{
    TFileSource file(path);
    OpenLesson(path, file);
}

void TLessonFlow::OpenLesson(const std::string &path, TByteSource &file)
{
    // The file is read, checked and digested in one pass; a failed read leaves the open lesson
    // as it was.
    const TDigestedLesson lesson = LoadDigestedLesson(file, m_questions, m_state, kProblemsShown);
    const TLessonReport &report = lesson.Report;
    // The lesson opens as it is; its author is told what will not show as meant.
    TNotice problems {.Kind = TNoticeKind::LessonProblems,
                      .Problems = {},
                      .ImportProblems = {},
                      .Format = TQuestionFormat::Lesson,
                      .ProblemCount = report.ProblemCount,
                      .Path = path,
                      .Other = {}};
    problems.Problems.assign(report.Problems.begin(),
                             report.Problems.begin()
                                 + static_cast<std::ptrdiff_t>(std::min(report.Problems.size(), kProblemsShown)));
    LessonOpened(path, problems);
    m_fileStyle = {m_questions.Encoding(), report.ByteOrderMark, LineEndBytes(report.LineEnds)};
    m_lessonDigest = lesson.Digest;
}

std::vector<TImportProblem> TLessonFlow::OpenImportedLesson(const std::string &path, const TImportResult &imported,
                                                            bool tell)
{
    // The questions become a lesson file in memory, which is read as any lesson is; its digest
    // stands for the question file in the history. Its line breaks are a byte of their own, so
    // that a slash of the questions stays a slash.
    const TNewLessonFile lesson = NewLessonFile(imported.Questions, kTrainerLineBreak);
    TMemorySource source(lesson.Bytes);
    LoadLesson(source, m_questions, m_state, 0);
    m_questions.SetLineBreak(kTrainerLineBreak);
    std::vector<TImportProblem> all = imported.Problems;
    AddLessonChanges(all, imported.QuestionLines, lesson.Changes);
    TNotice problems {.Kind = TNoticeKind::ImportProblems,
                      .Problems = {},
                      .ImportProblems = {},
                      .Format = imported.Format,
                      .ProblemCount = tell ? static_cast<std::int64_t>(all.size()) : 0,
                      .Path = path,
                      .Other = {}};
    problems.ImportProblems.assign(all.begin(),
                                   all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), kProblemsShown)));
    LessonOpened(path, problems);
    m_fileStyle = {lesson.Encoding, lesson.Encoding == TextEncoding::Utf8, "\r\n"};
    m_lessonDigest = Sha256Hex(lesson.Bytes);
    return all;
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
    // Start is off until a lesson is open, and while one runs; a review or round taken with no
    // lesson open leaves none to start.
    if (m_lessonPath.empty() || m_running)
        return;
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
    m_running = true;
    m_lessonMode = mode;
    m_startSecond = NowSecond();
    m_startedAt = NowText();
    SetMemoryCommandsEnabled(false);
    m_display.SetCommandEnabled(TCommand::LessonSummaryCommand, false);
    m_display.SetCommandEnabled(TCommand::OpenCommand, false);
    m_display.SetCommandEnabled(TCommand::ImportCommand, false);
    m_display.SetCommandEnabled(TCommand::EditorCommand, false);
    m_display.SetCommandEnabled(TCommand::ParametersCommand, false);
    m_display.SetCommandEnabled(TCommand::StartCommand, false);
    m_display.SetCommandEnabled(TCommand::AbortCommand, true);
    m_due = 0;
    m_display.SetCommandEnabled(TCommand::ReviewCommand, false);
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
        m_memory.WrongClick(ShownAnswer(slot));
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
    m_display.ShowNotice(PlainNotice(TNoticeKind::LessonAborted));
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
    m_display.SetCommandEnabled(TCommand::ImportCommand, true);
    m_display.SetCommandEnabled(TCommand::EditorCommand, true);
    m_display.SetCommandEnabled(TCommand::ParametersCommand, true);
    // A review holds the question table while it runs: once it ends, Start is what it was, off
    // when no lesson was open before it.
    m_display.SetCommandEnabled(TCommand::StartCommand, !m_lessonPath.empty());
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
    if (const std::optional<TReviewPosition> position = m_reviewRound.Position(index, m_state.RemainingCount))
        m_display.SetReviewPosition(*position);
}

std::string_view TLessonFlow::ShownAnswer(int slot) const noexcept
{
    if (slot < 1 || slot > kSlotCount)
        return {};
    std::string_view answer = m_questions[m_state.CurrentIndex].Answers[static_cast<std::size_t>(slot - 1)];
    if (answer == kBlankSlot)
        return {};
    if (IsMarkedAnswer(answer))
        answer.remove_prefix(1);
    return answer;
}

void TLessonFlow::StartRepeatRound()
{
    StartRound(MistakesRound(m_memory, m_random));
}

std::size_t TLessonFlow::DrillLimit() const
{
    // The configured number of questions, read without touching the countdown of the lessons.
    TLessonState settings = m_state;
    ReadFromFile(settings);
    return settings.RemainingCount > 0 ? static_cast<std::size_t>(settings.RemainingCount)
                                       : static_cast<std::size_t>(std::max<std::int32_t>(m_state.QuestionCount, 0));
}

void TLessonFlow::StartHardestDrill()
{
    // The first of the statistics window's list, in its order, as many as the settings ask for.
    StartRound(HardestRound(Hardest(DrillLimit()), m_random));
    ReportHistoryFailure();
}

void TLessonFlow::StartTryRound()
{
    StartRound(TryRound(m_state.QuestionCount));
}

void TLessonFlow::StartRound(TRoundChoice choice)
{
    // As the start of a lesson, with the round's questions instead of the order mode's.
    m_display.SetCommandEnabled(TCommand::PreviousAnswerCommand, true);
    m_remainingBeforeRound = m_state.RemainingCount;
    m_state.RemainingCount = static_cast<std::int32_t>(choice.Questions.size());
    ResetScore();
    m_memory.BeginRound(std::move(choice.Questions), choice.Round);
    BeginRunning(choice.Mode);
}

void TLessonFlow::FinishLessonMemory(bool aborted)
{
    m_running = false;
    // A lesson aborted before any click taught nothing worth keeping.
    if (!aborted || m_state.AttemptCount != 0) {
        if (m_reviewRound.Running())
            RecordReview(aborted);
        else
            RecordLesson(aborted);
    }
    // An aborted round leaves the countdown of the lessons as it found it.
    if (aborted && m_memory.InRound())
        m_state.RemainingCount = m_remainingBeforeRound;
    // Made while the table still holds the questions shown: a review gives it back to the open
    // lesson below.
    m_summary = MakeLessonSummary(m_memory.Shown(), m_questions);
    m_summary.LessonPath = m_reviewRound.Running() ? std::string() : m_lessonPath;
    m_summary.OrderMode = m_lessonMode;
    m_summary.Aborted = aborted;
    m_summary.RightCount = m_state.RightCount;
    m_summary.WrongCount = m_state.WrongCount;
    m_summary.AttemptCount = m_state.AttemptCount;
    m_summary.StartedAt = m_startSecond;
    m_summary.EndedAt = NowSecond();
    m_memory.Finish();
    if (m_reviewRound.Running())
        EndReview();
    SetMemoryCommandsEnabled(true);
    m_display.SetCommandEnabled(TCommand::LessonSummaryCommand, true);
}

void TLessonFlow::RecordOnClose()
{
    if (!m_running)
        return;
    FinishLessonMemory(true);
}

void TLessonFlow::SetMemoryCommandsEnabled(bool idle)
{
    const bool missed = idle && !m_memory.LastMissed().empty();
    m_display.SetCommandEnabled(TCommand::RepeatMistakesCommand, missed);
    m_display.SetCommandEnabled(TCommand::SaveMistakesCommand, missed);
    // The statistics show every lesson of the history, and the open one's when one is open.
    m_display.SetCommandEnabled(TCommand::StatisticsCommand, idle);
}

std::optional<std::int64_t> TLessonFlow::NowSecond() const
{
    // The summary's times come from the clock that records the lesson.
    if (m_history == nullptr)
        return std::nullopt;
    return m_history->Clock().Now();
}

std::string TLessonFlow::NowText() const
{
    // Only a recorded lesson needs its times, and the history's clock gives them.
    return m_history != nullptr ? UtcTimestamp(m_history->Clock().Now()) : std::string();
}

void TLessonFlow::RecordLesson(bool aborted)
{
    if (m_history == nullptr)
        return;
    THistorySession session;
    session.LessonPath = m_lessonPath;
    session.LessonSha256 = m_lessonDigest;
    session.StartedAt = m_startedAt;
    session.EndedAt = NowText();
    session.OrderMode = m_lessonMode;
    session.RepeatRound = m_memory.Round();
    session.RightCount = m_state.RightCount;
    session.WrongCount = m_state.WrongCount;
    session.AttemptCount = m_state.AttemptCount;
    session.Aborted = aborted;
    session.Answers.reserve(m_memory.Shown().size());
    for (const TShownQuestion &shown : m_memory.Shown()) {
        session.Answers.push_back({shown.Index, ToUtf8(m_questions[shown.Index].QuestionText, m_questions.Encoding()),
                                   shown.WrongClicks, shown.AnsweredRight, KeyOfQuestion(m_questions, shown.Index),
                                   AnswersOfQuestion(m_questions, shown.Index)});
    }
    // The lesson's earlier answers, recorded before identities were kept, get theirs now that
    // its file is read.
    m_history->FillQuestionFacts(m_lessonDigest,
                                 [this](std::int32_t index) { return FactsOfQuestion(m_questions, index); });
    m_history->Record(session);
}

void TLessonFlow::RecordReview(bool aborted)
{
    if (m_history == nullptr)
        return;
    THistorySession like;
    like.StartedAt = m_startedAt;
    like.EndedAt = NowText();
    like.OrderMode = m_lessonMode;
    like.RepeatRound = m_memory.Round();
    like.Aborted = aborted;
    m_reviewRound.Record(*m_history, m_memory.Shown(), like);
}

std::int64_t TLessonFlow::DueCount()
{
    if (m_history == nullptr)
        return 0;
    // A lesson file that cannot be read counts with the moved ones: counting, done unasked, shows
    // no box; the review names it.
    (void)FillMissingKeys(*m_history);
    // A failure of the history is told at the end of the next lesson, as for a lesson that could
    // not be recorded: counting, done unasked, shows no box.
    return static_cast<std::int64_t>(FindDue(m_history->Schedule(), m_history->Clock().LocalToday()).Found.size());
}

void TLessonFlow::DueCounted(std::int64_t due)
{
    // A count without its figures: the statistics find them again.
    m_dueStatistics.Forget();
    m_due = due;
    m_display.SetCommandEnabled(TCommand::ReviewCommand, m_due > 0 && !m_running);
}

void TLessonFlow::DueCounted(const TDueCount &count)
{
    DueCounted(count.Due);
    m_dueStatistics.Counted(count);
}

TReviewStart TLessonFlow::StartReview()
{
    TReviewStart start;
    if (m_history == nullptr || m_running)
        return start;
    TLessonState settings = m_state;
    ReadFromFile(settings);
    const std::size_t limit =
        settings.RemainingCount > 0 ? static_cast<std::size_t>(settings.RemainingCount) : SIZE_MAX;

    const std::vector<TLessonQuestion> questions = m_reviewRound.Choose(*m_history, limit, start);
    if (questions.empty()) {
        ReportHistoryFailure();
        return start;
    }
    m_reviewRound.Begin(questions, m_questions, m_state);
    StartRound(ReviewRound(questions.size()));
    ReportHistoryFailure();
    return start;
}

void TLessonFlow::EndReview()
{
    m_reviewRound.End(m_questions, m_state);
    m_display.SetReviewPosition({});
    // The review's misses are questions of other lessons, not of the open one.
    m_memory.Forget();
}

std::int64_t TLessonFlow::SaveMistakes(const std::string &path) const
{
    const TMistakesLesson mistakes(m_questions, m_memory.LastMissed());
    // The mistakes never replace the lesson they come from, and are as private as it is.
    TWriteRules rules;
    if (const auto lesson = m_lessonPath.empty() ? std::nullopt : FileIdentity(m_lessonPath)) {
        rules.Keep = lesson->first;
        rules.Mode = lesson->second;
    }
    WriteFile(path, LessonFileBytes(mistakes.Questions(), m_fileStyle), rules);
    return mistakes.Slashes();
}

void TLessonFlow::SaveReport(const std::string &path, std::string_view bytes) const
{
    TWriteRules rules;
    if (const auto lesson = m_lessonPath.empty() ? std::nullopt : FileIdentity(m_lessonPath))
        rules.Keep = lesson->first;
    WriteFile(path, bytes, rules);
}

void TLessonFlow::SaveSummaryReport(const std::string &path, const TSummaryReportWords &words) const
{
    SaveReport(path, SummaryReport(m_summary, words));
}

TLessonStatistics TLessonFlow::Statistics(bool withSchedule)
{
    if (m_history == nullptr)
        return {};
    std::optional<TOpenLesson> open;
    if (!m_lessonPath.empty())
        open.emplace(TOpenLesson {m_lessonPath, m_lessonDigest, m_questions});
    return TStatisticsBuilder(*m_history, m_dueStatistics, open).Build(withSchedule, [this] { return DrillLimit(); });
}

bool TLessonFlow::ScheduleCurrent()
{
    return m_history == nullptr || m_history->ScheduleCurrent();
}

TRelocation TLessonFlow::RelocateLesson(const std::string &from, const std::string &to)
{
    if (m_history == nullptr)
        return TRelocation::NotTheLesson;
    const TRelocation relocation = TLessonRelocation(*m_history).Relocate(from, to);
    if (relocation == TRelocation::Moved)
        ReportHistoryFailure();
    return relocation;
}

std::vector<TMissedQuestion> TLessonFlow::Hardest(std::size_t limit)
{
    if (m_history == nullptr)
        return {};
    return TStatisticsBuilder(*m_history, m_dueStatistics, TOpenLesson {m_lessonPath, m_lessonDigest, m_questions})
        .Hardest(limit);
}

void TLessonFlow::RestartHistory()
{
    if (m_history == nullptr)
        return;
    const std::string aside = m_history->StartAfresh();
    m_display.ShowNotice(PlainNotice(TNoticeKind::HistoryMovedAside, aside, m_history->Path()));
}

void TLessonFlow::ReportHistoryFailure()
{
    if (m_history != nullptr)
        m_history->ReportFailure();
}

} // namespace quenlark
