// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// FSRS-6's memory model as the fit computes it, for plain numbers and for dual numbers alike
// (fsrs-rs's model, clamps included): the recall of a state, the state after a review, the
// predicted success of a first click and its cross-entropy, a question's predictions in one pass.

#include "history/FitDual.h"
#include "history/Fsrs.h"
#include "history/History.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace quenlark::fsrsfit {

inline constexpr double kMinStability = 0.001;
inline constexpr double kMaxStability = 36500;
inline constexpr double kMaxInitialStability = 100;
inline constexpr double kMinDifficulty = 1;
inline constexpr double kMaxDifficulty = 10;
inline constexpr double kMinProbability = 1e-7;
inline constexpr double kMaxProbability = 1 - 1e-7;

using std::exp;
using std::log;
using std::pow;

/// x held within [low, high]; outside, the bound, which no parameter moves.
template <class T>
inline T Clamp(const T &x, double low, double high) noexcept
{
    if (Value(x) < low)
        return T(low);
    if (Value(x) > high)
        return T(high);
    return x;
}

template <class T>
inline const T &Smaller(const T &a, const T &b) noexcept
{
    return Value(b) < Value(a) ? b : a;
}

template <class T>
using TWeightsOf = std::array<T, 21>;

template <class T>
struct TMemory
{
    T Stability;
    T Difficulty;
};

template <class T>
inline T Recall(const TWeightsOf<T> &w, double elapsed, const T &stability)
{
    const T decay = T(0.0) - w[20];
    const T factor = exp(T(std::log(0.9)) / decay) - T(1.0);
    return pow(T(std::max(elapsed, 0.0)) / stability * factor + T(1.0), decay);
}

template <class T>
inline T InitialDifficulty(const TWeightsOf<T> &w, int grade)
{
    return w[4] - exp(w[5] * T(grade - 1)) + T(1.0);
}

template <class T>
inline TMemory<T> FirstMemory(const TWeightsOf<T> &w, int grade)
{
    return {Clamp(w[static_cast<std::size_t>(std::clamp(grade, 1, 4) - 1)], kMinStability, kMaxStability),
            Clamp(InitialDifficulty(w, grade), kMinDifficulty, kMaxDifficulty)};
}

/// The memory after a review `elapsed` days after the one before, with recall `recall` at it.
template <class T>
inline TMemory<T> NextMemory(const TWeightsOf<T> &w, const TMemory<T> &memory, const T &recall, int grade)
{
    const T s = Clamp(memory.Stability, kMinStability, kMaxStability);
    const T d = Clamp(memory.Difficulty, kMinDifficulty, kMaxDifficulty);
    T stability;
    if (grade == 1) {
        const T after =
            w[11] * pow(d, T(0.0) - w[12]) * (pow(s + T(1.0), w[13]) - T(1.0)) * exp((T(1.0) - recall) * w[14]);
        stability = Smaller(after, s / exp(w[17] * w[18]));
    } else {
        T factor = exp(w[8]) * (T(11.0) - d) * pow(s, T(0.0) - w[9]) * (exp((T(1.0) - recall) * w[10]) - T(1.0));
        if (grade == 2)
            factor = factor * w[15];
        if (grade == 4)
            factor = factor * w[16];
        stability = s * (factor + T(1.0));
    }
    const T delta = T(0.0) - w[6] * T(grade - 3.0);
    const T damped = d + (T(10.0) - d) * delta / T(9.0);
    const T reverted = w[7] * (InitialDifficulty(w, 4) - damped) + damped;
    return {Clamp(stability, kMinStability, kMaxStability), Clamp(reverted, kMinDifficulty, kMaxDifficulty)};
}

/// The chance of a right first click at recall R: R alone, or R + (1 - R) / k.
template <class T>
inline T Success(const T &recall, int answers, bool guessTerm)
{
    if (!guessTerm || !GuessableAnswers(answers))
        return recall;
    const double chance = 1.0 / answers;
    return recall * T(1 - chance) + T(chance);
}

inline int Grade(TFsrsRating rating) noexcept
{
    return static_cast<int>(rating);
}

inline bool Right(const TLoggedReview &review) noexcept
{
    return review.Rating != TFsrsRating::Again;
}

/// Goes over one question's reviews, handing each prediction (the review's index from 1, the
/// predicted success) to `take`.
template <class T, class Take>
inline void PassQuestion(const TWeightsOf<T> &w, const std::vector<TLoggedReview> &question, bool guessTerm,
                         Take &&take, std::size_t last = std::numeric_limits<std::size_t>::max())
{
    if (question.empty())
        return;
    TMemory<T> memory = FirstMemory(w, Grade(question.front().Rating));
    const std::size_t end =
        std::min(question.size(), last == std::numeric_limits<std::size_t>::max() ? last : last + 1);
    for (std::size_t i = 1; i < end; ++i) {
        const TLoggedReview &review = question[i];
        const double elapsed = static_cast<double>(review.Day - question[i - 1].Day);
        const T recall = Recall(w, elapsed, Clamp(memory.Stability, kMinStability, kMaxStability));
        take(i, Success(recall, review.Answers, guessTerm));
        if (i + 1 < end)
            memory = NextMemory(w, memory, recall, Grade(review.Rating));
    }
}

/// The binary cross-entropy of one prediction, its probability held off 0 and 1.
template <class T>
inline T CrossEntropy(const T &success, bool right)
{
    const T p = Clamp(success, kMinProbability, kMaxProbability);
    return right ? T(0.0) - log(p) : T(0.0) - log(T(1.0) - p);
}

} // namespace quenlark::fsrsfit
