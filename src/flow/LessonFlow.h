// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "content/QuestionTable.h"
#include "flow/DueQuestions.h"
#include "flow/DueStatistics.h"
#include "flow/LessonMemory.h"
#include "flow/LessonRelocation.h"
#include "flow/LessonStatistics.h"
#include "flow/LessonSummary.h"
#include "flow/OrderModes.h"
#include "flow/ReviewRound.h"
#include "flow/RoundChoice.h"
#include "formats/ImportText.h"
#include "formats/LessonFile.h"
#include "history/History.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark {

class RandomSource;
class TByteSource;
class TLessonDisplay;
struct TNotice;
class TQuestionTable;
struct TLessonState;

/// The window caption and the question area's text while no question is on screen.
inline constexpr std::string_view kTitleText = "Quenlark V 1.0b Work Preview";

/// A lesson from start to result: opening the lesson file, starting, drawing each question
/// in the configured order, judging the clicks, keeping the score, ending and aborting.
///
/// It works on the question table and the lesson state that its owner keeps, and tells the
/// display what to show. Failures (a lesson file or the settings file that cannot be read)
/// are thrown to the caller; what was done before them stays done.
class TLessonFlow final
{
public:
    TLessonFlow(TQuestionTable &questions, TLessonState &state, RandomSource &random, TLessonDisplay &display);

    /// The main window's creation: random source seeded, counters zeroed, settings file made
    /// when missing and read.
    void StartUp();
    /// The main window's first activation: no lesson yet, Start and Abort and the answers off,
    /// the statistics on.
    void FirstActivation();

    /// Opens the lesson file the user chose: loads it, shows its path in the caption, enables
    /// Start, and names the first problems of a lesson that breaks the format. A file that
    /// cannot be read changes nothing: the lesson open before stays open.
    void OpenLesson(const std::string &path);
    /// The same, read from source, the file at path read from its start (see TFileOpening).
    void OpenLesson(const std::string &path, TByteSource &source);

    /// Takes the questions read from a GIFT, Aiken or Moodle XML file as the lesson, as if a
    /// lesson file had been opened: the path in the caption, Start enabled, and, when tell is
    /// true, the first of the items that did not come in as they were named. A question's slashes
    /// show as slashes; a text longer than a lesson line is cut as a lesson file would cut it.
    /// @return the reader's problems and the texts cut, in the order of the file.
    std::vector<TImportProblem> OpenImportedLesson(const std::string &path, const TImportResult &imported,
                                                   bool tell = true);
    /// The lesson file opened last, as its path was given; empty before the first.
    const std::string &LessonPath() const noexcept { return m_lessonPath; }

    /// Starts a lesson (N6).
    void StartLesson();
    /// Draws and presents the next question, or ends the lesson when none is left.
    void GenerateQ();
    /// Judges a click on answer slot 1 to 5.
    void AnswerClick(int slot);
    /// Counts one attempt and shows the three score values.
    void AddCounter();
    /// Aborts the running lesson (N7).
    void AbortLesson();

