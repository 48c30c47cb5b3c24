// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/FsrsFit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <numeric>
#include <random>
#include <utility>

namespace quenlark {

namespace {

/// How far each parameter may stray from its start before the L2 pull costs as much as a
/// prediction: fsrs-rs's spread of each parameter over many learners.
constexpr TFsrsWeights kSpread {6.43, 9.66, 17.58, 27.85, 0.57, 0.28, 0.6,  0.12, 0.39, 0.18, 0.33,
                                0.3,  0.09, 0.16,  0.57,  0.25, 1.03, 0.31, 0.32, 0.14, 0.27};
constexpr double kMinStability = 0.001;
constexpr double kMaxStability = 36500;
constexpr double kMaxInitialStability = 100;
constexpr double kMinDifficulty = 1;
constexpr double kMaxDifficulty = 10;
constexpr double kMinProbability = 1e-7;
constexpr double kMaxProbability = 1 - 1e-7;
/// Longer review sequences than this are left out of the training, as fsrs-rs does.
constexpr std::size_t kMaxSequence = 256;

/// With whole-day intervals and no learning steps the short-term parameters w17 to w19 never act
/// but through the floor of a lapse's stability; fsrs-rs freezes them at 0 and, with them, the
/// initial stabilities w0 to w3, which the search before the training sets. The rest is trained.
constexpr std::array<std::size_t, 14> kTrained {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20};
constexpr std::size_t kGradients = kTrained.size();

/// A value with its derivatives by the trained parameters (forward-mode differentiation).
struct TDual
{
    double V = 0;
    std::array<double, kGradients> D {};

