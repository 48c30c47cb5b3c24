// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV and TSV word-list reader on arbitrary file bytes: every question it makes is one a
// lesson can hold, with answers no two alike, every problem it names is at a line of the file,
// and the file read in pieces gives the same. The answers' key is a fixed point of itself.

#include "ImportChecks.h"

#include "formats/WrongAnswers.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace quenlark;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const TImportResult result = ReadImport(bytes, TQuestionFormat::Csv, fuzz::kTrueFalseWords);
    FUZZ_CHECK(result.Format == TQuestionFormat::Csv);
    fuzz::CheckImport(result);
    fuzz::CheckPieces(bytes, TQuestionFormat::Csv, result);

    // Another way and number of answers, chosen by the first byte.
    const auto first = size > 0 ? static_cast<unsigned>(data[0]) : 0U;
    const TWordListOptions options {static_cast<TWordDirection>(first % 3),
                                    kMinWordAnswers + static_cast<int>(first / 3 % 4)};
    const TImportResult other = ReadImport(bytes, TQuestionFormat::Csv, fuzz::kTrueFalseWords, options);
    fuzz::CheckImport(other);
    // The rule itself: the right answer is the entry's other side, no two answers alike.
    TMemorySource source(bytes);
    TImportResult problems;
    TImportCollector collector(problems);
    const TWordList list = ReadWordList(source, TQuestionFormat::Csv, collector);
    MakeQuestions(list.Entries, options.Direction, options.Answers, list.Seed, [&](TWordQuestion &&question) {
        const TWordEntry &entry = list.Entries[question.Entry];
        FUZZ_CHECK(question.Answers[question.Right] == (question.Backward ? entry.Prompt : entry.Answer));
        if (entry.OwnChoicesOnly)
            return;
        FUZZ_CHECK(question.Answers.size() <= static_cast<std::size_t>(options.Answers));
        std::set<std::string> keys;
        for (const std::string &answer : question.Answers)
            keys.insert(NormalizedAnswer(answer));
        FUZZ_CHECK(keys.size() == question.Answers.size());
    });
    const std::string key = NormalizedAnswer(bytes);
    FUZZ_CHECK(NormalizedAnswer(key) == key);
    return 0;
}
