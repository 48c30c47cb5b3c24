// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/Fsrs.h"

#include <algorithm>
#include <cmath>

namespace quenlark {

namespace {

/// FSRS-6's published default parameters w0 to w20.
constexpr TFsrsWeights kWeights {0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001,  1.8722, 0.1666, 0.796,
                                 1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};
constexpr double kMinStability = 0.001;
constexpr double kMaxStability = 36500;
constexpr std::int32_t kMaxInterval = 36500;

/// Values are kept to 8 decimals at each step, so that a state replayed from a long history
/// comes out as the reference scheduler's does.
double Round8(double value) noexcept
{
    return std::round(value * 1e8) / 1e8;
}

int Grade(TFsrsRating rating) noexcept
{
    return static_cast<int>(rating);
}

} // namespace

const TFsrsWeights &DefaultFsrsWeights() noexcept
{
    return kWeights;
}

double PredictedSuccess(double recall, std::int32_t answers) noexcept
{
    if (!GuessableAnswers(answers))
        return recall;
    return recall + (1 - recall) / answers;
}

TFsrs::TFsrs(const TScheduleRule &rule) noexcept
    : m_rule(rule)
{
    // The forgetting curve R(t, S) = (1 + factor * t / S) ^ -w20, with factor making R(S, S) = 0.9.
    const double decay = -W(20);
    m_factor = Round8(std::exp(std::log(0.9) / decay) - 1);
    for (std::int32_t answers = 0; answers <= kMaxGuessAnswers; ++answers) {
        // Solving R(t, S) = r for t: t = S * (r ^ (1 / -w20) - 1) / factor.
        m_modifier[static_cast<std::size_t>(answers)] =
            Round8((std::pow(DueRecall(answers), 1 / decay) - 1) / m_factor);
    }
    m_easyDifficulty = InitialDifficulty(Grade(TFsrsRating::Easy));
}

double TFsrs::DueRecall(std::int32_t answers) const noexcept
{
    const double target = m_rule.DesiredRetention;
    // Parameters fitted without the guess term read a pass as recall: their R is the chance of a
    // right first click, aimed at what a learner who recalls with R* clicks right.
    if (m_rule.GuessTerm && !m_rule.Parameters.FittedWithGuess && GuessableAnswers(answers))
        return target + (1 - target) / answers;
    return target;
}

double TFsrs::Retrievability(double stability, double elapsedDays) const noexcept
{
    return Round8(std::pow(1 + m_factor * std::max(elapsedDays, 0.0) / stability, -W(20)));
}

bool TFsrs::TrueRecallDays(std::int32_t answers) const noexcept
{
    return m_rule.GuessTerm && m_rule.Parameters.FittedWithGuess && GuessableAnswers(answers);
}

std::int32_t TFsrs::Interval(double stability, std::int32_t answers) const noexcept
{
    const std::size_t place = GuessableAnswers(answers) ? static_cast<std::size_t>(answers) : 0;
    const double exact = stability * m_modifier[place];
    // FSRS-6 rounds to the nearest day. Where R is true recall, the question falls due on the last
    // whole day on which R has not yet fallen below R* (a target that falls on a day, to within the
    // curve's rounding, counts as that day): no question comes sooner than the day after its last
    // review, so one forgotten with a stability under a day is reviewed below R*, and rounding
    // to the nearest day would leave the others around R*, their mean below it.
    const double days = TrueRecallDays(answers) ? std::floor(exact + 1e-6) : std::round(exact);
    return static_cast<std::int32_t>(std::min<double>(std::max(1.0, days), kMaxInterval));
}

double TFsrs::InitialDifficulty(int grade) const noexcept
{
    return Round8(W(4) - std::exp((grade - 1) * W(5)) + 1);
}

double TFsrs::NextDifficulty(double difficulty, int grade) const noexcept
{
    const double delta = -W(6) * (grade - 3);
    // Linear damping: the change shrinks as the difficulty nears 10.
    const double next = difficulty + Round8(delta * (10 - difficulty) / 9);
    // Mean reversion towards the difficulty of a first Easy.
    const double reverted = Round8(W(7) * m_easyDifficulty + (1 - W(7)) * next);
    return std::clamp(reverted, 1.0, 10.0);
}

double TFsrs::RecallStability(double difficulty, double stability, double recall, int grade) const noexcept
{
    const double hardPenalty = grade == Grade(TFsrsRating::Hard) ? W(15) : 1;
    const double easyBonus = grade == Grade(TFsrsRating::Easy) ? W(16) : 1;
    const double grown = stability
                         * (1
                            + std::exp(W(8)) * (11 - difficulty) * std::pow(stability, -W(9))
                                  * (std::exp((1 - recall) * W(10)) - 1) * hardPenalty * easyBonus);
    return Round8(std::clamp(grown, kMinStability, kMaxStability));
}

double TFsrs::ForgetStability(double difficulty, double stability, double recall) const noexcept
{
    const double after =
        W(11) * std::pow(difficulty, -W(12)) * (std::pow(stability + 1, W(13)) - 1) * std::exp((1 - recall) * W(14));
    const double forgotten = Round8(std::clamp(after, kMinStability, kMaxStability));
    // A lapse never makes a question more stable than it was.
    return std::min(std::max(Round8(stability), kMinStability), forgotten);
}

TFsrsState TFsrs::Step(const std::array<double, 4> &stabilities, double difficulty, TFsrsRating rating,
                       std::int32_t answers) const noexcept
{
    const auto graded = static_cast<std::size_t>(Grade(rating) - 1);
    // FSRS-6 keeps the four grades' intervals in order, each better grade at least a day after
    // the one below it, which puts many a short Good a day or more past the day its recall falls
    // to the target (a first Good of the defaults: 2.3 days of stability, due after 3). Where R is
    // true recall the graded answer takes the interval of its own stability: only Again and Good
    // are ever graded, so there is no order of buttons to keep.
    if (TrueRecallDays(answers))
        return {stabilities[graded], difficulty, Interval(stabilities[graded], answers)};
    // The intervals of the four grades from their stabilities, kept in grade order: Again no
    // later than Hard, each better grade at least a day after the one below it.
    std::int32_t again = Interval(stabilities[0], answers);
    std::int32_t hard = Interval(stabilities[1], answers);
    std::int32_t good = Interval(stabilities[2], answers);
    std::int32_t easy = Interval(stabilities[3], answers);
    again = std::min(again, hard);
    hard = std::max(hard, again + 1);
    good = std::max(good, hard + 1);
    easy = std::max(easy, good + 1);
    std::int32_t interval = easy;
    switch (rating) {
    case TFsrsRating::Again: interval = again; break;
    case TFsrsRating::Hard: interval = hard; break;
    case TFsrsRating::Good: interval = good; break;
    case TFsrsRating::Easy: break;
    }
    return {stabilities[graded], difficulty, interval};
}

TFsrsState TFsrs::First(TFsrsRating rating, std::int32_t answers) const noexcept
{
    std::array<double, 4> stabilities {};
    for (int grade = 1; grade <= 4; ++grade)
        stabilities[static_cast<std::size_t>(grade - 1)] = std::max(W(static_cast<std::size_t>(grade - 1)), 0.1);
    const int grade = Grade(rating);
    return Step(stabilities, std::clamp(InitialDifficulty(grade), 1.0, 10.0), rating, answers);
}

TFsrsState TFsrs::Next(const TFsrsState &state, std::int64_t elapsedDays, TFsrsRating rating,
                       std::int32_t answers) const noexcept
{
    const double recall = Retrievability(state.Stability, static_cast<double>(elapsedDays));
    std::array<double, 4> stabilities {};
    stabilities[0] = ForgetStability(state.Difficulty, state.Stability, recall);
    for (int grade = 2; grade <= 4; ++grade)
        stabilities[static_cast<std::size_t>(grade - 1)] =
            RecallStability(state.Difficulty, state.Stability, recall, grade);
    return Step(stabilities, NextDifficulty(state.Difficulty, Grade(rating)), rating, answers);
}

namespace {

const TFsrs &PlainFsrs() noexcept
{
    static const TFsrs plain(TScheduleRule {.Parameters = {}, .DesiredRetention = 0.9, .GuessTerm = false});
    return plain;
}

} // namespace

double FsrsRetrievability(double stability, double elapsedDays) noexcept
{
    return PlainFsrs().Retrievability(stability, elapsedDays);
}

TFsrsState FsrsFirst(TFsrsRating rating) noexcept
{
    return PlainFsrs().First(rating, 0);
}

TFsrsState FsrsNext(const TFsrsState &state, std::int64_t elapsedDays, TFsrsRating rating) noexcept
{
    return PlainFsrs().Next(state, elapsedDays, rating, 0);
}

} // namespace quenlark
