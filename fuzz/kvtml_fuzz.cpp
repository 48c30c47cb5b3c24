// SPDX-License-Identifier: GPL-3.0-or-later
// The KVTML reader on arbitrary file bytes: every entry it makes has a prompt and an answer in
// UTF-8 without spaces at their ends, and the questions made of them are ones a lesson can hold,
// named at lines of the file.

#include "ImportChecks.h"

#include "content/Encoding.h"
#include "formats/Kvtml.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

void CheckSide(std::string_view text)
{
    FUZZ_CHECK(!text.empty() && quenlark::IsValidUtf8(text));
    FUZZ_CHECK(text.front() != ' ' && text.back() != ' ' && text.front() != '\n' && text.back() != '\n');
    FUZZ_CHECK(text.size() <= quenlark::kMaxKvtmlText);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    quenlark::TMemorySource source(bytes, 64);
    quenlark::TImportResult problems;
    quenlark::TImportCollector collector(problems);
    const quenlark::TImportFacts facts = quenlark::ReadKvtmlEntries(
        source,
        [](quenlark::TWordEntry &&entry) {
            CheckSide(entry.Prompt);
            CheckSide(entry.Answer);
            FUZZ_CHECK(entry.Line >= 1);
            for (const std::string &choice : entry.Choices)
                CheckSide(choice);
        },
        collector);
    FUZZ_CHECK(facts.Format == quenlark::TQuestionFormat::Kvtml);

    const quenlark::TImportResult result = quenlark::ReadImport(
        bytes, quenlark::TQuestionFormat::Kvtml, quenlark::fuzz::kTrueFalseWords, {quenlark::TWordDirection::Both, 4});
    FUZZ_CHECK(result.Format == quenlark::TQuestionFormat::Kvtml);
    quenlark::fuzz::CheckImport(result);
    return 0;
}
