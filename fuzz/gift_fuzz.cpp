// SPDX-License-Identifier: GPL-3.0-or-later
// The Gift reader on arbitrary file bytes: every question it makes is one a lesson can hold,
// every problem it names is at a line of the file, and the file read in pieces gives the same.

#include "ImportChecks.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const quenlark::TImportResult result = quenlark::ReadGift(bytes, quenlark::fuzz::kTrueFalseWords);
    FUZZ_CHECK(result.Format == quenlark::TQuestionFormat::Gift);
    quenlark::fuzz::CheckImport(result);
    quenlark::fuzz::CheckPieces(bytes, quenlark::TQuestionFormat::Gift, result);
    // Telling the formats apart reads the bytes every way; a .qk name settles it first.
    (void)quenlark::DetectFormat("input", bytes);
    FUZZ_CHECK(quenlark::DetectFormat("input.qk", bytes) == quenlark::TQuestionFormat::Lesson);
    return 0;
}
