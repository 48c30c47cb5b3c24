// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/DigestedLesson.h"
#include "history/Fsrs.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryStore.h"
#include "history/QuestionKey.h"
#include "history/ReviewSchedule.h"
#include "history/ScheduleTable.h"
#include "runtime/Calendar.h"
#include "runtime/Clock.h"
#include "runtime/DigestingSource.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenlark {

/// The learner's history of lessons in an SQLite database: the front that owns its parts, the
/// database (THistoryDatabase), the lessons and answers in it (THistoryStore) and the review
/// schedule (TReviewSchedule), and keeps them to one clock. Each part knows only those below it.
///
/// The database is opened at its first use, not before, and made when it is missing (mode 0600).
/// A failure never stops a lesson: the lesson is not recorded, the first failure of the run is
/// kept for ReportFailure, and later ones are not reported again. A damaged file is left as it is
/// and nothing is recorded into it until StartAfresh moves it aside.
class THistory final
{
public:
    /// How long a write waits for another trainer's write to end before it gives up.
    static constexpr int kDefaultBusyTimeoutMs = 3000;

    /// The history at path; with no path, at DefaultPath(), formed at the first use. The clock
    /// gives the local days of the answers and the zone the schedule was replayed in; it must
    /// outlive the history.
    explicit THistory(const TClock &clock, std::string path = {}, int busyTimeoutMs = kDefaultBusyTimeoutMs);
    ~THistory();
    THistory(const THistory &) = delete;
    THistory &operator=(const THistory &) = delete;

    /// $XDG_DATA_HOME/quenlark/history.sqlite when XDG_DATA_HOME is an absolute path,
    /// otherwise <home>/.local/share/quenlark/history.sqlite, the home folder as HomeFolder()
    /// finds it (a relative HOME counts for none); empty when there is no home folder.
    static std::string DefaultPath();

    /// The database file's path (empty until the first use when none was given).
    const std::string &Path() const noexcept { return m_database.Path(); }

    /// Once stop is asked for, whatever the history reads or writes ends within a few
    /// milliseconds, gives what it would for an empty history and keeps no failure; a write under
    /// way is rolled back whole; nothing opens the database again.
    void StopWhen(std::stop_token stop) { m_database.StopWhen(std::move(stop)); }
    /// Tells watch each SQL statement as it starts, from the database's opening on.
    void WatchStatements(TStatementWatch watch) { m_database.WatchStatements(std::move(watch)); }

    /// Records a lesson in one transaction. On failure nothing of it is recorded.
    void Record(const THistorySession &session);

    /// Every recorded lesson of the lesson file with that digest, oldest first.
    std::vector<TSessionShare> Sessions(std::string_view lessonSha256);

    /// The questions of that lesson file missed at least once, most missed first (then in file
    /// order); at most limit of them.
    std::vector<TMissedQuestion> MostMissed(std::string_view lessonSha256, std::size_t limit);

    /// Every lesson file the history holds sessions of, by path, the last taken first.
    std::vector<THistoryLesson> Lessons();

    /// The digests the sessions recorded at that lesson path have.
    std::vector<std::string> LessonDigests(std::string_view lessonPath);

    /// Points every session recorded at lesson path from at path to instead, so that its answers
    /// and their schedule follow a lesson file that was moved. The caller has made sure by content
    /// that the file at path to is that lesson.
    /// @return how many sessions now name path to.
    std::int64_t MoveLesson(std::string_view from, std::string_view to);

