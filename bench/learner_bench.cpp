// SPDX-License-Identifier: GPL-3.0-or-later
// What a simulated learner truly recalls when the schedule makes a question due: 3,000 questions
// over a year, true memory FSRS-6 with the default parameters, a learner who does not recall
// guessing among the answers. The guess-aware rule, plain FSRS-6 and a learner who never guesses
// side by side, with the reviews each takes and the time a simulated year takes; then, seed by
// seed, a year fitted with the guess term and a new year scheduled with the fit.
#include "history/FsrsFit.h"
#include "support/SimulatedLearner.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace quenlark;
using namespace quenlark::test;

namespace {

struct TRun
{
    TLearnerOutcome Outcome;
    double Milliseconds = 0;
};

TRun Run(std::int32_t answers, double retention, bool guessTerm, bool guessing, std::uint64_t seed,
         bool trueParameters = false)
{
    TLearnerSetup setup;
    // The learner's own parameters, whose recall is true recall: days chosen by true recall.
    setup.Rule.Parameters.FittedWithGuess = trueParameters;
    setup.Answers = answers;
    setup.Rule.DesiredRetention = retention;
    setup.Rule.GuessTerm = guessTerm;
    setup.Guessing = guessing;
    setup.Seed = seed;
    const auto start = std::chrono::steady_clock::now();
    TRun run;
    run.Outcome = SimulateLearner(setup);
    run.Milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    // --seeds N: the mean over seeds 1 to N (5 unless told).
    int seeds = 5;
    for (int k = 1; k + 1 < argc; ++k) {
        if (std::strcmp(argv[k], "--seeds") == 0)
            seeds = std::max(1, std::atoi(argv[k + 1]));
    }
    std::printf("| R* | answers | true recall, guess-aware | plain FSRS-6 | never guessing | never guessing, true "
                "parameters | first click right (plain) | reviews guess-aware / plain | ms a year |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    for (const double retention : {0.8, 0.9, 0.97}) {
        for (const std::int32_t answers : {2, 3, 4, 5, 0}) {
            double aware = 0, plain = 0, honest = 0, known = 0, firstTry = 0, ms = 0;
            double awareReviews = 0, plainReviews = 0;
            for (int seed = 1; seed <= seeds; ++seed) {
                const TRun a = Run(answers, retention, true, true, static_cast<std::uint64_t>(seed));
                const TRun p = Run(answers, retention, false, true, static_cast<std::uint64_t>(seed));
                const TRun h = Run(answers, retention, false, false, static_cast<std::uint64_t>(seed));
                const TRun k = Run(answers, retention, true, false, static_cast<std::uint64_t>(seed), true);
                aware += a.Outcome.TrueRecall;
                plain += p.Outcome.TrueRecall;
                honest += h.Outcome.TrueRecall;
                known += k.Outcome.TrueRecall;
                firstTry += p.Outcome.FirstTry;
                awareReviews += static_cast<double>(a.Outcome.Reviews);
                plainReviews += static_cast<double>(p.Outcome.Reviews);
                ms += a.Milliseconds;
            }
            const double n = seeds;
            char name[16];
            std::snprintf(name, sizeof name, answers > 0 ? "%d" : "2 to 5", answers);
            std::printf(
                "| %.2f | %s | %.1f %% | %.1f %% | %.1f %% | %.1f %% | %.1f %% | %.0f / %.0f (+%.0f %%) | %.1f |\n",
                retention, name, 100 * aware / n, 100 * plain / n, 100 * honest / n, 100 * known / n,
                100 * firstTry / n, awareReviews / n, plainReviews / n, 100 * (awareReviews / plainReviews - 1),
                ms / n);
        }
    }
    // The guess-aware fit: 2,000 questions of 2 to 5 answers, a year scheduled with the defaults'
    // guess-aware rule and fitted with the guess term, then a new year (the next seed) scheduled
    // with the fit at 0.9; as tst_fsrsfit's guessAwareFitMeetsTheTarget, seed pair by seed pair.
    std::printf("\n| seeds | true recall, guess-aware fit | RMSE bins | fitted without the guess term, plain FSRS-6 "
                "| never guessing, true parameters |\n|---|---|---|---|---|\n");
    for (int pair = 0; pair < 2 * seeds + 6; ++pair) {
        const auto fittedOn = static_cast<std::uint64_t>(7 + 2 * pair);
        TLearnerSetup setup;
        setup.Answers = 0;
        setup.Questions = 2000;
        setup.Seed = fittedOn;
        const TReviewLog log = ReviewLogOf(SimulateLearner(setup));
        const TFitResult aware = FitFsrs(log, TFitOptions {});
        TFitOptions plainOptions;
        plainOptions.GuessTerm = false;
        const TFitResult blind = FitFsrs(log, plainOptions);
        setup.Seed = fittedOn + 1;
        TLearnerSetup scheduled = setup;
        scheduled.Rule.Parameters = {aware.Weights, true};
        const TLearnerOutcome after = SimulateLearner(scheduled);
        const TPredictionMetrics calibration = EvaluateFsrs(aware.Weights, ReviewLogOf(after), true);
        TLearnerSetup plainYear = setup;
        plainYear.Rule.Parameters = {blind.Weights, false};
        plainYear.Rule.GuessTerm = false;
        TLearnerSetup known = setup;
        known.Guessing = false;
        known.Rule.Parameters.FittedWithGuess = true;
        std::printf("| %llu, %llu | %.2f %% | %.4f | %.2f %% | %.2f %% |\n", static_cast<unsigned long long>(fittedOn),
                    static_cast<unsigned long long>(fittedOn + 1), 100 * after.TrueRecall, calibration.RmseBins,
                    100 * SimulateLearner(plainYear).TrueRecall, 100 * SimulateLearner(known).TrueRecall);
    }
    return 0;
}
