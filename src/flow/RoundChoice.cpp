// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/RoundChoice.h"

#include "flow/OrderModes.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace quenlark {

namespace {

/// A fresh random order of questions: each place, from the last, takes one of the questions
/// not yet placed, so every order is equally likely.
void Shuffle(std::vector<std::int32_t> &questions, RandomSource &random)
{
    for (std::size_t left = questions.size(); left > 1; --left) {
        const auto drawn = static_cast<std::size_t>(random.RandomBelow(static_cast<std::int32_t>(left)));
        std::swap(questions[left - 1], questions[std::min(drawn, left - 1)]);
    }
}

/// The questions 0 to count - 1 in order.
std::vector<std::int32_t> InOrder(std::size_t count)
{
    std::vector<std::int32_t> questions(count);
    std::iota(questions.begin(), questions.end(), 0);
    return questions;
}

} // namespace

TRoundChoice MistakesRound(const TLessonMemory &memory, RandomSource &random)
{
    TRoundChoice choice {memory.LastMissed(), memory.LastRound() + 1, kMistakesOrder};
    Shuffle(choice.Questions, random);
    return choice;
}

TRoundChoice HardestRound(const std::vector<TMissedQuestion> &hardest, RandomSource &random)
{
    TRoundChoice choice {{}, 1, kHardestOrder};
    for (const TMissedQuestion &missed : hardest)
        choice.Questions.push_back(missed.QuestionIndex);
    Shuffle(choice.Questions, random);
    return choice;
}

TRoundChoice TryRound(std::int32_t count)
{
    return {InOrder(static_cast<std::size_t>(std::max<std::int32_t>(count, 0))), 1, kTryOrder};
}

TRoundChoice ReviewRound(std::size_t count)
{
    return {InOrder(count), 1, kReviewOrder};
}

} // namespace quenlark
