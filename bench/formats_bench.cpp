// SPDX-License-Identifier: GPL-3.0-or-later
// Question banks: the HTML of a GIFT text on adversarial input (time against size), and the
// Moodle XML reader against a bare pass of libxml2's own streaming reader over the same bytes.

#include "formats/MoodleXml.h"
#include "formats/QuestionFormats.h"

#include <benchmark/benchmark.h>

#include <libxml/xmlreader.h>

#include <string>
#include <vector>

using namespace quenlark;

namespace {

/// A GIFT item whose [html] question is size bytes of c.
/// The true/false answers, which none of these banks holds.
constexpr TTrueFalseWords kTrueFalseWords {"True", "False"};

std::string HtmlItem(char c, std::int64_t size)
{
    return "[html]" + std::string(static_cast<std::size_t>(size), c) + "{=a ~b}\n";
}

void GiftHtml(benchmark::State &state, char c)
{
    const std::string gift = HtmlItem(c, state.range(0));
    for (auto _ : state) {
        const TImportResult result = ReadGift(gift, kTrueFalseWords);
        benchmark::DoNotOptimize(result.Questions.size());
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(gift.size()));
}

/// A Moodle XML bank of count multichoice questions, as the writer makes it.
std::string MoodleBank(std::int64_t count)
{
    std::vector<TLessonQuestion> questions(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        TLessonQuestion &question = questions[static_cast<std::size_t>(i)];
        question.Question = "Question " + std::to_string(i)
                            + ": translate / \xD0\x9F\xD0\xB5\xD1\x80\xD0\xB5\xD0\xB2\xD0\xB5"
                              "\xD0\xB4\xD0\xB8\xD1\x82\xD0\xB5 & <compare>";
        question.Answers = {"@right " + std::to_string(i), "wrong one", "wrong two", "#", "#"};
    }
    return WriteMoodleXml(questions).Bytes;
}

void ReadMoodleBank(benchmark::State &state)
{
    const std::string bank = MoodleBank(state.range(0));
    for (auto _ : state) {
        const TImportResult result = ReadMoodleXml(bank, kTrueFalseWords);
        if (static_cast<std::int64_t>(result.Questions.size()) != state.range(0))
            state.SkipWithError("the bank did not read whole");
        benchmark::DoNotOptimize(result.Questions.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bank.size()));
}

/// The least a reader of the format does: every node of libxml2's streaming reader, as
/// "xmllint --stream --noout" does.
void LibxmlReaderPass(benchmark::State &state)
{
    const std::string bank = MoodleBank(state.range(0));
    for (auto _ : state) {
        xmlTextReader *reader =
            xmlReaderForMemory(bank.data(), static_cast<int>(bank.size()), nullptr, nullptr, XML_PARSE_NONET);
        int nodes = 0;
        while (xmlTextReaderRead(reader) == 1)
            ++nodes;
        xmlFreeTextReader(reader);
        benchmark::DoNotOptimize(nodes);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bank.size()));
}

} // namespace

BENCHMARK_CAPTURE(GiftHtml, ampersands, '&')->Arg(512 << 10)->Arg(1 << 20)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(GiftHtml, less_than, '<')->Arg(512 << 10)->Arg(1 << 20)->Complexity(benchmark::oN);
BENCHMARK(ReadMoodleBank)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(LibxmlReaderPass)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