    TDual() = default;
    TDual(double value) noexcept
        : V(value)
    {}
};

TDual operator+(TDual a, const TDual &b) noexcept
{
    a.V += b.V;
    for (std::size_t i = 0; i < kGradients; ++i)
        a.D[i] += b.D[i];
    return a;
}

TDual operator-(TDual a, const TDual &b) noexcept
{
    a.V -= b.V;
    for (std::size_t i = 0; i < kGradients; ++i)
        a.D[i] -= b.D[i];
    return a;
}

TDual operator*(const TDual &a, const TDual &b) noexcept
{
    TDual r;
    r.V = a.V * b.V;
    for (std::size_t i = 0; i < kGradients; ++i)
        r.D[i] = a.D[i] * b.V + b.D[i] * a.V;
    return r;
}

TDual operator/(const TDual &a, const TDual &b) noexcept
{
    TDual r;
    r.V = a.V / b.V;
    const double inverse = 1 / b.V;
    for (std::size_t i = 0; i < kGradients; ++i)
        r.D[i] = (a.D[i] - r.V * b.D[i]) * inverse;
    return r;
}

/// f(a) from f's value and slope at a.
TDual Chain(const TDual &a, double value, double slope) noexcept
{
    TDual r;
    r.V = value;
    for (std::size_t i = 0; i < kGradients; ++i)
        r.D[i] = a.D[i] * slope;
    return r;
}

TDual exp(const TDual &a) noexcept
{
    const double value = std::exp(a.V);
    return Chain(a, value, value);
}

TDual log(const TDual &a) noexcept
{
    return Chain(a, std::log(a.V), 1 / a.V);
}

TDual pow(const TDual &a, const TDual &b) noexcept
{
    return exp(b * log(a));
}

double Value(double x) noexcept
{
    return x;
}

double Value(const TDual &x) noexcept
{
    return x.V;
}

using std::exp;
using std::log;
using std::pow;

/// x held within [low, high]; outside, the bound, which no parameter moves.
template <class T>
T Clamp(const T &x, double low, double high) noexcept
{
    if (Value(x) < low)
        return T(low);
    if (Value(x) > high)
        return T(high);
    return x;
}

template <class T>
const T &Smaller(const T &a, const T &b) noexcept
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
T Recall(const TWeightsOf<T> &w, double elapsed, const T &stability)
{
    const T decay = T(0.0) - w[20];
    const T factor = exp(T(std::log(0.9)) / decay) - T(1.0);
    return pow(T(std::max(elapsed, 0.0)) / stability * factor + T(1.0), decay);
}

template <class T>
T InitialDifficulty(const TWeightsOf<T> &w, int grade)
{
    return w[4] - exp(w[5] * T(grade - 1)) + T(1.0);
}

template <class T>
TMemory<T> FirstMemory(const TWeightsOf<T> &w, int grade)
{
    return {Clamp(w[static_cast<std::size_t>(std::clamp(grade, 1, 4) - 1)], kMinStability, kMaxStability),
            Clamp(InitialDifficulty(w, grade), kMinDifficulty, kMaxDifficulty)};
}

/// The memory after a review `elapsed` days after the one before, with recall `recall` at it.
template <class T>
TMemory<T> NextMemory(const TWeightsOf<T> &w, const TMemory<T> &memory, const T &recall, int grade)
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
T Success(const T &recall, int answers, bool guessTerm)
{
    if (!guessTerm || !GuessableAnswers(answers))
        return recall;
    const double chance = 1.0 / answers;
    return recall * T(1 - chance) + T(chance);
}

int Grade(TFsrsRating rating) noexcept
{
    return static_cast<int>(rating);
}

bool Right(const TLoggedReview &review) noexcept
{
    return review.Rating != TFsrsRating::Again;
}

/// Goes over one question's reviews, handing each prediction (the review's index from 1, the
/// predicted success) to `take`.
template <class T, class Take>
void PassQuestion(const TWeightsOf<T> &w, const std::vector<TLoggedReview> &question, bool guessTerm, Take &&take,
                  std::size_t last = std::numeric_limits<std::size_t>::max())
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
T CrossEntropy(const T &success, bool right)
{
    const T p = Clamp(success, kMinProbability, kMaxProbability);
    return right ? T(0.0) - log(p) : T(0.0) - log(T(1.0) - p);
}

/// fsrs-rs's weight of the prediction of rank `rank` of `count` in time order: 0.25 for the
/// oldest to 1 for the newest.
double RecencyWeight(std::size_t rank, std::size_t count) noexcept
{
    const double length = std::max(static_cast<double>(count) - 1, 1.0);
    return 0.25 + 0.75 * std::pow(static_cast<double>(rank) / length, 3);
}

/// Each prediction's recency weight, by question and review index (index 0 unused).
std::vector<std::vector<double>> RecencyWeights(const TReviewLog &questions)
{
    struct TPlace
    {
        std::int64_t Day;
        std::size_t Question;
        std::size_t Review;
    };
    std::vector<TPlace> places;
    std::vector<std::vector<double>> weights(questions.size());
    for (std::size_t q = 0; q < questions.size(); ++q) {
        weights[q].assign(questions[q].Reviews.size(), 0.0);
        for (std::size_t i = 1; i < questions[q].Reviews.size(); ++i)
            places.push_back({questions[q].Reviews[i].Day, q, i});
    }
    std::stable_sort(places.begin(), places.end(), [](const TPlace &a, const TPlace &b) { return a.Day < b.Day; });
    for (std::size_t rank = 0; rank < places.size(); ++rank)
        weights[places[rank].Question][places[rank].Review] = RecencyWeight(rank, places.size());
    return weights;
}

// The search for the initial stabilities, as fsrs-rs's parameter initialisation: for each first
// rating, the stability whose forgetting curve (with the default decay) best fits the share right
// at the second review, by the interval before it.

struct TSecondReviews
{
    double Elapsed;
    int Answers;
    double Right = 0;
    double Count = 0;
};

double InitialLoss(const std::vector<TSecondReviews> &groups, double averageRecall, double stability,
                   double defaultStability, bool guessTerm)
{
    const double decay = -DefaultFsrsWeights()[20];
    const double factor = std::pow(0.9, 1 / decay) - 1;
    double loss = 0;
    for (const TSecondReviews &group : groups) {
        const double recall = std::pow(group.Elapsed / stability * factor + 1, decay);
        const double predicted = Success(recall, group.Answers, guessTerm);
        const double share = (group.Right + averageRecall) / (group.Count + 1);
        loss -= (share * std::log(predicted) + (1 - share) * std::log(1 - predicted)) * group.Count;
    }
    return loss + std::abs(stability - defaultStability) / 16;
}

double SearchStability(const std::vector<TSecondReviews> &groups, double averageRecall, double defaultStability,
                       bool guessTerm)
{
    double low = kMinStability;
    double high = kMaxInitialStability;
    double best = defaultStability;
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

/// fsrs-rs's smoothing of the four initial stabilities: a worse first rating never more stable
/// than a better one (the rating seen more often wins), and the ratings never seen filled in
/// from those seen by its fixed ratios.
std::array<double, 4> SmoothAndFill(std::array<std::optional<double>, 5> s, const std::array<double, 5> &counts)
{
    for (const auto &[small, big] : {std::pair {1, 2}, {2, 3}, {3, 4}, {1, 3}, {2, 4}, {1, 4}}) {
        if (s[small] && s[big] && *s[small] > *s[big]) {
            if (counts[small] > counts[big])
                s[big] = s[small];
            else
                s[small] = s[big];
        }
    }
    constexpr double w1 = 0.41;
    constexpr double w2 = 0.54;
    const auto p = [](double x, double e) { return std::pow(x, e); };
    const int known = static_cast<int>(std::count_if(s.begin() + 1, s.end(), [](const auto &v) { return bool(v); }));
    std::array<double, 4> result {};
    if (known == 1) {
        const int rating =
            static_cast<int>(std::find_if(s.begin() + 1, s.end(), [](const auto &v) { return bool(v); }) - s.begin());
        const double factor = *s[rating] / DefaultFsrsWeights()[static_cast<std::size_t>(rating - 1)];
        for (std::size_t i = 0; i < 4; ++i)
            result[i] = DefaultFsrsWeights()[i] * factor;
        std::sort(result.begin(), result.end());
    } else {
        if (known == 2) {
            if (!s[1] && !s[2]) {
                s[2] = p(*s[3], 1 / (1 - w2)) * p(*s[4], 1 - 1 / (1 - w2));
                s[1] = p(*s[2], 1 / w1) * p(*s[3], 1 - 1 / w1);
            } else if (!s[1] && !s[3]) {
                s[3] = p(*s[2], 1 - w2) * p(*s[4], w2);
                s[1] = p(*s[2], 1 / w1) * p(*s[3], 1 - 1 / w1);
            } else if (!s[1] && !s[4]) {
                s[4] = p(*s[2], 1 - 1 / w2) * p(*s[3], 1 / w2);
                s[1] = p(*s[2], 1 / w1) * p(*s[3], 1 - 1 / w1);
            } else if (!s[2] && !s[3]) {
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
        for (std::size_t i = 0; i < 4; ++i)
            result[i] = *s[i + 1];
    }
    for (double &value : result)
        value = std::clamp(value, kMinStability, kMaxInitialStability);
    return result;
}

struct TInitial
{
    std::array<double, 4> Stabilities;
    std::array<double, 5> Counts;
};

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
        const int answers = guessTerm && GuessableAnswers(question[1].Answers) ? question[1].Answers : 0;
        auto [at, added] =
            byRating[first].try_emplace({elapsed, answers}, TSecondReviews {static_cast<double>(elapsed), answers});
        at->second.Right += Right(question[1]) ? 1 : 0;
        at->second.Count += 1;
        counts[first] += 1;
    }
    std::array<std::optional<double>, 5> found;
    for (std::size_t rating = 1; rating <= 4; ++rating) {
        if (byRating[rating].empty())
            continue;
        std::vector<TSecondReviews> groups;
        for (const auto &[key, group] : byRating[rating])
            groups.push_back(group);
        found[rating] = SearchStability(groups, averageRecall, DefaultFsrsWeights()[rating - 1], guessTerm);
    }
    if (std::none_of(found.begin(), found.end(), [](const auto &v) { return bool(v); }))
        return std::nullopt;
    return TInitial {SmoothAndFill(found, counts), counts};
}

/// Predictions From to To (review indexes) of one question, computed in one pass.
struct TColumn
{
    std::size_t Question;
    std::size_t From;
    std::size_t To;
};

struct TBatch
{
    std::vector<TColumn> Columns;
    std::size_t Predictions = 0;
};

/// The predictions of a question that are trained: fsrs-rs leaves out longer sequences.
std::size_t TrainedTo(const TQuestionReviews &question) noexcept
{
    return std::min(question.Reviews.size(), kMaxSequence) - 1;
}

/// Whole questions, the shortest first, packed up to batchSize predictions a batch, as fsrs-rs
/// batches a card's reviews when it knows the cards: each question's states computed once.
std::vector<TBatch> BatchesByQuestion(const TReviewLog &questions, std::size_t batchSize)
{
    std::vector<std::size_t> order;
    for (std::size_t q = 0; q < questions.size(); ++q)
        if (questions[q].Reviews.size() >= 2)
            order.push_back(q);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return questions[a].Reviews.size() < questions[b].Reviews.size();
    });
    std::vector<TBatch> batches;
    for (const std::size_t q : order) {
        const std::size_t count = TrainedTo(questions[q]);
        if (batches.empty() || (batches.back().Predictions > 0 && batches.back().Predictions + count > batchSize))
            batches.emplace_back();
        batches.back().Columns.push_back({q, 1, count});
        batches.back().Predictions += count;
    }
    return batches;
}

/// Each prediction on its own, ordered by the length of the history before it (in time order
/// within one length) and cut into batches of batchSize, as fsrs-rs batches reviews it knows
/// no cards of. A question's predictions in one batch are next to each other.
std::vector<TBatch> BatchesByLength(const TReviewLog &questions, std::size_t batchSize)
{
    struct TItem
    {
        std::int64_t Day;
        std::size_t Question;
        std::size_t Review;
    };
    std::vector<TItem> items;
    for (std::size_t q = 0; q < questions.size(); ++q)
        for (std::size_t i = 1; i < questions[q].Reviews.size() && i < kMaxSequence; ++i)
            items.push_back({questions[q].Reviews[i].Day, q, i});
    std::stable_sort(items.begin(), items.end(), [](const TItem &a, const TItem &b) { return a.Day < b.Day; });
    std::stable_sort(items.begin(), items.end(), [](const TItem &a, const TItem &b) { return a.Review < b.Review; });
    std::vector<TBatch> batches;
    for (std::size_t at = 0; at < items.size(); at += batchSize) {
        TBatch &batch = batches.emplace_back();
        std::map<std::size_t, TColumn> columns;
        for (std::size_t i = at; i < std::min(items.size(), at + batchSize); ++i) {
            auto [column, added] =
                columns.try_emplace(items[i].Question, TColumn {items[i].Question, items[i].Review, items[i].Review});
            column->second.From = std::min(column->second.From, items[i].Review);
            column->second.To = std::max(column->second.To, items[i].Review);
            ++batch.Predictions;
        }
        for (const auto &[q, column] : columns)
            batch.Columns.push_back(column);
    }
    return batches;
}

/// fsrs-rs's learning rate: a cosine from the start down to 0 over all the steps.
class TCosineRate
{
public:
    TCosineRate(double steps, double start) noexcept
        : m_steps(steps)
        , m_start(start)
        , m_rate(start)
    {}

