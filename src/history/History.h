// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "content/LessonState.h"
#include "history/Fsrs.h"
#include "runtime/ByteSource.h"
#include "runtime/Clock.h"

#include "runtime/Errors.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;

struct sha256_ctx; // Nettle's

namespace quenlark {

/// A history database that cannot be used: it cannot be created, stays locked, is read-only
/// or damaged. Its kind says which.
class HistoryError final : public Error
{
public:
    using Error::Error;
};

/// The order mode of a lesson from the settings as the history records it: "Random",
/// "GoLesson", or empty while none is set.
std::string_view OrderModeName(TOrderMode mode) noexcept;

/// One question as a lesson showed it.
struct THistoryAnswer
{
    /// The question's index in the lesson file, counted from 0.
    std::int32_t QuestionIndex = 0;
    /// The question line in UTF-8.
    std::string QuestionText;
    std::int32_t WrongClicks = 0;
    /// Whether the question was answered right before the lesson ended or was aborted.
    bool AnsweredRight = false;
    /// The question's identity (QuestionKey); empty when not known.
    std::string QuestionKey;
    /// How many answers the question showed (its answer lines that are not empty); 0 when not
    /// known.
    std::int32_t Answers = 0;
};

/// One lesson, ended or aborted.
struct THistorySession
{
    /// The lesson file's path as the file system spells it.
    std::string LessonPath;
    /// The hex SHA-256 of the lesson file's bytes.
    std::string LessonSha256;
    /// UTC, ISO 8601: "2026-12-15T10:42:07Z".
    std::string StartedAt;
    std::string EndedAt;
    /// "Random", "GoLesson" (or empty) for a lesson from the settings, "Mistakes" for a repeat
    /// round, "Hardest" for a drill of the most missed questions.
    std::string OrderMode;
    /// 0 for a lesson from the settings; 1, 2, ... for the rounds that follow it.
    std::int32_t RepeatRound = 0;
    std::int32_t RightCount = 0;
    std::int32_t WrongCount = 0;
    std::int32_t AttemptCount = 0;
    bool Aborted = false;
    /// The questions in the order shown; a question shown twice has two entries.
    std::vector<THistoryAnswer> Answers;
};

/// A recorded lesson of one lesson file with what its questions' first tries came to.
struct TSessionShare
{
    std::string EndedAt;
    std::string OrderMode;
    std::int32_t RepeatRound = 0;
    bool Aborted = false;
    /// Questions without a wrong click that were answered right, and questions that got any click.
    std::int64_t FirstTry = 0;
    std::int64_t Clicked = 0;
};

/// A question and how many times it was missed (shown and clicked wrong at least once).
struct TMissedQuestion
{
    std::int32_t QuestionIndex = 0;
    std::string QuestionText;
    std::int64_t Misses = 0;
    /// The right answer in UTF-8, without its mark.
    std::string RightAnswer;
    /// When the question was last missed, UTC ISO 8601; empty when never.
    std::string LastMissedAt;
};

/// A lesson file of the history: where it was last taken, and how its last whole lesson went.
struct THistoryLesson
{
    /// The lesson file's path as last recorded, and the digest its last session had.
    std::string LessonPath;
    std::string LessonSha256;
    /// When it was last taken (any session of it, reviews and rounds included), UTC ISO 8601.
    std::string LastTakenAt;
    /// Of its last lesson from the settings that ended with a click: questions right at the first
    /// try and questions that got any click; both 0 when it has none.
    std::int64_t LastFirstTry = 0;
    std::int64_t LastClicked = 0;
};

/// A question the history has seen, with its place in the review schedule.
struct TScheduledQuestion
{
    /// Its identity (QuestionKey).
    std::string Key;
    /// Where it was last answered: the lesson file's path and digest, its index there, its text.
    std::string LessonPath;
    std::string LessonSha256;
    std::int32_t QuestionIndex = 0;
    std::string QuestionText;
    /// Its memory state after its last graded answer.
    TFsrsState State;
    /// How many answers it showed at its last graded answer; 0 when not known.
    std::int32_t Answers = 0;
    /// The local day (LocalDay) of its last graded answer, and the day it falls due.
    std::int64_t LastDay = 0;
    std::int64_t DueDay = 0;
    /// Answers with a wrong click, all days counted, and the end of the last lesson with one
    /// (UTC ISO 8601; empty when never missed).
    std::int64_t Misses = 0;
    std::string LastMissedAt;
};

/// What the review schedule depends on, read in a few index look-ups. Recording only adds rows
/// at the end; any other change to the sessions or answers (a time moved, a row deleted, an
/// identity filled in) counts in Edits, which the database's own triggers keep. A lesson recorded
/// through the history that keeps the schedule moves these on without reading them again.
struct TScheduleStamp
{
    std::int64_t LastSession = 0;
    std::int64_t Sessions = 0;
    std::int64_t LastAnswerRow = 0;
    std::int64_t AnswersWithoutKey = 0;
    std::int64_t Edits = 0;
    /// The local time zone by name and rules: the local days the answers fall on depend on it.
    TZoneIdentity Zone;
    /// The parameters and the desired retention the schedule was made with.
    TScheduleRule Rule;
    bool operator==(const TScheduleStamp &) const = default;
};

/// The review schedule as the history stood at one moment.
struct TScheduleSnapshot
{
    /// Empty while there is no schedule, or it could not be read whole.
    std::optional<TScheduleStamp> Stamp;
    std::vector<TScheduledQuestion> Questions;
    /// The latest ended_at of the sessions replayed: a lesson that ends at it or later is the
    /// last one replayed, so the schedule carries it forward as it stands.
    std::string LastEndedAt;
    /// The rule the history schedules by now (the stamp's, once it is made by it).
    TScheduleRule Rule;
};

/// A question's identity and how many answers it shows, as its lesson file tells them.
struct TQuestionFacts
{
    std::string Key;
    /// Its answer lines that are not empty.
    std::int32_t Answers = 0;
};

/// One first-of-the-day review of a question, as the schedule counts it.
struct TLoggedReview
{
    /// Its LocalDay.
    std::int64_t Day = 0;
    /// Good when answered right at the first click, Again otherwise.
    TFsrsRating Rating = TFsrsRating::Good;
    /// How many answers the question showed; 0 when not known (plain FSRS-6).
    std::int32_t Answers = 0;
};

/// A question's reviews in time order, one a day at most.
struct TQuestionReviews
{
    std::string Key;
    std::vector<TLoggedReview> Reviews;
};

/// Parameters fitted to the learner's reviews, as the history keeps them.
struct TFittedParameters
{
    TFsrsParameters Parameters;
    /// The first-of-the-day reviews they were fitted on.
    std::size_t Reviews = 0;
    /// When, in seconds since the epoch (UTC).
    std::int64_t FittedAt = 0;
    /// Their mean log loss on the reviews they were fitted on.
    double LogLoss = 0;
    /// How well the defaults and parameters fitted the same way on the first 80 % of the reviews
    /// (in time order) predict the last 20 %, which that fit never saw.
    struct THeldOut
    {
        std::size_t Predictions = 0;
        double DefaultLogLoss = 0;
        double DefaultRmseBins = 0;
        double LogLoss = 0;
        double RmseBins = 0;
        bool operator==(const THeldOut &) const = default;
    } HeldOut;
};

/// Where each question stands in a schedule's Questions, by its identity; looked up by
/// string_view without making a string of it.
struct TScheduleKeyHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view> {}(key); }
};
using TSchedulePlaces = std::unordered_map<std::string, std::size_t, TScheduleKeyHash, std::equal_to<>>;

