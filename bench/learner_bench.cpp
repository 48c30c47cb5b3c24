// SPDX-License-Identifier: GPL-3.0-or-later
// What a simulated learner truly recalls when the schedule makes a question due: 3,000 questions
// over a year, true memory FSRS-6 with the default parameters, a learner who does not recall
// guessing among the answers. The guess-aware rule, plain FSRS-6 and a learner who never guesses
// side by side, with the reviews each takes and the time a simulated year takes.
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

TRun Run(std::int32_t answers, double retention, bool guessTerm, bool guessing, std::uint64_t seed)
{
    TLearnerSetup setup;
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
    std::printf("| R* | answers | true recall, guess-aware | plain FSRS-6 | never guessing | first click right "
                "(plain) | reviews guess-aware / plain | ms a year |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (const double retention : {0.8, 0.9, 0.97}) {
        for (const std::int32_t answers : {2, 3, 4, 5, 0}) {
            double aware = 0, plain = 0, honest = 0, firstTry = 0, ms = 0;
            double awareReviews = 0, plainReviews = 0;
            for (int seed = 1; seed <= seeds; ++seed) {
                const TRun a = Run(answers, retention, true, true, static_cast<std::uint64_t>(seed));
                const TRun p = Run(answers, retention, false, true, static_cast<std::uint64_t>(seed));
                const TRun h = Run(answers, retention, false, false, static_cast<std::uint64_t>(seed));
                aware += a.Outcome.TrueRecall;
                plain += p.Outcome.TrueRecall;
                honest += h.Outcome.TrueRecall;
                firstTry += p.Outcome.FirstTry;
                awareReviews += static_cast<double>(a.Outcome.Reviews);
                plainReviews += static_cast<double>(p.Outcome.Reviews);
                ms += a.Milliseconds;
            }
            const double n = seeds;
            char name[16];
            std::snprintf(name, sizeof name, answers > 0 ? "%d" : "2 to 5", answers);
            std::printf("| %.2f | %s | %.1f %% | %.1f %% | %.1f %% | %.1f %% | %.0f / %.0f (+%.0f %%) | %.1f |\n",
                        retention, name, 100 * aware / n, 100 * plain / n, 100 * honest / n, 100 * firstTry / n,
                        awareReviews / n, plainReviews / n, 100 * (awareReviews / plainReviews - 1), ms / n);
        }
    }
    return 0;
}
