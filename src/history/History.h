// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "content/LessonState.h"
#include "runtime/ByteSource.h"

#include "runtime/Errors.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

/// The share of questions a recorded lesson saw answered right at the first try.
struct TProgressPoint
{
    std::string EndedAt;
    /// 0 to 1: questions without a wrong click that were answered right, among the questions
    /// that got any click.
    double FirstTryShare = 0;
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

    /// The history at path; with no path, at DefaultPath(), formed at the first use.
    explicit THistory(std::string path = {}, int busyTimeoutMs = kDefaultBusyTimeoutMs);
    ~THistory();
    THistory(const THistory &) = delete;
    THistory &operator=(const THistory &) = delete;

    /// $XDG_DATA_HOME/quenlark/history.sqlite when XDG_DATA_HOME is an absolute path,
    /// otherwise ~/.local/share/quenlark/history.sqlite; empty when there is no home folder.
    static std::string DefaultPath();

    /// The database file's path (empty until the first use when none was given).
    const std::string &Path() const noexcept { return m_path; }

    /// Records a lesson in one transaction. On failure nothing of it is recorded.
    void Record(const THistorySession &session);

    /// Each recorded lesson of the lesson file with that digest that got at least one click, oldest first.
    std::vector<TProgressPoint> Progress(std::string_view lessonSha256);

    /// The questions of that lesson file missed at least once, most missed first (then in file
    /// order); at most limit of them.
    std::vector<TMissedQuestion> MostMissed(std::string_view lessonSha256, std::size_t limit);

    /// Throws the first failure of the run if it has not been reported yet.
    /// @throws HistoryError
    void ReportFailure();

    /// Whether the database file was found damaged; nothing is recorded until StartAfresh.
    bool Damaged() const noexcept { return m_damaged; }

    /// Moves the damaged database file (and its write-ahead log) aside under a name with the
    /// time, and starts a new history at Path().
    /// @return the path the damaged file now has.
    /// @throws HistoryError when the file cannot be moved.
    std::string StartAfresh();

private:
    bool Open();
    void Close() noexcept;
    void Fail(TErrorKind kind, TErrorData data);
    void FailSqlite(int code, std::string_view step);

    std::string m_path;
    int m_busyTimeoutMs;
    sqlite3 *m_db = nullptr;
    bool m_damaged = false;
    /// The first failure of the run, and whether it was thrown already.
    std::optional<HistoryError> m_failure;
    bool m_failureReported = false;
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

} // namespace quenlark