/// The learner's history of lessons in an SQLite database.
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
    const std::string &Path() const noexcept { return m_path; }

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
    const TScheduleSnapshot &KeptSchedule() const noexcept { return m_schedule; }
    /// How many times this history replayed the schedule from every answer.
    std::int64_t Replays() const noexcept { return m_replays; }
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
    const TScheduleRule &ScheduleRule() const noexcept { return m_schedule.Rule; }

    /// The review log a memory model is fitted to: for each question with an identity (first met
    /// first), its first graded answer of each local day in time order, exactly the answers the
    /// schedule counts (an answer that got no click counts not at all).
    std::vector<TQuestionReviews> ReviewLog();

    /// Keeps parameters fitted to the review log; the latest kept is the one used.
    void RecordFit(const TFittedParameters &fit);
    /// The parameters fitted last, if any.
    std::optional<TFittedParameters> LatestFit();

    /// Throws the first failure of the run if it has not been reported yet.
    /// @throws HistoryError
    void ReportFailure();

    /// The failure of the run not yet reported, if any (another connection's, to be kept by
    /// KeepFailure).
    const std::optional<HistoryError> &PendingFailure() const noexcept { return m_failure; }
    /// Keeps a failure met through another connection to the same database as this history's
    /// own, unless one is kept or was reported already.
    void KeepFailure(const HistoryError &failure);

    /// Whether the database file was found damaged; nothing is recorded until StartAfresh.
    bool Damaged() const noexcept { return m_damaged; }

    /// Moves the damaged database file (and its write-ahead log) aside under a name with the
    /// clock's time, and starts a new history at Path(). A name taken already (a file moved aside in the
    /// same second) is never replaced: a number is added to the new one.
    /// @return the path the damaged file now has.
    /// @throws HistoryError when the file cannot be moved.
    std::string StartAfresh();
    /// The same at the time now (seconds since the epoch), which names the file moved aside.
    std::string StartAfresh(std::int64_t now);

