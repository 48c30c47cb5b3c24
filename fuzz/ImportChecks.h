// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What every reader of another platform's question file must give, whatever the bytes: lesson
// questions of two to five answers with exactly one marked right, texts on one line but for a
// question's line breaks, problems at lines of the file, and a lesson that the trainer reads back
// as it was made, but for the texts it names as cut.

#include "FuzzSupport.h"

#include "content/QuestionTable.h"
#include "formats/LessonFile.h"
#include "formats/QuestionFormats.h"
#include "runtime/ByteSource.h"

#include <string_view>

namespace quenlark::fuzz {

/// A text of an import: UTF-8 without control characters, but for the line breaks inside a
/// question, which are "\n".
inline void CheckText(std::string_view text, bool question)
{
    FUZZ_CHECK(IsValidUtf8(text));
    for (const char c : text)
        FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 || (question && c == '\n')); // no end mark
    FUZZ_CHECK(text.empty() || (text.front() != '\n' && text.back() != '\n'));
}

inline bool IsNamed(const std::vector<TLessonChange> &changes, TLessonChangeKind kind, std::size_t question,
                    std::size_t text)
{
    for (const TLessonChange &change : changes) {
        if (change.Kind == kind && change.Question == question && change.Text == text)
            return true;
    }
    return false;
}

inline void CheckImport(const TImportResult &result)
{
    FUZZ_CHECK(result.QuestionLines.size() == result.Questions.size());
    for (const TLessonQuestion &question : result.Questions) {
        CheckText(question.Question, true);
        FUZZ_CHECK(!question.Question.empty());
        int answers = 0;
        int marked = 0;
        bool blankSeen = false;
        for (const std::string &answer : question.Answers) {
            CheckText(answer, false);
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
    for (const std::int64_t line : result.QuestionLines)
        FUZZ_CHECK(line >= 1 && line <= result.LineCount);

    // The lesson the trainer makes of the questions reads back as they are, but for the texts it
    // names as cut, which keep a start of at most 200 bytes in its encoding.
    static TQuestionTable table;
    const auto count = static_cast<std::int32_t>(result.Questions.size());
    const TNewLessonFile lesson = NewLessonFile(result.Questions, kTrainerLineBreak);
    FUZZ_CHECK(table.Read(lesson.Bytes) == count);
    FUZZ_CHECK(table.Encoding() == lesson.Encoding);
    table.SetLineBreak(kTrainerLineBreak);
    const std::vector<TLessonQuestion> back = TableQuestions(table);
    for (std::size_t i = 0; i < back.size(); ++i) {
        for (std::size_t k = 0; k < kGroupLines; ++k) {
            const std::string &was = k == 0 ? result.Questions[i].Question : result.Questions[i].Answers[k - 1];
            const std::string &read = k == 0 ? back[i].Question : back[i].Answers[k - 1];
            if (!IsNamed(lesson.Changes, TLessonChangeKind::TextCut, i, k)) {
                FUZZ_CHECK(read == was);
                continue;
            }
            FUZZ_CHECK(read.size() < was.size() && was.starts_with(read));
            const std::size_t bytes =
                lesson.Encoding == TextEncoding::Utf8 ? read.size() : Utf8ToWindows1251(read)->size();
            FUZZ_CHECK(bytes <= kMaxTextLength);
        }
    }
    // A lesson file names each question whose slashes become line breaks.
    const TNewLessonFile file = NewLessonFile(result.Questions);
    for (std::size_t i = 0; i < back.size(); ++i)
        FUZZ_CHECK(IsNamed(file.Changes, TLessonChangeKind::SlashBreaks, i, 0)
                   == (back[i].Question.find('/') != std::string::npos));

    // Every question goes out to GIFT and Aiken without a complaint of a missing or second mark.
    const TExportResult gift = WriteGift(result.Questions);
    FUZZ_CHECK(gift.Problems.empty() && gift.Written == count);
    for (const TExportProblem &problem : WriteAiken(result.Questions).Problems)
        FUZZ_CHECK(problem.Issue == TExportIssue::LooksLikeOption || problem.Issue == TExportIssue::QuestionTooShort
                   || problem.Issue == TExportIssue::BreakToSpace);
}

/// The true/false answers the readers are given, as the program gives them.
inline constexpr TTrueFalseWords kTrueFalseWords {"Верно", "Неверно"};

/// The file read in small pieces (their size taken from the bytes) gives what it gave read whole:
/// a line end, a character or a UTF-16 unit split between pieces changes nothing.
inline void CheckPieces(std::string_view bytes, TQuestionFormat format, const TImportResult &whole)
{
    TMemorySource source(bytes, 1 + bytes.size() % 7);
    TImportResult pieces;
    TImportCollector collector(pieces);
    SetFacts(pieces, ReadImport(source, format, collector, kTrueFalseWords));
    FUZZ_CHECK(pieces.Questions == whole.Questions && pieces.QuestionLines == whole.QuestionLines);
    FUZZ_CHECK(pieces.Problems == whole.Problems);
    FUZZ_CHECK(pieces.Encoding == whole.Encoding && pieces.LineEnds == whole.LineEnds);
    FUZZ_CHECK(pieces.LineCount == whole.LineCount && pieces.Utf16 == whole.Utf16);
}

} // namespace quenlark::fuzz
