// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/LessonFlow.h"

#include "content/LessonCheck.h"
#include "content/LessonState.h"
#include "content/QuestionPresenter.h"
#include "content/QuestionTable.h"
#include "flow/DueQuestions.h"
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
#include <map>
#include <numeric>
#include <unordered_map>

namespace quenlark {

namespace {

constexpr int kSlotCount = kAnswerSlots;
constexpr std::size_t kProblemsShown = 5;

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
    // Nothing to repeat yet; the statistics of every lesson are there from the start.
    SetMemoryCommandsEnabled(true);
    m_display.SetCommandEnabled(TCommand::LessonSummaryCommand, false);
}

void TLessonFlow::OpenLesson(const std::string &path)
{
    // The file is read, checked and digested in one pass; a failed read leaves the open lesson
    // as it was.
    TFileSource file(path);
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
    if (m_inReview && index >= 0 && static_cast<std::size_t>(index) < m_review.size()) {
        // The review shows its questions once each: the countdown tells how many came before.
        const auto count = static_cast<std::int32_t>(m_review.size());
        m_display.SetReviewPosition({.Index = count - m_state.RemainingCount,
                                     .Count = count,
                                     .LessonPath = m_review[static_cast<std::size_t>(index)].LessonPath});
    }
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
    std::vector<std::int32_t> questions = m_memory.LastMissed();
    Shuffle(questions, m_random);
    StartRound(std::move(questions), m_memory.LastRound() + 1, kMistakesOrder);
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
    std::vector<std::int32_t> questions;
    for (const TMissedQuestion &missed : Hardest(DrillLimit()))
        questions.push_back(missed.QuestionIndex);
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
    m_running = false;
    // A lesson aborted before any click taught nothing worth keeping.
    if (!aborted || m_state.AttemptCount != 0) {
        if (m_inReview)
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
    m_summary.LessonPath = m_inReview ? std::string() : m_lessonPath;
    m_summary.OrderMode = m_lessonMode;
    m_summary.Aborted = aborted;
    m_summary.RightCount = m_state.RightCount;
    m_summary.WrongCount = m_state.WrongCount;
    m_summary.AttemptCount = m_state.AttemptCount;
    m_summary.StartedAt = m_startSecond;
    m_summary.EndedAt = NowSecond();
    m_memory.Finish();
    if (m_inReview)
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

std::string TLessonFlow::KeyOf(std::int32_t index) const
{
    return KeyOfQuestion(m_questions, index);
}

TQuestionFacts TLessonFlow::FactsOf(std::int32_t index) const
{
    return FactsOfQuestion(m_questions, index);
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
                                   shown.WrongClicks, shown.AnsweredRight, KeyOf(shown.Index),
                                   AnswersOfQuestion(m_questions, shown.Index)});
    }
    // The lesson's earlier answers, recorded before identities were kept, get theirs now that
    // its file is read.
    m_history->FillQuestionFacts(m_lessonDigest, [this](std::int32_t index) { return FactsOf(index); });
    m_history->Record(session);
}