    /// Every question with at least one graded answer, its memory state replayed from all its
    /// answers in time order: the first answer of each local day that got a click counts, Good
    /// when it had no wrong click, Again otherwise. Answers whose identity is not known yet are
    /// left out (FillQuestionKeys makes it known).
    /// The last schedule replayed (or adopted) is kept and given again while the history's
    /// stamp is unchanged, which is found without reading the answers. A schedule replayed is
    /// kept in the database too, with its stamp: another history over the same file (the next
    /// run of the trainer) takes it from there while the stamp still holds.
    /// The reference holds until the next call.
    const std::vector<TScheduledQuestion> &Schedule();
    /// The schedule with the stamp of the history it was replayed from (no stamp when there is
    /// no history).
    TScheduleSnapshot ScheduleSnapshot();
    /// Keeps a schedule replayed through another connection to the same database, so that the
    /// next Schedule() gives it without replaying when nothing has changed since.
    void AdoptSchedule(TScheduleSnapshot snapshot);
    /// Whether Schedule() would give the schedule kept now without replaying it: the stamp is
    /// read, the answers are not.
    bool ScheduleCurrent();
    /// The schedule kept now, as it is (no stamp when none): nothing is read to check it.
    const TScheduleSnapshot &KeptSchedule() const noexcept { return m_schedule.Kept(); }
    /// How many times this history replayed the schedule from every answer.
    std::int64_t Replays() const noexcept { return m_schedule.Replays(); }
    /// The clock the history reads its local days from.
    const TClock &Clock() const noexcept { return m_clock; }

    /// Gives the answers recorded before identities were kept, of the lesson file with that
    /// digest, the identities of its questions: keyOf(i) for question i. Only such a file's own
    /// bytes tell its answers, so this waits until the file is read again.
    void FillQuestionKeys(std::string_view lessonSha256, const std::function<std::string(std::int32_t)> &keyOf);
    /// The same for the identities and the numbers of answers at once (in one pass): the
    /// answers without either get factsOf(i)'s, those that have one keep it.
    void FillQuestionFacts(std::string_view lessonSha256, const std::function<TQuestionFacts(std::int32_t)> &factsOf);

    /// The lesson files (path and digest) that have answers whose identity or number of answers
    /// is not known yet.
    std::vector<std::pair<std::string, std::string>> LessonsWithoutKeys();

    /// What the schedule is made with; a change makes the kept schedule replayed.
    void SetScheduleRule(const TScheduleRule &rule);
    const TScheduleRule &ScheduleRule() const noexcept { return m_schedule.Rule(); }

    /// The review log a memory model is fitted to: for each question with an identity (first met
    /// first), its first graded answer of each local day in time order, exactly the answers the
    /// schedule counts (an answer that got no click counts not at all). Once stop is asked for,
    /// the reading ends between two answers, with an empty log.
    std::vector<TQuestionReviews> ReviewLog(const std::stop_token &stop = {});

    /// Keeps parameters fitted to the review log; the latest kept is the one used.
    void RecordFit(const TFittedParameters &fit);
    /// The parameters fitted last, if any.
    std::optional<TFittedParameters> LatestFit();

    /// Throws the first failure of the run if it has not been reported yet.
    /// @throws HistoryError
    void ReportFailure();

    /// The failure of the run not yet reported, if any (another connection's, to be kept by
    /// KeepFailure).
    const std::optional<HistoryError> &PendingFailure() const noexcept { return m_database.PendingFailure(); }
    /// Keeps a failure met through another connection to the same database as this history's
    /// own, unless one is kept or was reported already.
    void KeepFailure(const HistoryError &failure);

    /// Whether the database file was found damaged; nothing is recorded until StartAfresh.
    bool Damaged() const noexcept { return m_database.Damaged(); }

    /// Moves the damaged database file (and its write-ahead log) aside under a name with the
    /// clock's time, and starts a new history at Path(). A name taken already (a file moved aside in the
    /// same second) is never replaced: a number is added to the new one.
    /// @return the path the damaged file now has.
    /// @throws HistoryError when the file cannot be moved.
    std::string StartAfresh();
    /// The same at the time now (seconds since the epoch), which names the file moved aside.
    std::string StartAfresh(std::int64_t now);

private:
    const TClock &m_clock;
    THistoryDatabase m_database;
    THistoryStore m_store;
    TReviewSchedule m_schedule;
};

} // namespace quenlark
