// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What every reader of another platform's question file must give, whatever the bytes: lesson
// questions of two to five answers with exactly one marked right, texts that fit a lesson line,
// problems at lines of the file, and a lesson that the trainer reads back as it was made.

#include "FuzzSupport.h"

#include "content/QuestionTable.h"
#include "formats/QuestionFormats.h"
#include "runtime/ByteSource.h"

#include <string_view>

namespace quenlark::fuzz {

inline void CheckText(std::string_view text)
{
    FUZZ_CHECK(text.size() <= kMaxTextLength);
    FUZZ_CHECK(IsValidUtf8(text));
    for (const char c : text)
        FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20); // no line end, no end mark
}

inline void CheckImport(const TImportResult &result)
{
    for (const TLessonQuestion &question : result.Questions) {
        CheckText(question.Question);
        FUZZ_CHECK(!question.Question.empty());
        int answers = 0;
        int marked = 0;
        bool blankSeen = false;
        for (const std::string &answer : question.Answers) {
            CheckText(answer);
            if (answer == "#") {
                blankSeen = true;
                continue;
            }
            FUZZ_CHECK(!blankSeen); // the empty slots come last
            FUZZ_CHECK(!answer.empty());
            ++answers;
            marked += answer.front() == '@' ? 1 : 0;
        }
        FUZZ_CHECK(answers >= 2 && answers <= 5);
        FUZZ_CHECK(marked == 1);
    }
    for (const TImportProblem &problem : result.Problems)
        FUZZ_CHECK(problem.Line >= 1 && problem.Line <= result.LineCount);

    // The lesson made of the questions reads back into the table as they are.
    static TQuestionTable table;
    const auto count = static_cast<std::int32_t>(result.Questions.size());
    FUZZ_CHECK(table.Read(LessonFileBytes(result.Questions, {TextEncoding::Utf8, true, "\r\n"})) == count);
    FUZZ_CHECK(TableQuestions(table) == result.Questions);

    // Every question goes out to GIFT and Aiken without a complaint of a missing or second mark.
    const TExportResult gift = WriteGift(result.Questions);
    FUZZ_CHECK(gift.Problems.empty() && gift.Written == count);
    for (const TExportProblem &problem : WriteAiken(result.Questions).Problems)
        FUZZ_CHECK(problem.Issue == TExportIssue::LooksLikeOption || problem.Issue == TExportIssue::QuestionTooShort);
}

/// The file read in small pieces (their size taken from the bytes) gives what it gave read whole:
/// a line end, a character or a UTF-16 unit split between pieces changes nothing.
inline void CheckPieces(std::string_view bytes, TQuestionFormat format, const TImportResult &whole)
{
    TMemorySource source(bytes, 1 + bytes.size() % 7);
    TImportResult pieces;
    TImportCollector collector(pieces);
    SetFacts(pieces, ReadImport(source, format, collector));
    FUZZ_CHECK(pieces.Questions == whole.Questions);
    FUZZ_CHECK(pieces.Problems == whole.Problems);
    FUZZ_CHECK(pieces.Encoding == whole.Encoding && pieces.LineEnds == whole.LineEnds);
    FUZZ_CHECK(pieces.LineCount == whole.LineCount && pieces.Utf16 == whole.Utf16);
}

} // namespace quenlark::fuzz