    double Next() noexcept
    {
        m_step += 1;
        const double pi = std::numbers::pi;
        if (m_step == 0)
            m_rate = m_start;
        else if (std::fmod(m_step - 1 - m_steps, 2 * m_steps) == 0)
            m_rate = m_start * (1 - std::cos(pi / m_steps)) / 2;
        else
            m_rate = (1 + std::cos(pi * m_step / m_steps)) / (1 + std::cos(pi * (m_step - 1) / m_steps)) * m_rate;
        return m_rate;
    }

private:
    double m_steps;
    double m_start;
    double m_rate;
    double m_step = -1;
};

class TAdam
{
public:
    void Step(TFsrsWeights &weights, const std::array<double, kGradients> &gradient, double rate) noexcept
    {
        constexpr double beta1 = 0.9;
        constexpr double beta2 = 0.999;
        constexpr double epsilon = 1e-8;
        m_step += 1;
        const double bias1 = 1 - std::pow(beta1, m_step);
        const double bias2 = 1 - std::pow(beta2, m_step);
        for (std::size_t i = 0; i < kGradients; ++i) {
            m_mean[i] = beta1 * m_mean[i] + (1 - beta1) * gradient[i];
            m_square[i] = beta2 * m_square[i] + (1 - beta2) * gradient[i] * gradient[i];
            weights[kTrained[i]] -= rate * (m_mean[i] / bias1) / (std::sqrt(m_square[i] / bias2) + epsilon);
        }
    }

private:
    std::array<double, kGradients> m_mean {};
    std::array<double, kGradients> m_square {};
    int m_step = 0;
};

TWeightsOf<TDual> Seeded(const TFsrsWeights &weights) noexcept
{
    TWeightsOf<TDual> w;
    for (std::size_t i = 0; i < weights.size(); ++i)
        w[i] = TDual(weights[i]);
    for (std::size_t i = 0; i < kGradients; ++i)
        w[kTrained[i]].D[i] = 1;
    return w;
}

double MeanLoss(const TFsrsWeights &weights, const TReviewLog &questions, bool guessTerm)
{
    double sum = 0;
    std::size_t count = 0;
    for (const TQuestionReviews &entry : questions) {
        const std::vector<TLoggedReview> &question = entry.Reviews;
        PassQuestion<double>(weights, question, guessTerm, [&](std::size_t i, double success) {
            sum += CrossEntropy(success, Right(question[i]));
            ++count;
        });
    }
    return count == 0 ? 0 : sum / static_cast<double>(count);
}

} // namespace

