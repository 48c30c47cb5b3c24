// SPDX-License-Identifier: GPL-3.0-or-later
// The lesson editor's model on arbitrary file bytes: a clean file is written back byte for
// byte, any other file is written as a clean one, the written file reads back to itself, and
// the problems the editor lists are those the checker finds in the file.

#include "FuzzSupport.h"

#include "content/LessonCheck.h"
#include "editor/LessonDocument.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace quenlark;

namespace {

bool SameProblems(const std::vector<TLessonProblem> &a, const std::vector<TLessonProblem> &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].Kind != b[i].Kind || a[i].Question != b[i].Question || a[i].Line != b[i].Line
            || a[i].Count != b[i].Count)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const TLessonDocument document = TLessonDocument::Read(bytes);
    FUZZ_CHECK(document.FitsEncoding());
    FUZZ_CHECK(SameProblems(document.Problems(), CheckLesson(bytes).Problems));

    const std::string written = document.Bytes();
    if (document.ChangesOnWrite().empty())
        FUZZ_CHECK(written == bytes);
    const TLessonDocument again = TLessonDocument::Read(written);
    FUZZ_CHECK(again.ChangesOnWrite().empty());
    FUZZ_CHECK(again.Count() == document.Count());
    FUZZ_CHECK(again.Bytes() == written);
    return 0;
}
