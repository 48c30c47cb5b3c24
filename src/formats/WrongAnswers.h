// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/AnswerKey.h"
#include "formats/WordList.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark {

/// A question made of an entry of a word list: its answers in the order it shows them.
struct TWordQuestion
{
    /// The entry it was made of, counted from 0.
    std::size_t Entry = 0;
    /// It asks the entry's answer, and its prompt is right.
    bool Backward = false;
    std::string Question;
    /// The right answer and its wrong answers; only the right one when the list holds no wrong
    /// answer for it.
    std::vector<std::string> Answers;
    std::size_t Right = 0;

    friend bool operator==(const TWordQuestion &, const TWordQuestion &) = default;
};

/// Makes each entry a question whose right answer is its other side (both ways, the forward
/// question first, for TWordDirection::Both) and hands them to question in the order of the
/// entries. The wrong answers come from the other entries' same side (of entries that are no
/// whole question, see OwnChoicesOnly), after the entry's own choices: never one that is the right answer or another
/// wrong answer once NormalizedAnswer says so, never an answer of an entry with the same prompt (a synonym), none that
/// a lesson reads as a mark ("@..." or "#"). They are the ones closest to the right answer (same script, same kind,
/// similar length, a shared beginning or ending), drawn from a bounded sample, with seed breaking ties: the same
/// entries and seed make the same questions. A question has answers answers (2 to 5) whenever the list holds that many
/// fitting ones. Time grows as n log n.
void MakeQuestions(std::span<const TWordEntry> entries, TWordDirection direction, int answers, std::uint64_t seed,
                   const std::function<void(TWordQuestion &&)> &question);

/// A question of MakeQuestionViews: TWordQuestion, its texts views into the entries.
struct TWordQuestionView
{
    std::size_t Entry = 0;
    bool Backward = false;
    std::string_view Question;
    /// The first Count are the answers.
    std::array<std::string_view, kMaxWordAnswers> Answers {};
    std::size_t Count = 0;
    std::size_t Right = 0;
};

/// MakeQuestions without a copy of a text: the views are into entries, valid while they are.
void MakeQuestionViews(std::span<const TWordEntry> entries, TWordDirection direction, int answers, std::uint64_t seed,
                       const std::function<void(const TWordQuestionView &)> &question);

/// MakeQuestions into a vector.
std::vector<TWordQuestion> MakeQuestions(std::span<const TWordEntry> entries, TWordDirection direction, int answers,
                                         std::uint64_t seed);

} // namespace quenlark