bool FitWanted(std::size_t reviews, std::optional<std::size_t> lastFittedOn) noexcept
{
    if (reviews < kMinFitReviews)
        return false;
    return !lastFittedOn || reviews * 5 >= *lastFittedOn * 6;
}

std::size_t CountReviews(const TReviewLog &questions) noexcept
{
    std::size_t count = 0;
    for (const TQuestionReviews &entry : questions)
        count += entry.Reviews.size();
    return count;
}

void ClampWeights(TFsrsWeights &w) noexcept
{
    // One relearning step: the ceiling of w17 and w18 is 2; no short-term memory: w19 from 0.
    constexpr std::array<std::pair<double, double>, 21> bounds {{{kMinStability, kMaxInitialStability},
                                                                 {kMinStability, kMaxInitialStability},
                                                                 {kMinStability, kMaxInitialStability},
                                                                 {kMinStability, kMaxInitialStability},
                                                                 {kMinDifficulty, kMaxDifficulty},
                                                                 {0.001, 4.0},
                                                                 {0.001, 4.0},
                                                                 {0.001, 0.75},
                                                                 {0.0, 4.5},
                                                                 {0.0, 0.8},
                                                                 {0.001, 3.5},
                                                                 {0.001, 5.0},
                                                                 {0.001, 0.25},
                                                                 {0.001, 0.9},
                                                                 {0.0, 4.0},
                                                                 {0.0, 1.0},
                                                                 {1.0, 6.0},
                                                                 {0.0, 2.0},
                                                                 {0.0, 2.0},
                                                                 {0.0, 0.8},
                                                                 {0.1, 0.8}}};
    for (std::size_t i = 0; i < w.size(); ++i)
        w[i] = std::clamp(w[i], bounds[i].first, bounds[i].second);
}

