// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/FitInitialStabilities.h"

#include "history/FsrsMemoryModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace quenlark::fsrsfit {

namespace {

/// The second reviews of the questions of one first rating, by interval and number of answers.
struct TSecondReviews
{
    double Elapsed;
    int Answers;
    double Right = 0;
    double Count = 0;
};

// Cross-entropy between the smoothed share right and the curve's prediction, summed over the
// groups by their counts, plus a pull towards the default stability.
double InitialLoss(const std::vector<TSecondReviews> &groups, double averageRecall, double stability,
                   double defaultStability, bool guessTerm)
{
    const double decay = -DefaultFsrsWeights()[20];
    // Makes the recall exactly 0.9 when the elapsed days equal the stability, whatever the decay.
    const double factor = std::pow(0.9, 1 / decay) - 1;
    double loss = 0;
    for (const TSecondReviews &group : groups) {
        const double recall = std::pow(group.Elapsed / stability * factor + 1, decay);
        const double predicted = Success(recall, group.Answers, guessTerm);
        // Counts the average recall as one more answer, so that a small group does not pull the
        // fit to an extreme: 3 right of 4 with an average of 0.9 gives 3.9 / 5 = 0.78.
        const double share = (group.Right + averageRecall) / (group.Count + 1);
        loss -= (share * std::log(predicted) + (1 - share) * std::log(1 - predicted)) * group.Count;
    }
    // A stability 16 days from the default costs 1. The term is not scaled by the counts, so it
    // weighs most where there are few reviews.
    return loss + std::abs(stability - defaultStability) / 16;
}

// Ternary search: each step compares the loss at two inner points and drops the outer third beside
// the worse one. It relies on the loss having a single minimum in the range.
double SearchStability(const std::vector<TSecondReviews> &groups, double averageRecall, double defaultStability,
                       bool guessTerm)
{
    double low = kMinStability;
    double high = kMaxInitialStability;
    double best = defaultStability;
    // The limit on steps is needed: from 2 upwards, neighbouring doubles lie further apart than
    // epsilon, so the range can stop shrinking before it passes the width test.
    for (int step = 0; step < 1000 && high - low > std::numeric_limits<double>::epsilon(); ++step) {
        const double third1 = low + (high - low) / 3;
        const double third2 = high - (high - low) / 3;
        if (InitialLoss(groups, averageRecall, third1, defaultStability, guessTerm)
            < InitialLoss(groups, averageRecall, third2, defaultStability, guessTerm))
            high = third2;
        else
            low = third1;
        best = (high + low) / 2;
    }
    return best;
}

} // namespace

