// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

namespace quenlark {

/// How a question was answered, as the review schedule grades it: Good when answered right at
/// the first try, Again after any wrong click. Hard and Easy exist in the scheduler's model
/// and bound the intervals of the two, but no answer is graded so.
enum class TFsrsRating : std::int8_t {
    Again = 1,
    Hard = 2,
    Good = 3,
    Easy = 4
};

/// A question's memory state in the Free Spaced Repetition Scheduler (FSRS-6), with whole-day
/// intervals and no learning steps within a day; its interval is the one its rule (TScheduleRule)
/// gives.
struct TFsrsState
{
    /// Days until the chance of recall falls to 0.9.
    double Stability = 0;
    /// 1 (easy) to 10 (hard).
    double Difficulty = 0;
    /// Whole days from this review to the next, at least 1.
    std::int32_t IntervalDays = 0;
};

/// FSRS-6's 21 parameters w0 to w20.
using TFsrsWeights = std::array<double, 21>;

/// FSRS-6's published default parameters, fitted to flashcards, where a pass is recall.
const TFsrsWeights &DefaultFsrsWeights() noexcept;

/// A set of FSRS-6 parameters and what they were fitted to.
struct TFsrsParameters
{
    TFsrsWeights Weights = DefaultFsrsWeights();
    /// Whether they were fitted with the guess term, the chance of a right click without recall
    /// (1/k of k answers) in the likelihood: their recall is then true recall. The defaults were
    /// not: their recall is the chance of a pass, guesses included.
    bool FittedWithGuess = false;
    bool operator==(const TFsrsParameters &) const = default;
};

/// The fewest and the most answers a question shows for the guess term to count (a question of
/// one answer cannot be guessed wrong); any other count, or none known (0), is plain FSRS-6.
inline constexpr std::int32_t kMinGuessAnswers = 2;
inline constexpr std::int32_t kMaxGuessAnswers = 5;

/// The fewest and the most desired retention the learner may ask for, and the default.
inline constexpr double kMinDesiredRetention = 0.70;
inline constexpr double kMaxDesiredRetention = 0.97;
inline constexpr double kDefaultDesiredRetention = 0.90;

/// What the review schedule is made with: the parameters, the desired retention R* and whether
/// the guess term counts. A question of k answers (2 to 5) falls due when the predicted chance of
/// a right first click falls to R* + (1 - R*) / k: with parameters fitted with the guess term
/// that chance is R + (1 - R) / k, so recall R falls to R*; with parameters fitted without it R
/// is the chance itself, so R falls to R* + (1 - R*) / k. With k unknown, or the guess term off,
/// it is FSRS-6 at R*. Where R is true recall the whole day is chosen so that true recall at
/// review meets R* (TFsrs::TrueRecallDays). docs/history.md derives the intervals.
struct TScheduleRule
{
    TFsrsParameters Parameters;
    double DesiredRetention = kDefaultDesiredRetention;
    /// Off only for tests and benchmarks that want FSRS-6 exactly.
    bool GuessTerm = true;
    bool operator==(const TScheduleRule &) const = default;
};

/// Whether k answers make the guess term count.
constexpr bool GuessableAnswers(std::int32_t answers) noexcept
{
    return answers >= kMinGuessAnswers && answers <= kMaxGuessAnswers;
}

/// The chance, 0 to 1, that a first click of a question of k answers is right when recall has the
/// chance recall: R + (1 - R) / k (a learner who does not recall guesses); R when k is unknown.
double PredictedSuccess(double recall, std::int32_t answers) noexcept;

/// FSRS-6 with one rule's parameters and retention: every step of the schedule (a replay, a lesson
/// carried forward, the forecast) goes through one of these.
class TFsrs final
{
public:
    explicit TFsrs(const TScheduleRule &rule = {}) noexcept;

    const TScheduleRule &Rule() const noexcept { return m_rule; }

    /// The state after a question's first graded answer; answers is how many the question showed
    /// (0 when not known).
    TFsrsState First(TFsrsRating rating, std::int32_t answers) const noexcept;
    /// The state after a later graded answer, elapsedDays whole days after the one before (at
    /// least 1: a question counts once a day).
    TFsrsState Next(const TFsrsState &state, std::int64_t elapsedDays, TFsrsRating rating,
                    std::int32_t answers) const noexcept;
    /// The chance of recall elapsedDays after the last graded answer, by these parameters' curve.
    double Retrievability(double stability, double elapsedDays) const noexcept;
    /// The recall at which a question of that many answers falls due.
    double DueRecall(std::int32_t answers) const noexcept;
    /// Whole days, at least 1, until a question of that stability and that many answers falls due:
    /// FSRS-6's, rounded to the nearest day; where R is true recall (TrueRecallDays), the last day
    /// on which R is still at least R*.
    std::int32_t Interval(double stability, std::int32_t answers) const noexcept;
    /// Whether a question of that many answers is scheduled by its true recall: the guess term
    /// on, parameters fitted with it, the number of answers known. Its due day is then the last
    /// whole day at or above R* and its interval that of its own grade; otherwise FSRS-6's days.
    bool TrueRecallDays(std::int32_t answers) const noexcept;

private:
    TFsrsState Step(const std::array<double, 4> &stabilities, double difficulty, TFsrsRating rating,
                    std::int32_t answers) const noexcept;
    double W(std::size_t index) const noexcept { return m_rule.Parameters.Weights[index]; }
    double InitialDifficulty(int grade) const noexcept;
    double NextDifficulty(double difficulty, int grade) const noexcept;
    double RecallStability(double difficulty, double stability, double recall, int grade) const noexcept;
    double ForgetStability(double difficulty, double stability, double recall) const noexcept;

    TScheduleRule m_rule;
    /// The curve's factor, making R(S, S) = 0.9.
    double m_factor = 0;
    /// The interval in units of stability for each count of answers, 0 (unknown) to 5.
    std::array<double, kMaxGuessAnswers + 1> m_modifier {};
    double m_easyDifficulty = 0;
};

/// The state after a question's first graded answer, by FSRS-6 with its defaults at 0.9.
TFsrsState FsrsFirst(TFsrsRating rating) noexcept;

/// The state after a later graded answer, elapsedDays whole days after the one before (at least 1:
/// a question counts once a day), by FSRS-6 with its defaults at 0.9.
TFsrsState FsrsNext(const TFsrsState &state, std::int64_t elapsedDays, TFsrsRating rating) noexcept;

/// The chance, 0 to 1, that a question of that stability is recalled elapsedDays after its last
/// graded answer, by the default parameters' curve.
double FsrsRetrievability(double stability, double elapsedDays) noexcept;

} // namespace quenlark
