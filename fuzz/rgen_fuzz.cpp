// SPDX-License-Identifier: GPL-3.0-or-later
// rgen on records read from the fuzzer's bytes, with the draws of the random source and the
// indices shown also taken from them: every showing must keep the record's answer texts,
// put the "#" slots last, show one button per answer and find the marked answer.

#include "FuzzSupport.h"

#include "content/LessonState.h"
#include "content/QuestionDisplay.h"
#include "content/QuestionPresenter.h"
#include "content/QuestionTable.h"
#include "runtime/Random.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace quenlark;

namespace {

constexpr int kSlots = 5;

/// Draws taken from the input while it lasts, then a plain cycle, so every shuffle ends.
class InputRandom final : public RandomSource
{
public:
    explicit InputRandom(std::vector<std::uint8_t> draws)
        : m_draws(std::move(draws))
    {}

    void Randomize() override {}
    std::int32_t RandomBelow(std::int32_t n) override
    {
        FUZZ_CHECK(n == 6);
        const unsigned value = m_next < m_draws.size() ? m_draws[m_next] : m_next;
        ++m_next;
        return static_cast<std::int32_t>(value % static_cast<unsigned>(n));
    }

private:
    std::vector<std::uint8_t> m_draws;
    std::size_t m_next = 0;
};

/// What rgen told the window, with every element marked unset before each showing.
class Screen final : public TQuestionDisplay
{
public:
    void Reset()
    {
        question = "<unset>";
        answers.fill("<unset>");
        styles.fill(0);
        visible.fill(-1);
    }

    void SetQuestionText(std::string_view text) override { question = text; }
    void SetAnswerText(int slot, std::string_view text) override { answers.at(Index(slot)) = text; }
    void SetAnswerStyle(int slot, AnswerStyle style) override
    {
        styles.at(Index(slot)) = style == AnswerStyle::Bold ? 1 : 2;
    }
    void SetAnswerButtonVisible(int slot, bool shown) override { visible.at(Index(slot)) = shown ? 1 : 0; }

    std::string question;
    std::array<std::string, kSlots> answers;
    std::array<int, kSlots> styles {};
    std::array<int, kSlots> visible {};

private:
    static std::size_t Index(int slot)
    {
        FUZZ_CHECK(slot >= 1 && slot <= kSlots);
        return static_cast<std::size_t>(slot - 1);
    }
};

/// A record's texts as owned strings, to compare across a showing.
struct Copy
{
    std::string question;
    std::array<std::string, kSlots> answers;
    int blanks;

    explicit Copy(const TQuestionRecord &record)
        : question(record.QuestionText)
        , blanks(record.BlankCount)
    {
        for (int k = 0; k < kSlots; ++k)
            answers[k] = record.Answers[k];
    }

    std::array<std::string, kSlots> SortedAnswers() const
    {
        std::array<std::string, kSlots> sorted = answers;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }

    bool operator==(const Copy &) const = default;
};

void CheckShowing(std::int32_t index, TQuestionTable &table, const Copy &before, const Screen &screen,
                  const TLessonState &state)
{
    const Copy after(table[index]);
    FUZZ_CHECK(after.question == before.question);
    FUZZ_CHECK(after.blanks == before.blanks);
    // The same texts in a new order, whatever the number of "#" lines.
    FUZZ_CHECK(after.SortedAnswers() == before.SortedAnswers());

    const int answerCount = kSlots - std::min(before.blanks, kSlots);
    int correct = 0;
    for (int k = 0; k < kSlots; ++k) {
        const std::string &text = after.answers[k];
        const bool answerSlot = k < answerCount;
        FUZZ_CHECK((text == "#") != answerSlot);
        FUZZ_CHECK(screen.visible[k] == (answerSlot ? 1 : 0));
        FUZZ_CHECK(screen.styles[k] == 1);
        const bool marked = !text.empty() && text.front() == '@';
        if (marked)
            correct = k + 1;
        const std::string shown = !answerSlot ? "" : marked ? text.substr(1) : text;
        FUZZ_CHECK(screen.answers[k] == shown);
    }
    FUZZ_CHECK(state.CorrectSlot == correct);
    FUZZ_CHECK(state.CurrentIndex == index);

    std::string question = before.question;
    std::replace(question.begin(), question.end(), '/', '\r');
    FUZZ_CHECK(screen.question == question + "\r\n");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The control values come from the end of the input, the lesson from the rest of it,
    // so that any lesson file is a seed.
    FuzzedDataProvider input(data, size);
    const int showings = input.ConsumeIntegralInRange(1, 6);
    std::vector<std::uint16_t> picks;
    for (int i = 0; i < showings; ++i)
        picks.push_back(input.ConsumeIntegral<std::uint16_t>());
    std::vector<std::uint8_t> draws;
    for (int i = 0; i < 24; ++i)
        draws.push_back(input.ConsumeIntegral<std::uint8_t>());

    TQuestionTable table;
    const std::int32_t count = table.Read(input.ConsumeRemainingBytesAsString());
    InputRandom random(std::move(draws));
    Screen screen;
    TLessonState state;
    state.CorrectSlot = 9;

    for (const std::uint16_t pick : picks) {
        // A loaded record, the first empty one, or the last index of the table.
        const auto choice = static_cast<std::int32_t>(pick % static_cast<std::uint32_t>(count + 2));
        const std::int32_t index = choice <= count ? choice : kMinRecordCount - 1;

        std::vector<Copy> others;
        for (std::int32_t i = 0; i < count; ++i)
            others.emplace_back(table[i]);
        const Copy before(table[index]);

        screen.Reset();
        rgen(index, table, state, random, screen);
        CheckShowing(index, table, before, screen, state);

        // No other record moves.
        for (std::int32_t i = 0; i < count; ++i) {
            if (i != index)
                FUZZ_CHECK(Copy(table[i]) == others[static_cast<std::size_t>(i)]);
        }
    }
    return 0;
}