void TLessonFlow::RecordReview(bool aborted)
{
    if (m_history == nullptr)
        return;
    // One session per lesson file, in the order the review first showed a question of it.
    std::vector<THistorySession> sessions;
    std::map<std::string, std::size_t> byLesson;
    const std::string endedAt = NowText();
    for (const TShownQuestion &shown : m_memory.Shown()) {
        const TReviewOrigin &origin = m_review[static_cast<std::size_t>(shown.Index)];
        auto [found, added] = byLesson.try_emplace(origin.LessonPath + '\n' + origin.LessonSha256, sessions.size());
        if (added) {
            THistorySession &session = sessions.emplace_back();
            session.LessonPath = origin.LessonPath;
            session.LessonSha256 = origin.LessonSha256;
            session.StartedAt = m_startedAt;
            session.EndedAt = endedAt;
            session.OrderMode = m_lessonMode;
            session.RepeatRound = m_memory.Round();
            session.Aborted = aborted;
        }
        THistorySession &session = sessions[found->second];
        session.Answers.push_back({origin.QuestionIndex, origin.QuestionText, shown.WrongClicks, shown.AnsweredRight,
                                   origin.Key, origin.Answers});
        session.WrongCount += shown.WrongClicks;
        session.RightCount += shown.AnsweredRight ? 1 : 0;
        session.AttemptCount = session.RightCount + session.WrongCount;
    }
    for (const THistorySession &session : sessions)
        m_history->Record(session);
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
    m_due = due;
    m_display.SetCommandEnabled(TCommand::ReviewCommand, m_due > 0 && !m_running);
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

    start.Unread = FillMissingKeys(*m_history);
    TDueQuestions due = FindDue(m_history->Schedule(), m_history->Clock().LocalToday());
    start.Missing = due.Missing;
    std::vector<std::string> missing;
    for (const TMissingLesson &lesson : due.MissingLessons)
        missing.insert(missing.end(), lesson.Keys.begin(), lesson.Keys.end());
    std::sort(missing.begin(), missing.end());
    start.MissingChanged = !missing.empty() && missing != m_missingTold;
    m_missingTold = std::move(missing);
    AddUnread(start.Unread, std::move(due.Unread));
    if (due.Found.size() > limit)
        due.Found.resize(limit);
    std::vector<TLessonQuestion> questions;
    questions.reserve(due.Found.size());
    for (TDueQuestion &question : due.Found) {
        m_review.push_back({question.LessonPath, question.LessonSha256, question.QuestionIndex,
                            question.Question.Question, question.Key, question.Answers});
        questions.push_back(std::move(question.Question));
    }
    start.Questions = static_cast<std::int32_t>(questions.size());
    if (questions.empty()) {
        m_review.clear();
        ReportHistoryFailure();
        return start;
    }

    // The review's questions, whatever their files' encodings, become one UTF-8 lesson in
    // memory; the open lesson waits aside and comes back when the review ends.
    m_openLesson = std::move(m_questions);
    m_openCount = m_state.QuestionCount;
    m_openPrevIndex = m_state.PrevIndex;
    const std::string bytes = LessonFileBytes(questions, {TextEncoding::Utf8, true, "\r\n"});
    TMemorySource source(bytes);
    LoadLesson(source, m_questions, m_state, 0);
    m_inReview = true;
    std::vector<std::int32_t> order(questions.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = static_cast<std::int32_t>(k);
    StartRound(std::move(order), 1, kReviewOrder);
    ReportHistoryFailure();
    return start;
}

void TLessonFlow::EndReview()
{
    m_questions = std::move(m_openLesson);
    m_openLesson = TQuestionTable();
    m_state.QuestionCount = m_openCount;
    m_state.PrevIndex = m_openPrevIndex;
    m_review.clear();
    m_inReview = false;
    m_display.SetReviewPosition({});
    // The review's misses are questions of other lessons, not of the open one.
    m_memory.Forget();
}

std::int64_t TLessonFlow::SaveMistakes(const std::string &path) const
{
    std::int64_t slashes = 0;
    std::vector<std::int32_t> indices = m_memory.LastMissed();
    std::sort(indices.begin(), indices.end());
    std::vector<TLessonQuestion> questions;
    questions.reserve(indices.size());
    for (const std::int32_t index : indices) {
        const TQuestionRecord record = m_questions.FileOrder(index);
        TLessonQuestion &question = questions.emplace_back();
        question.Question = record.QuestionText;
        // A lesson made of another format's questions breaks their lines its own way, and its
        // slashes become line breaks too.
        if (record.LineBreak != kLineBreak)
            slashes += std::count(question.Question.begin(), question.Question.end(), kLineBreak);
        std::replace(question.Question.begin(), question.Question.end(), record.LineBreak, kLineBreak);
        for (std::size_t k = 0; k < question.Answers.size(); ++k)
            question.Answers[k] = record.Answers[k];
    }
    // The mistakes never replace the lesson they come from, and are as private as it is.
    TWriteRules rules;
    if (const auto lesson = m_lessonPath.empty() ? std::nullopt : FileIdentity(m_lessonPath)) {
        rules.Keep = lesson->first;
        rules.Mode = lesson->second;
    }
    WriteFile(path, LessonFileBytes(questions, m_fileStyle), rules);
    return slashes;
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
    TLessonStatistics statistics;
    if (m_history == nullptr)
        return statistics;
    statistics.LessonPath = m_lessonPath;
    statistics.ScheduleKnown = withSchedule;
    statistics.Today = m_history->Clock().LocalToday();
    statistics.HistoryDamaged = m_history->Damaged();
    for (const THistoryLesson &lesson : m_history->Lessons()) {
        TLessonEntry &entry = statistics.Lessons.emplace_back();
        entry.LessonPath = lesson.LessonPath;
        entry.LastTakenAt = lesson.LastTakenAt;
        if (lesson.LastClicked > 0)
            entry.LastFirstTryShare =
                static_cast<double>(lesson.LastFirstTry) / static_cast<double>(lesson.LastClicked);
    }
    if (!m_lessonPath.empty())
        LessonProgress(statistics);
    if (!withSchedule)
        return statistics;

    // What a review would find today, by lesson file; every lesson listed has a count. As the
    // review does: a lesson file that cannot be read counts with the moved ones.
    (void)FillMissingKeys(*m_history);
    const std::vector<TScheduledQuestion> &schedule = m_history->Schedule();
    const std::int64_t today = statistics.Today;
    const TDueQuestions due = FindDue(schedule, today);
    std::unordered_map<std::string, std::int64_t> dueByLesson;
    for (const TDueQuestion &question : due.Found)
        ++dueByLesson[question.LessonPath];
    for (TLessonEntry &entry : statistics.Lessons) {
        const auto found = dueByLesson.find(entry.LessonPath);
        entry.DueToday = found == dueByLesson.end() ? 0 : found->second;
    }
    for (const TMissingLesson &lesson : due.MissingLessons)
        statistics.MissingLessons.push_back({lesson.LessonPath, static_cast<std::int32_t>(lesson.Keys.size())});

    // The forecast over every lesson, of the questions a review would find on each day:
    // overdue questions fall due today.
    statistics.DueForecast = DueForecast(schedule, today, kForecastDays);
    if (!m_lessonPath.empty()) {
        statistics.Hardest = Hardest(SIZE_MAX);
        statistics.DrillQuestions = std::min(statistics.Hardest.size(), DrillLimit());
    }
    return statistics;
}

void TLessonFlow::LessonProgress(TLessonStatistics &statistics)
{
    // The open lesson's earlier answers may still lack their identities: its file is read now.
    m_history->FillQuestionFacts(m_lessonDigest, [this](std::int32_t index) { return FactsOf(index); });

    // Lessons by local day, rounds apart; an aborted lesson, or one that got no click, shows nothing.
    const auto addTo = [](std::vector<TDayProgress> &days, std::vector<std::int64_t> &clicked, std::int64_t day,
                          const TSessionShare &session) {
        const std::string text = DayText(day);
        if (days.empty() || days.back().Day != text) {
            days.push_back({text, 0, 0});
            clicked.push_back(0);
        }
        TDayProgress &point = days.back();
        const double firstTry = point.FirstTryShare * static_cast<double>(clicked.back());
        clicked.back() += session.Clicked;
        point.FirstTryShare = (firstTry + static_cast<double>(session.FirstTry)) / static_cast<double>(clicked.back());
        ++point.Lessons;
    };
    std::vector<std::int64_t> lessonClicks, roundClicks;
    std::vector<TSessionShare> sessions = m_history->Sessions(m_lessonDigest);
    std::vector<std::pair<std::int64_t, std::size_t>> byDay;
    for (std::size_t k = 0; k < sessions.size(); ++k)
        byDay.emplace_back(m_history->Clock().LocalDay(ParseUtcTimestamp(sessions[k].EndedAt)), k);
    std::stable_sort(byDay.begin(), byDay.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[day, k] : byDay) {
        const TSessionShare &session = sessions[k];
        if (session.Aborted || session.Clicked == 0) {
            ++statistics.LessonsLeftOut;
            continue;
        }
        const bool round = session.RepeatRound > 0 || session.OrderMode == kMistakesOrder
                           || session.OrderMode == kHardestOrder || session.OrderMode == kReviewOrder;
        if (round)
            addTo(statistics.DailyRounds, roundClicks, day, session);
        else
            addTo(statistics.DailyLessons, lessonClicks, day, session);
    }
}

bool TLessonFlow::ScheduleCurrent()
{
    return m_history == nullptr || m_history->ScheduleCurrent();
}

TRelocation TLessonFlow::RelocateLesson(const std::string &from, const std::string &to)
{
    if (m_history == nullptr)
        return TRelocation::NotTheLesson;
    TQuestionTable table;
    TLessonState state;
    TFileSource file(to);
    const std::string digest = LoadDigestedLesson(file, table, state, 0).Digest;
    const std::vector<std::string> digests = m_history->LessonDigests(from);
    bool same = std::find(digests.begin(), digests.end(), digest) != digests.end();
    if (!same) {
        // An edited file is the lesson when it still holds a question the history saw there.
        std::unordered_map<std::string, std::int32_t> keys;
        for (std::int32_t index = 0; index < table.LoadedCount(); ++index)
            keys.try_emplace(KeyOfQuestion(table, index), index);
        const std::vector<TScheduledQuestion> &schedule = m_history->Schedule();
        same = std::any_of(schedule.begin(), schedule.end(), [&](const TScheduledQuestion &question) {
            return question.LessonPath == from && keys.contains(question.Key);
        });
    }
    if (!same)
        return TRelocation::NotTheLesson;
    m_history->MoveLesson(from, to);
    ReportHistoryFailure();
    return TRelocation::Moved;
}

std::vector<TMissedQuestion> TLessonFlow::Hardest(std::size_t limit)
{
    std::vector<TMissedQuestion> hardest;
    if (m_history == nullptr)
        return hardest;
    m_history->FillQuestionFacts(m_lessonDigest, [this](std::int32_t index) { return FactsOf(index); });
    std::unordered_map<std::string, std::int32_t> keys;
    for (std::int32_t index = 0; index < m_questions.LoadedCount(); ++index)
        keys.try_emplace(KeyOf(index), index);

    const std::int64_t today = m_history->Clock().LocalToday();
    const TFsrs fsrs(m_history->ScheduleRule());
    std::vector<std::pair<double, TMissedQuestion>> ranked;
    for (const TScheduledQuestion &question : m_history->Schedule()) {
        const auto found = keys.find(question.Key);
        if (question.Misses == 0 || found == keys.end())
            continue;
        const double recall =
            fsrs.Retrievability(question.State.Stability, static_cast<double>(today - question.LastDay));
        TMissedQuestion missed;
        missed.QuestionIndex = found->second;
        const TQuestionRecord record = m_questions.FileOrder(found->second);
        // A line break of the question is an LF, whatever byte the lesson breaks its lines with.
        std::string text(record.QuestionText);
        std::replace(text.begin(), text.end(), record.LineBreak, '\n');
        missed.QuestionText = ToUtf8(text, m_questions.Encoding());
        for (const std::string_view answer : record.Answers) {
            if (!answer.empty() && answer.front() == '@') {
                missed.RightAnswer = ToUtf8(answer.substr(1), m_questions.Encoding());
                break;
            }
        }
        missed.Misses = question.Misses;
        missed.LastMissedAt = question.LastMissedAt;
        ranked.emplace_back(recall, std::move(missed));
    }
    // The least likely to be recalled first; of equal chances the most missed, then file order.
    std::sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) {
        if (a.first != b.first)
            return a.first < b.first;
        if (a.second.Misses != b.second.Misses)
            return a.second.Misses > b.second.Misses;
        return a.second.QuestionIndex < b.second.QuestionIndex;
    });
    for (auto &[recall, missed] : ranked) {
        if (hardest.size() >= limit)
            break;
        hardest.push_back(std::move(missed));
    }
    return hardest;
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
