// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A learner whose memory is known: a seeded simulation that the tests and the benchmarks schedule
// by the trainer's rule, to see what the learner truly recalls when a question falls due.

#include "history/Fsrs.h"
#include "history/History.h"

#include <cstdint>
#include <random>
#include <vector>

namespace quenlark::test {

/// What the simulated learner and the trainer are.
struct TLearnerSetup
{
    /// The learner's true memory: FSRS-6 with these parameters, moved by what the learner truly
    /// did (Good when recalled, Again when not).
    TFsrsParameters Memory;
    /// How the trainer schedules, from what it sees: a right first click, recalled or guessed.
    TScheduleRule Rule;
    /// The answers each question shows (2 to 5); 0 draws each question's from 2 to 5.
    std::int32_t Answers = 4;
    /// Whether a learner who does not recall guesses among the answers (right one time in k);
    /// without it, a right click is recall.
    bool Guessing = true;
    /// Whether the trainer is told how many answers each question showed (else it sees none,
    /// as for the answers recorded before the number was kept).
    bool AnswersKnown = true;
    std::int32_t Questions = 3000;
    std::int32_t Days = 365;
    /// The chance that a question is known when first met.
    double FirstRecall = 0.6;
    std::uint64_t Seed = 1;
};

/// One first-of-the-day review as the trainer saw it, with what the learner truly recalled.
struct TSimulatedReview
{
    std::int64_t Day = 0;
    TFsrsRating Rating = TFsrsRating::Good;
    std::int32_t Answers = 0;
    /// The learner's true chance of recall at that review (1 at the first meeting of one known).
    double TrueRecall = 0;
    bool Recalled = false;
};

/// What came of a simulated year.
struct TLearnerOutcome
{
    /// Reviews after each question's first meeting, all due when reviewed.
    std::int64_t Reviews = 0;
    /// The mean true chance of recall at those reviews, and the share truly recalled.
    double TrueRecall = 0;
    double Recalled = 0;
    /// The share of those reviews right at the first click: what the progress chart shows.
    double FirstTry = 0;
    /// Each question's reviews, its first meeting first, in the history's review log's shape.
    std::vector<std::vector<TSimulatedReview>> Log;
};

/// The log as THistory::ReviewLog gives it, for a fit.
inline std::vector<TQuestionReviews> ReviewLogOf(const TLearnerOutcome &outcome)
{
    std::vector<TQuestionReviews> log;
    log.reserve(outcome.Log.size());
    for (std::size_t q = 0; q < outcome.Log.size(); ++q) {
        TQuestionReviews &question = log.emplace_back();
        question.Key = "q" + std::to_string(q);
        for (const TSimulatedReview &review : outcome.Log[q])
            question.Reviews.push_back({review.Day, review.Rating, review.Answers});
    }
    return log;
}

/// Simulates the learner for setup.Days, new questions met evenly over the first two thirds of
/// them, every question reviewed on the day the trainer's rule makes it due.
inline TLearnerOutcome SimulateLearner(const TLearnerSetup &setup)
{
    std::mt19937_64 random(setup.Seed);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    const TFsrs trainer(setup.Rule);
    const TFsrs memory(TScheduleRule {.Parameters = setup.Memory, .DesiredRetention = 0.9, .GuessTerm = false});

    struct TQuestion
    {
        std::int32_t Answers = 0;
        std::int64_t FirstDay = 0;
        TFsrsState Seen;
        TFsrsState True;
        std::int64_t LastDay = 0;
        std::int64_t DueDay = 0;
    };
    std::vector<TQuestion> questions(static_cast<std::size_t>(setup.Questions));
    const std::int64_t meetingDays = std::max<std::int64_t>(1, setup.Days * 2 / 3);
    for (std::size_t q = 0; q < questions.size(); ++q) {
        questions[q].Answers = setup.Answers > 0 ? setup.Answers : static_cast<std::int32_t>(2 + random() % 4);
        questions[q].FirstDay = static_cast<std::int64_t>(q) * meetingDays / setup.Questions;
    }

    TLearnerOutcome outcome;
    outcome.Log.resize(questions.size());
    double trueRecall = 0;
    std::int64_t recalled = 0;
    std::int64_t firstTry = 0;
    for (std::size_t q = 0; q < questions.size(); ++q) {
        TQuestion &question = questions[q];
        const std::int32_t seenAnswers = setup.AnswersKnown ? question.Answers : 0;
        for (std::int64_t day = question.FirstDay; day < setup.Days; day = question.DueDay) {
            const bool first = day == question.FirstDay;
            const double recall =
                first ? setup.FirstRecall
                      : memory.Retrievability(question.True.Stability, static_cast<double>(day - question.LastDay));
            const bool knew = chance(random) < recall;
            const bool guessed = !knew && setup.Guessing && chance(random) < 1.0 / question.Answers;
            const TFsrsRating seen = knew || guessed ? TFsrsRating::Good : TFsrsRating::Again;
            const TFsrsRating truth = knew ? TFsrsRating::Good : TFsrsRating::Again;
            if (first) {
                question.Seen = trainer.First(seen, seenAnswers);
                question.True = memory.First(truth, 0);
            } else {
                question.Seen = trainer.Next(question.Seen, day - question.LastDay, seen, seenAnswers);
                question.True = memory.Next(question.True, day - question.LastDay, truth, 0);
                trueRecall += recall;
                recalled += knew ? 1 : 0;
                firstTry += seen == TFsrsRating::Good ? 1 : 0;
                ++outcome.Reviews;
            }
            outcome.Log[q].push_back({day, seen, seenAnswers, recall, knew});
            question.LastDay = day;
            question.DueDay = day + question.Seen.IntervalDays;
        }
    }
    if (outcome.Reviews > 0) {
        const auto reviews = static_cast<double>(outcome.Reviews);
        outcome.TrueRecall = trueRecall / reviews;
        outcome.Recalled = static_cast<double>(recalled) / reviews;
        outcome.FirstTry = static_cast<double>(firstTry) / reviews;
    }
    return outcome;
}

} // namespace quenlark::test
