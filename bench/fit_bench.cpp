// SPDX-License-Identifier: GPL-3.0-or-later
// Fitting FSRS-6's parameters to 1,000,000 answers of 10,000 questions (100 first-of-the-day
// reviews each, answered by a learner whose memory is FSRS-6 with the default parameters and who
// guesses among 2 to 5 answers), on the thread that runs it; and the schedule replayed over that
// log with the defaults and with the fitted parameters. With --write-log PATH it writes the log for
// tools/fsrs/fit-reference.mjs (one question a line, day:rating) and ends: fsrs-rs's time on the
// same log comes from there.
#include "history/FsrsFit.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>

using namespace quenlark;

namespace {

TReviewLog MakeLog(int questions, int reviews)
{
    std::mt19937_64 random(20270102);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    const TFsrs memory(TScheduleRule {.GuessTerm = false});
    const TFsrs schedule {};
    TReviewLog log(static_cast<std::size_t>(questions));
    for (int q = 0; q < questions; ++q) {
        TQuestionReviews &question = log[static_cast<std::size_t>(q)];
        question.Key = std::to_string(q);
        const auto answers = static_cast<std::int32_t>(2 + random() % 4);
        std::int64_t day = q % 100;
        TFsrsState truth;
        TFsrsState seen;
        for (int r = 0; r < reviews; ++r) {
            const double recall =
                r == 0 ? 0.6 : memory.Retrievability(truth.Stability, double(day - question.Reviews.back().Day));
            const bool knew = chance(random) < recall;
            const bool right = knew || chance(random) < 1.0 / answers;
            const TFsrsRating rating = right ? TFsrsRating::Good : TFsrsRating::Again;
            const TFsrsRating truly = knew ? TFsrsRating::Good : TFsrsRating::Again;
            if (r == 0) {
                truth = memory.First(truly, 0);
                seen = schedule.First(rating, answers);
            } else {
                const std::int64_t elapsed = day - question.Reviews.back().Day;
                truth = memory.Next(truth, elapsed, truly, 0);
                seen = schedule.Next(seen, elapsed, rating, answers);
            }
            question.Reviews.push_back({day, rating, answers});
            // Reviewed when due, a few days late at most, never more than a year apart: a
            // hundred reviews a question stay within a few decades.
            day += std::min<std::int64_t>(seen.IntervalDays, 365) + static_cast<std::int64_t>(random() % 3);
        }
    }
    return log;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// The schedule replayed over the log: each question's state and due day, as the history does.
double Replay(const TReviewLog &log, const TScheduleRule &rule, std::int64_t &dueSum)
{
    const auto start = std::chrono::steady_clock::now();
    const TFsrs schedule(rule);
    dueSum = 0;
    for (const TQuestionReviews &question : log) {
        TFsrsState state = schedule.First(question.Reviews.front().Rating, question.Reviews.front().Answers);
        for (std::size_t i = 1; i < question.Reviews.size(); ++i) {
            const TLoggedReview &review = question.Reviews[i];
            state = schedule.Next(state, review.Day - question.Reviews[i - 1].Day, review.Rating, review.Answers);
        }
        dueSum += question.Reviews.back().Day + state.IntervalDays;
    }
    return Seconds(start);
}

} // namespace

int main(int argc, char **argv)
{
    const TReviewLog log = MakeLog(10'000, 100);
    if (argc == 3 && std::strcmp(argv[1], "--write-log") == 0) {
        std::ofstream out(argv[2]);
        for (const TQuestionReviews &question : log) {
            for (std::size_t i = 0; i < question.Reviews.size(); ++i)
                out << (i == 0 ? "" : " ") << question.Reviews[i].Day << ':'
                    << static_cast<int>(question.Reviews[i].Rating);
            out << '\n';
        }
        return out ? 0 : 1;
    }
    std::printf("| What | seconds | figures |\n|---|---|---|\n");
    for (const bool guessTerm : {false, true}) {
        TFitOptions options;
        options.GuessTerm = guessTerm;
        const auto start = std::chrono::steady_clock::now();
        const TFitResult fit = FitFsrs(log, options);
        const double seconds = Seconds(start);
        std::printf("| FitFsrs, %s, %zu reviews | %.3f | log loss %.4f |\n",
                    guessTerm ? "guess term" : "no guess term (as fsrs-rs)", fit.Reviews, seconds, fit.LogLoss);
        if (!guessTerm)
            continue;
        std::int64_t dueDefaults = 0;
        std::int64_t dueFitted = 0;
        double defaults = 1e9;
        double fitted = 1e9;
        const TScheduleRule fittedRule {.Parameters = {fit.Weights, true}};
        for (int run = 0; run < 5; ++run) {
            defaults = std::min(defaults, Replay(log, TScheduleRule {}, dueDefaults));
            fitted = std::min(fitted, Replay(log, fittedRule, dueFitted));
        }
        std::printf("| replay, default parameters (best of 5) | %.4f | due days summed %lld |\n", defaults,
                    static_cast<long long>(dueDefaults));
        std::printf("| replay, fitted parameters (best of 5) | %.4f | ratio %.3f |\n", fitted, fitted / defaults);
    }
    return 0;
}