private:
    bool Open();
    /// Opens the database at file, the folder's links resolved, and brings it to this schema.
    bool OpenDatabase(const std::string &file);
    /// Opens an existing database for reading; false (and no file made) when there is none.
    bool OpenExisting();
    void Close() noexcept;
    void Fail(TErrorKind kind, TErrorData data);
    void FailSqlite(int code, std::string_view step);
    /// Replays the schedule into m_schedule unless the history is unchanged since it was made.
    void RefreshSchedule();
    /// What the schedule depends on; nothing on a failure.
    std::optional<TScheduleStamp> ScheduleStamp();
    /// Carries m_schedule forward by the session just recorded as row id, its last answer at
    /// row lastAnswerRow; the session ended no earlier than any other.
    void CarrySchedule(const THistorySession &session, std::int64_t id, std::int64_t lastAnswerRow);
    /// The schedule replayed from every answer; replayed tells whether every answer was read.
    /// lastEndedAt gets the latest end of a session replayed, places where each question stands.
    std::vector<TScheduledQuestion> ReplaySchedule(bool &replayed, std::string &lastEndedAt, TSchedulePlaces &places);
    /// Empties the kept schedule, keeping its rule.
    void ForgetSchedule() noexcept;
    /// The schedule kept in the database when its stamp is stamp; nothing otherwise.
    std::optional<TScheduleSnapshot> StoredSchedule(const TScheduleStamp &stamp);
    /// Keeps m_schedule in the database: all of it, or, given the stamp before a lesson moved it
    /// on, only the questions at places (and the stamp) when the database holds that schedule. Nothing is kept while
    /// another trainer writes: the next count replays instead.
    void StoreSchedule(const std::optional<TScheduleStamp> &before = std::nullopt,
                       const std::vector<std::size_t> &places = {});

    const TClock &m_clock;
    std::string m_path;
    int m_busyTimeoutMs;
    std::int64_t m_replays = 0;
    sqlite3 *m_db = nullptr;
    bool m_damaged = false;
    /// The first failure of the run, and whether it was thrown already.
    std::optional<HistoryError> m_failure;
    bool m_failureReported = false;
    /// The schedule last replayed or adopted; without a stamp while there is none.
    TScheduleSnapshot m_schedule;
    /// Where each of m_schedule's questions stands; empty until a lesson needs it after the
    /// schedule was adopted.
    TSchedulePlaces m_schedulePlaces;
};

/// The hex SHA-256 of bytes (lower case).
std::string Sha256Hex(std::string_view bytes);

/// Hands on the bytes of another source and computes the SHA-256 of them, so that a lesson's
/// digest comes from the same single reading of the file as its questions.
class TDigestingSource final : public TByteSource
{
public:
    explicit TDigestingSource(TByteSource &source);
    ~TDigestingSource() override;
    TDigestingSource(const TDigestingSource &) = delete;
    TDigestingSource &operator=(const TDigestingSource &) = delete;

    std::string_view Next() override;
    /// Starts the digest over with the bytes.
    void Rewind() override;
    /// Reads what a reader left unread (whatever follows a lesson's end mark), so that the
    /// digest is of all the bytes, then finishes the source.
    void Finish() override;

    /// The hex SHA-256 (lower case) of the bytes handed on so far: all of them after Finish.
    std::string HexDigest() const;

private:
    TByteSource &m_source;
    std::unique_ptr<sha256_ctx> m_context;
};

/// A point in time as UTC ISO 8601 to the second: "2026-12-15T10:42:07Z".
std::string UtcTimestamp(std::int64_t secondsSinceEpoch);
/// The seconds since the epoch of such a timestamp; 0 when it is not one.
std::int64_t ParseUtcTimestamp(std::string_view timestamp) noexcept;

/// A LocalDay as "2026-12-15".
std::string DayText(std::int64_t day);

/// A question's identity, the same in every lesson file that holds it: the hex SHA-256 of its
/// text and its five answer lines in the order of the file (the right one keeps its mark), each
/// in UTF-8 with its outer white space dropped and each inner run of it made one space.
std::string QuestionKey(std::string_view question, const std::array<std::string_view, 5> &answers);

} // namespace quenlark
