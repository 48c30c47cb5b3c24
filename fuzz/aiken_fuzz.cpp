// SPDX-License-Identifier: GPL-3.0-or-later
// The Aiken reader on arbitrary file bytes: every question it makes is one a lesson can hold,
// every problem it names is at a line of the file.

#include "ImportChecks.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const quenlark::TImportResult result = quenlark::ReadAiken(bytes);
    FUZZ_CHECK(result.Format == quenlark::TQuestionFormat::Aiken);
    quenlark::fuzz::CheckImport(result);
    return 0;
}