    /// Records every lesson that ends, or is aborted after an answer click, in history, at the
    /// times of the history's clock. Without it nothing is recorded.
    void UseHistory(THistory &history) noexcept { m_history = &history; }
    /// Starts a round over the questions the last lesson missed, each once, in a fresh random
    /// order (the command that repeats the mistakes).
    void StartRepeatRound();
    /// Writes the questions the last lesson missed to a lesson file at path, in file order, with
    /// their answers in the order of the lesson file and in the lesson's encoding and line ends,
    /// with the lesson file's permission bits, by WriteFile's rules.
    /// @throws InOutError when the file cannot be written; SameFileError when path is the
    ///         lesson's own file (through any name)
    /// @return how many slashes of questions from another format's file became line breaks,
    ///         which "/" writes in a lesson file (0 for a lesson opened from a lesson file)
    std::int64_t SaveMistakes(const std::string &path) const;
    /// Writes a file the user asked for beside the lesson (the report of an import) by WriteFile's
    /// rules: never onto the open lesson or bank, a new file with the umask's bits.
    /// @throws InOutError when the file cannot be written; SameFileError when path is the
    ///         lesson's own file (through any name)
    void SaveReport(const std::string &path, std::string_view bytes) const;
    /// What the lesson, round or review that ended last (finished or aborted) leaves to look back
    /// on; empty before the first. The summary command is on from its end until the next starts.
    const TLessonSummary &Summary() const noexcept { return m_summary; }
    /// Writes the summary's report (SummaryReport) to a file at path as SaveReport writes.
    /// @throws InOutError when the file cannot be written; SameFileError when path is the
    ///         lesson's own file (through any name)
    void SaveSummaryReport(const std::string &path, const TSummaryReportWords &words) const;
    /// What the history holds of the open lesson, if one is open, and of every lesson. Without
    /// withSchedule nothing that needs the review schedule is read (ScheduleKnown is false), so
    /// that a history of any size shows at once. A failure of the history is kept for
    /// ReportHistoryFailure.
    TLessonStatistics Statistics(bool withSchedule = true);
    /// Whether the review schedule can be had without replaying every answer.
    bool ScheduleCurrent();
    /// Points the history of the lesson file last recorded at path from at the file at path to,
    /// when that file is the lesson by its content: its bytes have a digest the history recorded
    /// at from, or it holds at least one of the questions the schedule last saw at from.
    /// @throws InOutError when the file cannot be read
    TRelocation RelocateLesson(const std::string &from, const std::string &to);
    /// Starts a round over the hardest questions of the open lesson: those missed at least
    /// once, the lowest chance of recall today first, at most the configured question count
    /// (any number when the count is 0 or less).
    /// @throws InOutError, ConvertError when the settings cannot be read
    void StartHardestDrill();
    /// How many questions of every lesson in the history are due today (overdue ones included)
    /// and still in their lesson files: what StartReview would put on screen with no limit. The
    /// window counts through CountDue on a thread of its own instead.
    std::int64_t DueCount();
    /// Starts one round over the questions due today from every lesson file that still holds
    /// them, most overdue first, at most the configured question count (all when it is 0 or
    /// less). The open lesson stays open; each answer is recorded to its own lesson's history.
    /// A review with no question starts nothing.
    /// @throws InOutError, ConvertError when the settings cannot be read
    TReviewStart StartReview();
    /// The window's count of the questions due today (made on a thread of its own): the review
    /// command is on when it found any and no lesson runs. A lesson or round that starts makes the
    /// count old, and the command stays off until the next count.
    void DueCounted(std::int64_t due);
    /// The same with the whole count: its figures by lesson, of the lessons not found and of the
    /// forecast are what Statistics shows while the history's stamp and the day are the count's.
    void DueCounted(const TDueCount &count);
    /// Whether a lesson, round or review is running.
    bool LessonRunning() const noexcept { return m_running; }
    /// The trainer closes: a running lesson is recorded as aborted, as Abort would, without a word.
    void RecordOnClose();
    /// Starts a round over every question of the open lesson, each once, in the file's order,
    /// whatever the settings say (they stay as they are): a lesson tried from the editor.
    void StartTryRound();
    /// Moves a damaged history file aside, starts a new history, and says where the old one went.
    /// @throws HistoryError
    void RestartHistory();
    /// Throws the history's first failure of the run, once.
    /// @throws HistoryError
    void ReportHistoryFailure();

private:
    /// The time now for the history, UTC ISO 8601; empty without a history.
    std::string NowText() const;
    /// The time now by the history's clock, seconds since the epoch; nothing without a history.
    std::optional<std::int64_t> NowSecond() const;
    void ShowScore();
    void ShowRemaining();
    void SetAnswerButtonsEnabled(bool enabled);
    void SetLessonCommandsIdle();
    void ClearQuestion();
    void ResetScore();
    void EndLesson();

    void Present(std::int32_t index);
    /// The answer slot 1 to 5 of the question on screen shows: lesson bytes, empty for a blank slot.
    std::string_view ShownAnswer(int slot) const noexcept;
    void StartRound(TRoundChoice choice);
    void FinishLessonMemory(bool aborted);
    void SetMemoryCommandsEnabled(bool idle);
    void RecordLesson(bool aborted);
    void RecordReview(bool aborted);
    /// The open lesson's questions missed at least once, the lowest chance of recall today first.
    std::vector<TMissedQuestion> Hardest(std::size_t limit);
    /// How many questions a drill of the hardest takes at most, as the settings say.
    std::size_t DrillLimit() const;
    /// Puts the open lesson back after a review.
    void EndReview();
    /// What every lesson and round starts with once its questions are chosen: the commands of a
    /// running lesson, the answers on, the score shown, the first question drawn.
    void BeginRunning(std::string_view mode);
    /// What every way of opening a lesson ends with: the caption, Start, the problems named,
    /// and the last lesson's mistakes forgotten.
    void LessonOpened(const std::string &path, const TNotice &problems);

    TQuestionTable &m_questions;
    TLessonState &m_state;
    RandomSource &m_random;
    TLessonDisplay &m_display;

    TLessonMemory m_memory;
    THistory *m_history = nullptr;
    /// The open lesson file: its path, the digest of its bytes (made when first needed) and
    /// how it is written.
    std::string m_lessonPath;
    std::string m_lessonDigest;
    TLessonFileStyle m_fileStyle;
    /// The running lesson's order mode as the history records it, and when it started.
    std::string m_lessonMode;
    std::string m_startedAt;
    std::optional<std::int64_t> m_startSecond;
    TLessonSummary m_summary;
    /// The countdown of the lessons from the settings, kept while a round runs.
    std::int32_t m_remainingBeforeRound = 0;
    bool m_running = false;
    /// What the last count found due, 0 once a lesson started after it.
    std::int64_t m_due = 0;

    /// The review of what is due, while one runs.
    TReviewRound m_reviewRound;
    /// What the last count found, for the statistics.
    TDueStatistics m_dueStatistics;
};

} // namespace quenlark