std::array<double, 4> SmoothAndFill(std::array<std::optional<double>, 5> s, const std::array<double, 5> &counts)
{
    // Neighbours are put in order first; the wider pairs then catch ratings with an unseen one
    // between them. With 5 days from 10 questions for rating 1 and 3 days from 40 for rating 2,
    // both become 3. On equal counts the better rating's value wins.
    for (const auto &[small, big] : {std::pair {1, 2}, {2, 3}, {3, 4}, {1, 3}, {2, 4}, {1, 4}}) {
        if (s[small] && s[big] && *s[small] > *s[big]) {
            if (counts[small] > counts[big])
                s[big] = s[small];
            else
                s[small] = s[big];
        }
    }
    // Every fill below solves the same two relations for what is missing: s2 = s1^w1 * s3^(1 - w1)
    // and s3 = s2^(1 - w2) * s4^w2. With s1 = 1 and s3 = 4, s2 is 4^0.59, about 2.27.
    constexpr double w1 = 0.41;
    constexpr double w2 = 0.54;
    const auto p = [](double x, double e) { return std::pow(x, e); };
    const int known = static_cast<int>(std::count_if(s.begin() + 1, s.end(), [](const auto &v) { return bool(v); }));
    std::array<double, 4> result {};
    if (known == 1) {
        const int rating =
            static_cast<int>(std::find_if(s.begin() + 1, s.end(), [](const auto &v) { return bool(v); }) - s.begin());
        // One known rating scales all the defaults alike: a third rating found at 4.613, twice its
        // default of 2.3065, doubles the four.
        const double factor = *s[rating] / DefaultFsrsWeights()[static_cast<std::size_t>(rating - 1)];
        for (std::size_t i = 0; i < 4; ++i)
            result[i] = DefaultFsrsWeights()[i] * factor;
        std::sort(result.begin(), result.end());
    } else {
        if (known == 2) {
            if (!s[1] && !s[2]) {
                // The order counts: the line for s[1] reads the s[2] just filled in. The other
                // branches with two unknowns chain in the same way, except the one that solves for
                // s[2] and s[3] together.
                s[2] = p(*s[3], 1 / (1 - w2)) * p(*s[4], 1 - 1 / (1 - w2));
                s[1] = p(*s[2], 1 / w1) * p(*s[3], 1 - 1 / w1);
            } else if (!s[1] && !s[3]) {
                s[3] = p(*s[2], 1 - w2) * p(*s[4], w2);
                s[1] = p(*s[2], 1 / w1) * p(*s[3], 1 - 1 / w1);
            } else if (!s[1] && !s[4]) {
                s[4] = p(*s[2], 1 - 1 / w2) * p(*s[3], 1 / w2);
                s[1] = p(*s[2], 1 / w1) * p(*s[3], 1 - 1 / w1);
            } else if (!s[2] && !s[3]) {
                // Here each missing value depends on the other, so both relations are solved at
                // once: e is about 0.56 and f about 0.74.
                const double e = w1 / (w1 + w2 - w1 * w2);
                const double f = w2 / (w1 + w2 - w1 * w2);
                s[2] = p(*s[1], e) * p(*s[4], 1 - e);
                s[3] = p(*s[1], 1 - f) * p(*s[4], f);
            } else if (!s[2] && !s[4]) {
                s[2] = p(*s[1], w1) * p(*s[3], 1 - w1);
                s[4] = p(*s[2], 1 - 1 / w2) * p(*s[3], 1 / w2);
            } else if (!s[3] && !s[4]) {
                s[3] = p(*s[1], 1 - 1 / (1 - w1)) * p(*s[2], 1 / (1 - w1));
                s[4] = p(*s[2], 1 - 1 / w2) * p(*s[3], 1 / w2);
            }
        } else if (known == 3) {
            if (!s[1])
                s[1] = p(*s[2], 1 / w1) * p(*s[3], 1 - 1 / w1);
            else if (!s[2])
                s[2] = p(*s[1], w1) * p(*s[3], 1 - w1);
            else if (!s[3])
                s[3] = p(*s[2], 1 - w2) * p(*s[4], w2);
            else if (!s[4])
                s[4] = p(*s[2], 1 - 1 / w2) * p(*s[3], 1 / w2);
        }
        // At least one rating must be known, or these optionals are empty; InitialStabilities
        // returns before calling with none.
        for (std::size_t i = 0; i < 4; ++i)
            result[i] = *s[i + 1];
    }
    // Some exponents above are negative or greater than 1, so a filled-in value can land far
    // outside the range of the known ones.
    for (double &value : result)
        value = std::clamp(value, kMinStability, kMaxInitialStability);
    return result;
}

std::optional<TInitial> InitialStabilities(const TReviewLog &questions, double averageRecall, bool guessTerm)
{
    std::array<std::map<std::pair<std::int64_t, int>, TSecondReviews>, 5> byRating;
    std::array<double, 5> counts {};
    for (const TQuestionReviews &entry : questions) {
        const std::vector<TLoggedReview> &question = entry.Reviews;
        if (question.size() < 2)
            continue;
        const int first = Grade(question[0].Rating);
        const std::int64_t elapsed = question[1].Day - question[0].Day;
        // Answer counts that the guess term ignores all become 0, so that reviews with the same
        // prediction share one group.
        const int answers = guessTerm && GuessableAnswers(question[1].Answers) ? question[1].Answers : 0;
        auto [at, added] =
            byRating[first].try_emplace({elapsed, answers}, TSecondReviews {static_cast<double>(elapsed), answers});
        at->second.Right += Right(question[1]) ? 1 : 0;
        at->second.Count += 1;
        // Counts only questions with a second review, the same ones the search is fitted to.
        counts[first] += 1;
    }
    std::array<std::optional<double>, 5> found;
    for (std::size_t rating = 1; rating <= 4; ++rating) {
        if (byRating[rating].empty())
            continue;
        std::vector<TSecondReviews> groups;
        for (const auto &[key, group] : byRating[rating])
            groups.push_back(group);
        // Ratings start at 1 but the weights at 0, so rating 3 starts from w2.
        found[rating] = SearchStability(groups, averageRecall, DefaultFsrsWeights()[rating - 1], guessTerm);
    }
    if (std::none_of(found.begin(), found.end(), [](const auto &v) { return bool(v); }))
        return std::nullopt;
    return TInitial {SmoothAndFill(found, counts), counts};
}

} // namespace quenlark::fsrsfit
