// SPDX-License-Identifier: GPL-3.0-or-later
// The wrong answers of a word list's questions. Every answer of a side (the entries' answers, or
// their prompts) is known by its key (NormalizedAnswer); the keys are sorted three ways, by their
// beginning, by their ending and by their length (each within its script), and a question's
// candidates are the keys beside its right answer's in each order: close ones, found without
// comparing every answer with every other.
#include "formats/WrongAnswers.h"

#include "content/LessonFormat.h"
#include "formats/AnswerSide.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace quenlark {

using wrong::CanBeWrongAnswer;
using wrong::Mix;
using wrong::TAnswerSide;

void MakeQuestionViews(std::span<const TWordEntry> entries, TWordDirection direction, int answers, std::uint64_t seed,
                       const std::function<void(const TWordQuestionView &)> &question)
{
    const std::size_t shown = static_cast<std::size_t>(std::clamp(answers, kMinWordAnswers, kMaxWordAnswers));
    // The keys of each side, each entry's key, and the kinds counted from 1.
    const bool forward = direction != TWordDirection::Backward;
    const bool backward = direction != TWordDirection::Forward;
    // The keys of each side and each entry's key. A side whose texts are never answers only
    // groups its entries, by a digest of their keys: two keys of one digest would count as
    // synonyms, which only leaves a wrong answer out.
    std::string buffer;
    const auto keysOf = [&](bool prompts, bool keep, std::vector<std::string> &keys,
                            std::vector<std::uint32_t> &keyOf) {
        std::size_t slots = 16;
        while (slots < 2 * entries.size())
            slots *= 2;
        std::vector<std::uint32_t> table(slots, 0xFFFFFFFF);
        std::vector<std::uint64_t> digests;
        keyOf.resize(entries.size());
        for (std::size_t e = 0; e < entries.size(); ++e) {
            NormalizeAnswer(prompts ? entries[e].Prompt : entries[e].Answer, buffer);
            TByteDigest digest;
            digest.Feed(buffer);
            const std::uint64_t value = Mix(digest.Value());
            std::size_t slot = value & (slots - 1);
            for (;; slot = (slot + 1) & (slots - 1)) {
                const std::uint32_t key = table[slot];
                if (key == 0xFFFFFFFF) {
                    table[slot] = keyOf[e] = static_cast<std::uint32_t>(digests.size());
                    digests.push_back(value);
                    if (keep)
                        keys.push_back(buffer);
                    break;
                }
                if (digests[key] == value && (!keep || keys[key] == buffer)) {
                    keyOf[e] = key;
                    break;
                }
            }
        }
    };
    std::vector<std::string> promptKeys;
    std::vector<std::string> answerKeys;
    std::vector<std::uint32_t> promptOf;
    std::vector<std::uint32_t> answerOf;
    keysOf(true, backward, promptKeys, promptOf);
    keysOf(false, forward, answerKeys, answerOf);
    std::vector<std::uint32_t> kinds(entries.size());
    {
        std::unordered_map<std::string_view, std::uint32_t> kindIndex;
        for (std::size_t e = 0; e < entries.size(); ++e) {
            if (!entries[e].Kind.empty())
                kinds[e] = kindIndex.try_emplace(entries[e].Kind, kindIndex.size() + 1).first->second;
        }
    }
    std::optional<TAnswerSide> answerSide;
    std::optional<TAnswerSide> promptSide;
    // A side's groups are the keys of the other side: its synonyms are the answers that share one.
    if (forward)
        answerSide.emplace(entries, false, promptOf, kinds, std::move(answerKeys), answerOf);
    if (backward)
        promptSide.emplace(entries, true, answerOf, kinds, std::move(promptKeys), promptOf);

    std::vector<std::uint32_t> ruledOut;
    std::vector<std::string_view> chosen;
    std::uint64_t number = 0;
    // The questions wait a little before they are handed on, while their texts, which lie
    // anywhere, are fetched.
    constexpr std::size_t kWaiting = 8;
    std::array<TWordQuestionView, kWaiting> waiting;
    std::size_t first = 0;
    std::size_t held = 0;
    const auto emit = [&](const TWordQuestionView &made) {
        for (std::size_t k = 0; k < made.Count; ++k)
            __builtin_prefetch(made.Answers[k].data());
        if (held == kWaiting) {
            question(waiting[first]);
            waiting[first] = made;
            first = (first + 1) % kWaiting;
        } else {
            waiting[(first + held++) % kWaiting] = made;
        }
    };
    const auto ask = [&](std::size_t e, bool back) {
        const TWordEntry &entry = entries[e];
        const TAnswerSide &side = back ? *promptSide : *answerSide;
        const std::uint64_t questionSeed = Mix(seed ^ Mix(++number));
        TWordQuestionView made;
        made.Entry = e;
        made.Backward = back;
        made.Question = back ? entry.Answer : entry.Prompt;
        const std::string &right = back ? entry.Prompt : entry.Answer;
        const auto add = [&made](std::string_view text) {
            if (made.Count < made.Answers.size())
                made.Answers[made.Count++] = text;
        };
        if (entry.OwnChoicesOnly) {
            add(right);
            for (const std::string &choice : entry.Choices) {
                if (!choice.empty())
                    add(choice);
            }
            return emit(made);
        }
        // The entry's own choices first, none like the right answer or another; the right answer
        // then takes its place among the wrong ones.
        ruledOut.clear();
        if (!entry.Choices.empty()) {
            std::vector<std::string> ownKeys {NormalizedAnswer(right)};
            for (const std::string &choice : entry.Choices) {
                std::string key = NormalizedAnswer(choice);
                if (made.Count + 1 >= shown || !CanBeWrongAnswer(choice)
                    || std::find(ownKeys.begin(), ownKeys.end(), key) != ownKeys.end())
                    continue;
                ownKeys.push_back(std::move(key));
                add(choice);
            }
            for (const std::string &key : ownKeys) {
                if (const auto found = side.Find(key))
                    ruledOut.push_back(*found);
            }
        }
        side.Choose(e, shown - 1 - made.Count, questionSeed, ruledOut, chosen);
        for (const std::string_view text : chosen)
            add(text);
        const std::size_t place = made.Count == 0 ? 0 : Mix(questionSeed) % (made.Count + 1);
        for (std::size_t k = made.Count; k > place; --k)
            made.Answers[k] = made.Answers[k - 1];
        made.Answers[place] = right;
        ++made.Count;
        made.Right = place;
        emit(made);
    };
    // What a question looks up lies far apart in memory: it is fetched while earlier questions
    // are made.
    constexpr std::size_t kFar = 16;
    constexpr std::size_t kNear = 8;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        for (const std::optional<TAnswerSide> *side : {&answerSide, &promptSide}) {
            if (*side && e + kFar < entries.size())
                (*side)->FetchPositions(e + kFar);
            if (*side && e + kNear < entries.size())
                (*side)->FetchNeighbours(e + kNear);
        }
        if (forward || entries[e].OwnChoicesOnly)
            ask(e, false);
        if (backward && !entries[e].OwnChoicesOnly)
            ask(e, true);
    }
    for (; held > 0; --held, first = (first + 1) % kWaiting)
        question(waiting[first]);
}

void MakeQuestions(std::span<const TWordEntry> entries, TWordDirection direction, int answers, std::uint64_t seed,
                   const std::function<void(TWordQuestion &&)> &question)
{
    MakeQuestionViews(entries, direction, answers, seed, [&](const TWordQuestionView &view) {
        TWordQuestion made;
        made.Entry = view.Entry;
        made.Backward = view.Backward;
        made.Question = view.Question;
        made.Answers.assign(view.Answers.begin(), view.Answers.begin() + static_cast<std::ptrdiff_t>(view.Count));
        made.Right = view.Right;
        question(std::move(made));
    });
}

std::vector<TWordQuestion> MakeQuestions(std::span<const TWordEntry> entries, TWordDirection direction, int answers,
                                         std::uint64_t seed)
{
    std::vector<TWordQuestion> questions;
    MakeQuestions(entries, direction, answers, seed,
                  [&](TWordQuestion &&question) { questions.push_back(std::move(question)); });
    return questions;
}

} // namespace quenlark