TFitResult FitFsrs(const TReviewLog &questions, const TFitOptions &options, std::stop_token stop)
{
    TFitResult result;
    result.Reviews = CountReviews(questions);
    std::size_t predictions = 0;
    std::size_t rightCount = 0;
    std::size_t longer = 0;
    for (const TQuestionReviews &entry : questions) {
        const std::vector<TLoggedReview> &question = entry.Reviews;
        for (std::size_t i = 1; i < question.size(); ++i) {
            ++predictions;
            rightCount += Right(question[i]) ? 1 : 0;
        }
        longer += question.size() > 2 ? 1 : 0;
    }
    if (result.Reviews < options.MinReviews || predictions < 8) {
        result.LogLoss = MeanLoss(result.Weights, questions, options.GuessTerm);
        return result;
    }
    const double averageRecall = static_cast<double>(rightCount) / static_cast<double>(predictions);
    const std::optional<TInitial> initial = InitialStabilities(questions, averageRecall, options.GuessTerm);
    if (!initial) {
        result.LogLoss = MeanLoss(result.Weights, questions, options.GuessTerm);
        return result;
    }
    TFsrsWeights start = DefaultFsrsWeights();
    std::copy(initial->Stabilities.begin(), initial->Stabilities.end(), start.begin());
    if (longer == 0 || predictions < 64) {
        result.Outcome = TFitOutcome::InitialOnly;
        result.Weights = start;
        result.LogLoss = MeanLoss(start, questions, options.GuessTerm);
        return result;
    }
    start[17] = start[18] = start[19] = 0;

    const std::vector<std::vector<double>> recency = RecencyWeights(questions);
    const std::vector<TBatch> batches = options.Batches == TFitBatches::ByQuestion
                                            ? BatchesByQuestion(questions, options.BatchSize)
                                            : BatchesByLength(questions, options.BatchSize);
    std::size_t trained = 0;
    for (const TBatch &batch : batches)
        trained += batch.Predictions;

    const double steps =
        static_cast<double>((trained / options.BatchSize + 1) * static_cast<std::size_t>(options.Epochs));
    TCosineRate rate(steps, options.LearningRate);
    TAdam adam;
    TFsrsWeights weights = start;
    std::mt19937_64 random(options.Seed);
    std::vector<std::size_t> batchOrder(batches.size());
    for (int epoch = 0; epoch < options.Epochs; ++epoch) {
        std::iota(batchOrder.begin(), batchOrder.end(), 0);
        std::shuffle(batchOrder.begin(), batchOrder.end(), random);
        for (const std::size_t b : batchOrder) {
            if (stop.stop_requested()) {
                result.Outcome = TFitOutcome::Stopped;
                return result;
            }
            const TBatch &batch = batches[b];
            const TWeightsOf<TDual> w = Seeded(weights);
            std::array<double, kGradients> gradient {};
            for (const TColumn &column : batch.Columns) {
                const std::vector<TLoggedReview> &question = questions[column.Question].Reviews;
                const std::vector<double> &weightOf = recency[column.Question];
                PassQuestion<TDual>(
                    w, question, options.GuessTerm,
                    [&](std::size_t i, const TDual &success) {
                        if (i < column.From)
                            return;
                        const TDual loss = CrossEntropy(success, Right(question[i]));
                        for (std::size_t g = 0; g < kGradients; ++g)
                            gradient[g] += loss.D[g] * weightOf[i];
                    },
                    column.To);
            }
            // The pull towards the start, in the share of this batch in all the predictions.
            const double scale = options.Gamma * static_cast<double>(batch.Predictions) / static_cast<double>(trained);
            for (std::size_t g = 0; g < kGradients; ++g) {
                const std::size_t i = kTrained[g];
                gradient[g] += 2 * (weights[i] - start[i]) / (kSpread[i] * kSpread[i]) * scale;
            }
            adam.Step(weights, gradient, rate.Next());
            ClampWeights(weights);
        }
    }
    std::array<std::optional<double>, 5> first;
    for (std::size_t rating = 1; rating <= 4; ++rating)
        if (initial->Counts[rating] > 0)
            first[rating] = weights[rating - 1];
    const std::array<double, 4> smoothed = SmoothAndFill(first, initial->Counts);
    std::copy(smoothed.begin(), smoothed.end(), weights.begin());
    result.Outcome = TFitOutcome::Fitted;
    result.Weights = weights;
    result.LogLoss = MeanLoss(weights, questions, options.GuessTerm);
    return result;
}

