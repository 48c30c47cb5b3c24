// SPDX-License-Identifier: GPL-3.0-or-later
// The Moodle XML reader on arbitrary file bytes: every question it makes is one a lesson can
// hold, every problem it names is at a line of the file, and the questions written back as
// Moodle XML read in again as they are, without a problem. The same bytes read as a lesson,
// whatever its texts hold, give a Moodle XML file that is well-formed and a GIFT file that
// reads back as UTF-8.

#include "ImportChecks.h"

#include "content/Encoding.h"
#include "content/QuestionTable.h"
#include "formats/HtmlText.h"
#include "formats/MoodleXml.h"
#include "runtime/Errors.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

/// The bytes as a bank: what it reads is a lesson's, and written back it reads in again as it was.
/// A well-formed document whose root is no <quiz> is refused as a whole, the one error the reader
/// throws for what a file holds.
void CheckBank(std::string_view bytes)
{
    quenlark::TImportResult result;
    try {
        result = quenlark::ReadMoodleXml(bytes, quenlark::fuzz::kTrueFalseWords);
    } catch (const quenlark::Error &error) {
        FUZZ_CHECK(error.kind() == quenlark::TErrorKind::NotMoodleXml);
        return;
    }
    FUZZ_CHECK(result.Format == quenlark::TQuestionFormat::MoodleXml);
    quenlark::fuzz::CheckImport(result);

    const quenlark::TExportResult written = quenlark::WriteMoodleXml(result.Questions);
    FUZZ_CHECK(written.Problems.empty() && written.Written == static_cast<std::int64_t>(result.Questions.size()));
    const quenlark::TImportResult again = quenlark::ReadMoodleXml(written.Bytes, quenlark::fuzz::kTrueFalseWords);
    FUZZ_CHECK(again.Problems.empty());
    FUZZ_CHECK(again.Questions == result.Questions);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    CheckBank(bytes);

    // The same bytes as a lesson, written as a bank and read back.
    static quenlark::TQuestionTable lesson;
    lesson.Read(bytes);
    const std::vector<quenlark::TLessonQuestion> questions = quenlark::TableQuestions(lesson);
    const quenlark::TExportResult lessonXml = quenlark::WriteMoodleXml(questions);
    const quenlark::TImportResult lessonBack =
        quenlark::ReadMoodleXml(lessonXml.Bytes, quenlark::fuzz::kTrueFalseWords);
    for (const quenlark::TImportProblem &problem : lessonBack.Problems)
        FUZZ_CHECK(problem.Issue != quenlark::TImportIssue::XmlError);
    FUZZ_CHECK(static_cast<std::int64_t>(lessonBack.Questions.size()) <= lessonXml.Written);
    const quenlark::TExportResult lessonGift = quenlark::WriteGift(questions);
    FUZZ_CHECK(quenlark::ReadGift(lessonGift.Bytes, quenlark::fuzz::kTrueFalseWords).Encoding
               == quenlark::TextEncoding::Utf8);

    // The same bytes as the HTML of a text: UTF-8 in, UTF-8 out, never a line break at an end.
    if (quenlark::IsValidUtf8(bytes)) {
        const std::string text = quenlark::HtmlText(bytes);
        FUZZ_CHECK(quenlark::IsValidUtf8(text));
        FUZZ_CHECK(text.empty() || (text.front() != '\n' && text.back() != '\n'));
        // Text without markup or references (nor a byte order mark, which the parser drops) is its
        // words with single spaces between them, as the Moodle XML reader takes it without the
        // parser: of the control characters XML holds only tab, LF and CR.
        // Nor U+FFFE and U+FFFF, which are no XML characters either: no XML text holds them.
        const bool xmlText =
            std::none_of(
                bytes.begin(), bytes.end(),
                [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r'; })
            && bytes.find("\xEF\xBF\xBE") == std::string_view::npos
            && bytes.find("\xEF\xBF\xBF") == std::string_view::npos;
        if (xmlText && bytes.find_first_of("<&") == std::string_view::npos && !bytes.starts_with(quenlark::kUtf8Bom)) {
            std::string words;
            for (std::size_t at = bytes.find_first_not_of(" \t\n\r\f"); at != std::string_view::npos;) {
                const std::size_t end = std::min(bytes.find_first_of(" \t\n\r\f", at), bytes.size());
                words += (words.empty() ? "" : " ") + std::string(bytes.substr(at, end - at));
                at = bytes.find_first_not_of(" \t\n\r\f", end);
            }
            FUZZ_CHECK(text == words);
        }
    }
    return 0;
}
