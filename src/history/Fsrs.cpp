// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/Fsrs.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quenlark {

namespace {

/// FSRS-6's published default parameters w0 to w20.
constexpr std::array<double, 21> kWeights {0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194,
                                           0.001,  1.8722, 0.1666, 0.796,  1.4835, 0.0614, 0.2629,
                                           1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};
constexpr double kDesiredRetention = 0.9;
constexpr double kMinStability = 0.001;
constexpr double kMaxStability = 36500;
constexpr std::int32_t kMaxInterval = 36500;

/// Values are kept to 8 decimals at each step, so that a state replayed from a long history
/// comes out as the reference scheduler's does.
double Round8(double value) noexcept
{
    return std::round(value * 1e8) / 1e8;
}

double W(std::size_t index) noexcept
{
    return kWeights[index];
}

int Grade(TFsrsRating rating) noexcept
{
    return static_cast<int>(rating);
}

/// The forgetting curve R(t, S) = (1 + factor * t / S) ^ -decay, with factor making R(S, S) = 0.9.
double Decay() noexcept
{
    return -W(20);
}

double Factor() noexcept
{
    static const double factor = Round8(std::exp(std::log(0.9) / Decay()) - 1);
    return factor;
}

/// The interval, in units of stability, at which recall falls to the desired retention.
double IntervalModifier() noexcept
{
    static const double modifier = Round8((std::pow(kDesiredRetention, 1 / Decay()) - 1) / Factor());
    return modifier;
}

double InitialDifficulty(int grade) noexcept
{
    return Round8(W(4) - std::exp((grade - 1) * W(5)) + 1);
}

double InitialStability(int grade) noexcept
{
    return std::max(W(static_cast<std::size_t>(grade - 1)), 0.1);
}

double NextDifficulty(double difficulty, int grade) noexcept
{
    const double delta = -W(6) * (grade - 3);
    // Linear damping: the change shrinks as the difficulty nears 10.
    const double next = difficulty + Round8(delta * (10 - difficulty) / 9);
    // Mean reversion towards the difficulty of a first Easy.
    static const double easyDifficulty = InitialDifficulty(Grade(TFsrsRating::Easy));
    const double reverted = Round8(W(7) * easyDifficulty + (1 - W(7)) * next);
    return std::clamp(reverted, 1.0, 10.0);
}

double RecallStability(double difficulty, double stability, double recall, int grade) noexcept
{
    const double hardPenalty = grade == Grade(TFsrsRating::Hard) ? W(15) : 1;
    const double easyBonus = grade == Grade(TFsrsRating::Easy) ? W(16) : 1;
    const double grown = stability
                         * (1
                            + std::exp(W(8)) * (11 - difficulty) * std::pow(stability, -W(9))
                                  * (std::exp((1 - recall) * W(10)) - 1) * hardPenalty * easyBonus);
    return Round8(std::clamp(grown, kMinStability, kMaxStability));
}

double ForgetStability(double difficulty, double stability, double recall) noexcept
{
    const double after =
        W(11) * std::pow(difficulty, -W(12)) * (std::pow(stability + 1, W(13)) - 1) * std::exp((1 - recall) * W(14));
    const double forgotten = Round8(std::clamp(after, kMinStability, kMaxStability));
    // A lapse never makes a question more stable than it was.
    return std::min(std::max(Round8(stability), kMinStability), forgotten);
}

std::int32_t Interval(double stability) noexcept
{
    const double days = std::round(stability * IntervalModifier());
    return static_cast<std::int32_t>(std::min<double>(std::max(1.0, days), kMaxInterval));
}

/// The intervals of the four grades from their stabilities, kept in grade order: Again no later
/// than Hard, each better grade at least a day after the one below it.
std::int32_t OrderedInterval(const std::array<double, 4> &stabilities, TFsrsRating rating) noexcept
{
    std::int32_t again = Interval(stabilities[0]);
    std::int32_t hard = Interval(stabilities[1]);
    std::int32_t good = Interval(stabilities[2]);
    std::int32_t easy = Interval(stabilities[3]);
    again = std::min(again, hard);
    hard = std::max(hard, again + 1);
    good = std::max(good, hard + 1);
    easy = std::max(easy, good + 1);
    switch (rating) {
    case TFsrsRating::Again: return again;
    case TFsrsRating::Hard: return hard;
    case TFsrsRating::Good: return good;
    case TFsrsRating::Easy: break;
    }
    return easy;
}

} // namespace

double FsrsRetrievability(double stability, double elapsedDays) noexcept
{
    return Round8(std::pow(1 + Factor() * std::max(elapsedDays, 0.0) / stability, Decay()));
}

TFsrsState FsrsFirst(TFsrsRating rating) noexcept
{
    std::array<double, 4> stabilities {};
    for (int grade = 1; grade <= 4; ++grade)
        stabilities[static_cast<std::size_t>(grade - 1)] = InitialStability(grade);
    const int grade = Grade(rating);
    return {stabilities[static_cast<std::size_t>(grade - 1)], std::clamp(InitialDifficulty(grade), 1.0, 10.0),
            OrderedInterval(stabilities, rating)};
}

TFsrsState FsrsNext(const TFsrsState &state, std::int64_t elapsedDays, TFsrsRating rating) noexcept
{
    const double recall = FsrsRetrievability(state.Stability, static_cast<double>(elapsedDays));
    std::array<double, 4> stabilities {};
    stabilities[0] = ForgetStability(state.Difficulty, state.Stability, recall);
    for (int grade = 2; grade <= 4; ++grade)
        stabilities[static_cast<std::size_t>(grade - 1)] =
            RecallStability(state.Difficulty, state.Stability, recall, grade);
    const int grade = Grade(rating);
    return {stabilities[static_cast<std::size_t>(grade - 1)], NextDifficulty(state.Difficulty, grade),
            OrderedInterval(stabilities, rating)};
}

} // namespace quenlark