TPredictionMetrics EvaluateFsrs(const TFsrsWeights &weights, const TReviewLog &questions, bool guessTerm,
                                std::int64_t fromDay, bool recencyWeights)
{
    struct TBin
    {
        double Predicted = 0;
        double Actual = 0;
        double Count = 0;
        double Weight = 0;
    };
    const auto bin = [](double x, double base, double scale) {
        return std::round(scale * std::pow(base, std::floor(std::log(x) / std::log(base))));
    };
    std::vector<std::vector<double>> recency;
    if (recencyWeights)
        recency = RecencyWeights(questions);
    std::map<std::array<double, 3>, TBin> bins;
    double loss = 0;
    double weightSum = 0;
    TPredictionMetrics metrics;
    for (std::size_t q = 0; q < questions.size(); ++q) {
        const std::vector<TLoggedReview> &question = questions[q].Reviews;
        int lapses = 0;
        PassQuestion<double>(weights, question, guessTerm, [&](std::size_t i, double success) {
            const TLoggedReview &review = question[i];
            if (review.Day >= fromDay) {
                const double weight = recencyWeights ? recency[q][i] : 1.0;
                const bool right = Right(review);
                loss += CrossEntropy(success, right) * weight;
                weightSum += weight;
                ++metrics.Predictions;
                const double elapsed = static_cast<double>(review.Day - question[i - 1].Day);
                const std::array<double, 3> key {bin(elapsed, 3.62, 248), bin(static_cast<double>(i) + 1, 1.89, 1.99),
                                                 lapses == 0 ? 0 : bin(lapses, 1.73, 1.65)};
                TBin &at = bins[key];
                at.Predicted += success;
                at.Actual += right ? 1 : 0;
                at.Count += 1;
                at.Weight += weight;
            }
            lapses += review.Rating == TFsrsRating::Again ? 1 : 0;
        });
    }
    if (metrics.Predictions == 0)
        return metrics;
    metrics.LogLoss = loss / weightSum;
    double squares = 0;
    double binWeights = 0;
    for (const auto &[key, at] : bins) {
        const double gap = at.Predicted / at.Count - at.Actual / at.Count;
        squares += gap * gap * at.Weight;
        binWeights += at.Weight;
    }
    metrics.RmseBins = std::sqrt(squares / binWeights);
    return metrics;
}

std::int64_t HoldOutDay(const TReviewLog &questions, double heldOut)
{
    std::vector<std::int64_t> days;
    for (const TQuestionReviews &entry : questions)
        for (std::size_t i = 1; i < entry.Reviews.size(); ++i)
            days.push_back(entry.Reviews[i].Day);
    if (days.empty())
        return std::numeric_limits<std::int64_t>::max();
    std::sort(days.begin(), days.end());
    const auto at = static_cast<std::size_t>(static_cast<double>(days.size()) * (1 - heldOut));
    return days[std::min(at, days.size() - 1)];
}

TReviewLog ReviewsBefore(const TReviewLog &questions, std::int64_t day)
{
    TReviewLog before;
    before.reserve(questions.size());
    for (const TQuestionReviews &entry : questions) {
        TQuestionReviews kept {entry.Key, {}};
        for (const TLoggedReview &review : entry.Reviews)
            if (review.Day < day)
                kept.Reviews.push_back(review);
        if (!kept.Reviews.empty())
            before.push_back(std::move(kept));
    }
    return before;
}

} // namespace quenlark
