// SPDX-License-Identifier: GPL-3.0-or-later
// The Anki package reader on arbitrary file bytes: a package it cannot read is refused with one of
// its own failures, never another; every entry has both sides; the questions made of them are ones
// a lesson can hold, named by their notes.

#include "ImportChecks.h"

#include "content/Encoding.h"
#include "formats/AnkiPackage.h"
#include "runtime/Errors.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    try {
        const quenlark::TImportResult result =
            quenlark::ReadImport(bytes, quenlark::TQuestionFormat::AnkiPackage, quenlark::fuzz::kTrueFalseWords, {});
        FUZZ_CHECK(result.Format == quenlark::TQuestionFormat::AnkiPackage);
        quenlark::fuzz::CheckImport(result);

        quenlark::TMemorySource source(bytes);
        quenlark::TImportResult problems;
        quenlark::TImportCollector collector(problems);
        // Small limits, so that the fuzzer's zips reach them.
        quenlark::ReadAnkiEntries(source,
                                  [](quenlark::TWordEntry &&entry) {
                                      FUZZ_CHECK(!entry.Prompt.empty() && !entry.Answer.empty());
                                      FUZZ_CHECK(quenlark::IsValidUtf8(entry.Prompt)
                                                 && quenlark::IsValidUtf8(entry.Answer));
                                  },
                                  collector, {16, std::int64_t {1} << 20});
    } catch (const quenlark::Error &error) {
        const quenlark::TErrorKind kind = error.kind();
        FUZZ_CHECK(kind == quenlark::TErrorKind::PackageDamaged || kind == quenlark::TErrorKind::PackageTooLarge
                   || kind == quenlark::TErrorKind::PackageTooManyFiles
                   || kind == quenlark::TErrorKind::PackageNoCollection);
    }
    return 0;
}
