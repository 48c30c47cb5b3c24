// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "content/LessonState.h"
#include "history/Fsrs.h"
#include "history/HistoryDatabase.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quenlark {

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

/// A question's identity and how many answers it shows, as its lesson file tells them.
struct TQuestionFacts
{
    std::string Key;
    /// Its answer lines that are not empty.
    std::int32_t Answers = 0;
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

/// Where each of a list's entries stands in it, by a text (a question's identity, a lesson's
/// path); looked up by string_view without making a string of it.
struct TScheduleKeyHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view> {}(key); }
};
using TSchedulePlaces = std::unordered_map<std::string, std::size_t, TScheduleKeyHash, std::equal_to<>>;

/// The rows a lesson was recorded as.
struct TRecordedRows
{
    /// Its session's id, and the row of its last answer (when it has any).
    std::int64_t Session = 0;
    std::int64_t LastAnswer = 0;
};

/// The lessons and answers of the history, and the parameters fitted to them, in its database.
/// Each call opens the database when it is not open; a failure is kept by the database and the
/// call gives what it would for an empty history.
class THistoryStore final
{
public:
    explicit THistoryStore(THistoryDatabase &database);

    /// Records a lesson in one transaction. On failure nothing of it is recorded. underLock is
    /// called once the write lock is held, before anything is written: nothing else is written
    /// before the lesson.
    /// @return the rows it was recorded as; nothing on a failure.
    std::optional<TRecordedRows> Record(const THistorySession &session, const std::function<void()> &underLock);

    /// Every recorded lesson of the lesson file with that digest, oldest first.
    std::vector<TSessionShare> Sessions(std::string_view lessonSha256);
    /// The questions of that lesson file missed at least once, most missed first (then in file
    /// order); at most limit of them.
    std::vector<TMissedQuestion> MostMissed(std::string_view lessonSha256, std::size_t limit);
    /// Every lesson file the history holds sessions of, by path, the last taken first.
    std::vector<THistoryLesson> Lessons();
    /// The digests the sessions recorded at that lesson path have.
    std::vector<std::string> LessonDigests(std::string_view lessonPath);
    /// Points every session recorded at lesson path from at path to instead.
    /// @return how many sessions now name path to.
    std::int64_t MoveLesson(std::string_view from, std::string_view to);

    /// Gives the answers of the lesson file with that digest that have no identity or number of
    /// answers factsOf(i)'s for question i; those that have one keep it.
    void FillQuestionFacts(std::string_view lessonSha256, const std::function<TQuestionFacts(std::int32_t)> &factsOf);
    /// The lesson files (path and digest) that have answers whose identity or number of answers
    /// is not known yet.
    std::vector<std::pair<std::string, std::string>> LessonsWithoutKeys();

    /// Keeps parameters fitted to the review log; the latest kept is the one used.
    void RecordFit(const TFittedParameters &fit);
    /// The parameters fitted last, if any.
    std::optional<TFittedParameters> LatestFit();

private:
    THistoryDatabase &m_database;
};

} // namespace quenlark
