// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/QuestionPresenter.h"

#include "content/LessonState.h"
#include "content/QuestionDisplay.h"
#include "content/QuestionTable.h"
#include "runtime/Random.h"

#include <algorithm>
#include <string>

namespace quenlark {

namespace {

constexpr int kSlotCount = kAnswerSlots;

/// A new order of the five slots: position k gets the text that slot p[k] held. Every
/// position is drawn from 0 .. 5 and drawn again while it is 0 or already taken, so each of
/// the 120 orders is equally likely.
std::array<int, kSlotCount> DrawOrder(RandomSource &random)
{
    std::array<int, kSlotCount> order {};
    std::array<bool, kSlotCount + 1> taken {};
    taken[0] = true;
    for (int &position : order) {
        int drawn;
        do {
            drawn = random.RandomBelow(kSlotCount + 1);
        } while (drawn < 0 || drawn > kSlotCount || taken[static_cast<std::size_t>(drawn)]);
        taken[static_cast<std::size_t>(drawn)] = true;
        position = drawn;
    }
    return order;
}

std::string QuestionAreaText(std::string_view question, char lineBreak)
{
    std::string text(question);
    std::replace(text.begin(), text.end(), lineBreak, '\r');
    text += "\r\n";
    return text;
}

} // namespace

void rgen(std::int32_t index, TQuestionTable &questions, TLessonState &state, RandomSource &random,
          TQuestionDisplay &display)
{
    const TQuestionRecord record = questions[index];

    // Shuffle: new slot k takes the answer of old slot order[k] - 1.
    const std::array<int, kSlotCount> order = DrawOrder(random);

    // Compaction: the answers move to the front in their new order, the "#" slots after them.
    TAnswerOrder moved {};
    std::size_t front = 0;
    for (const bool blank : {false, true}) {
        for (const int drawn : order) {
            const auto from = static_cast<std::size_t>(drawn - 1);
            if ((record.Answers[from] == kBlankSlot) == blank)
                moved[front++] = static_cast<std::uint8_t>(from);
        }
    }
    std::array<std::string_view, kSlotCount> answers {};
    for (std::size_t k = 0; k < answers.size(); ++k)
        answers[k] = record.Answers[moved[k]];

    // Slots behind the answers hold "#" and lose their buttons. A record with fewer than
    // two answers is no valid question, but it still shows each answer exactly once.
    const int answerCount = kSlotCount - std::min<int>(record.BlankCount, kSlotCount);
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        if (slot > answerCount)
            answers[static_cast<std::size_t>(slot - 1)] = kBlankSlot;
        display.SetAnswerButtonVisible(slot, slot <= answerCount);
    }
    questions.ReorderAnswers(index, moved);

    display.SetQuestionText(QuestionAreaText(record.QuestionText, record.LineBreak));

    for (int slot = 1; slot <= kSlotCount; ++slot)
        display.SetAnswerStyle(slot, AnswerStyle::Bold);

    // The marked answer. A question without one has no right slot, so no click is judged
    // against another question's answer.
    state.CorrectSlot = 0;
    std::array<std::string_view, kSlotCount> shown {};
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        std::string_view text = answers[static_cast<std::size_t>(slot - 1)];
        if (IsMarkedAnswer(text)) {
            text.remove_prefix(1);
            state.CorrectSlot = slot;
        }
        shown[static_cast<std::size_t>(slot - 1)] = text;
    }

    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const bool blank = answers[static_cast<std::size_t>(slot - 1)] == kBlankSlot;
        display.SetAnswerText(slot, blank ? std::string_view {} : shown[static_cast<std::size_t>(slot - 1)]);
    }

    state.CurrentIndex = index;
}

} // namespace quenlark
