// SPDX-License-Identifier: GPL-3.0-or-later
// The lesson editor's model on arbitrary file bytes: a clean file is written back byte for
// byte, any other file is written as a clean one, the written file reads back to itself, and
// the problems the editor lists are those the checker finds in the file's questions.

#include "FuzzSupport.h"

#include "content/LessonCheck.h"
#include "editor/LessonDocument.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

/// The checker's problems of questions, without those of the file as a whole (Question 0: text
/// that is no UTF-8 after a byte order mark, line ends that change from LF to CR), which are
/// about how the bytes are read rather than about what the editor holds; an empty lesson is a
/// problem to both.
std::vector<TLessonProblem> QuestionProblems(std::vector<TLessonProblem> problems)
{
    std::erase_if(problems, [](const TLessonProblem &problem) {
        return problem.Question == 0 && problem.Kind != TProblemKind::EmptyLesson;
    });
    return problems;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const TLessonDocument document = TLessonDocument::Read(bytes);
    FUZZ_CHECK(document.FitsEncoding());
    FUZZ_CHECK(SameProblems(document.Problems(), QuestionProblems(CheckLesson(bytes).Problems)));

    const std::string written = document.Bytes();
    if (document.ChangesOnWrite().empty())
        FUZZ_CHECK(written == bytes);
    const TLessonDocument again = TLessonDocument::Read(written);
    FUZZ_CHECK(again.ChangesOnWrite().empty());
    FUZZ_CHECK(again.Count() == document.Count());
    FUZZ_CHECK(again.Bytes() == written);
    return 0;
}
