// SPDX-License-Identifier: GPL-3.0-or-later
// Aiken: a question on one line, its options "A) text" or "A. text" one a line, then
// "ANSWER: X". Read as Moodle reads it, line by line.
#include "content/Encoding.h"
#include "formats/QuestionFormats.h"
#include "runtime/ByteSource.h"

#include <cstdint>

namespace quenlark {

namespace {

/// An option line: a capital letter, then ")" or ".", then at most one space or tab.
bool IsOptionLine(std::string_view line)
{
    return line.size() >= 2 && line[0] >= 'A' && line[0] <= 'Z' && (line[1] == ')' || line[1] == '.');
}

} // namespace

TImportFacts ReadAiken(TByteSource &source, TImportSink &sink, bool windows1251)
{
    constexpr auto kSlots = static_cast<std::size_t>(kAnswerSlots);
    // The question being read: its line (lines count from 1, so 0 while none is open) and text,
    // and its options so far: the texts of as many as a lesson question holds, the others
    // counted. bytes counts the question's lines; past kMaxItemBytes none of them is kept.
    std::int64_t questionLine = 0;
    std::string question;
    std::vector<std::string> options;
    std::size_t optionCount = 0;
    std::int64_t bytes = 0;
    const auto problem = [&](TImportIssue issue, std::int64_t line, std::int64_t count = 0, std::string detail = {}) {
        sink.Problem({issue, line, count, std::move(detail)});
    };
    const auto tooLong = [&] { return bytes > static_cast<std::int64_t>(kMaxItemBytes); };
    // Counts a line of the question; the question is not kept once it is too long.
    const auto count = [&](std::string_view raw, std::string_view line, std::int64_t length) {
        const bool cut = length > static_cast<std::int64_t>(raw.size());
        bytes += cut ? length : static_cast<std::int64_t>(line.size());
        if (tooLong()) {
            std::string().swap(question);
            std::vector<std::string>().swap(options);
        }
    };
    const auto close = [&] {
        questionLine = 0;
        optionCount = 0;
        bytes = 0;
        options.clear();
    };

    const auto read = [&](std::string_view raw, std::int64_t number, std::int64_t length) {
        const std::string_view line = Trim(raw);
        // Lines shorter than two bytes say nothing.
        if (line.size() < 2 && length == static_cast<std::int64_t>(raw.size()))
            return;
        if (IsOptionLine(line)) {
            if (!questionLine)
                return problem(TImportIssue::NotStarted, number);
            ++optionCount;
            count(raw, line, length);
            if (!tooLong() && options.size() < kSlots)
                options.emplace_back(Trim(line.substr(2)));
            return;
        }
        if (line.starts_with("ANSWER:")) {
            if (!questionLine)
                return problem(TImportIssue::NotStarted, number);
            const std::string_view letters = Trim(line.substr(7));
            if (tooLong()) {
                problem(TImportIssue::ItemTooLong, questionLine, bytes);
            } else if (optionCount < 2) {
                problem(TImportIssue::TooFewAnswers, number, static_cast<std::int64_t>(optionCount));
            } else {
                // A small letter names the option of its capital.
                char letter = letters.empty() ? '\0' : letters.front();
                if (letter >= 'a' && letter <= 'z')
                    letter = static_cast<char>(letter - 'a' + 'A');
                const std::size_t right =
                    letter >= 'A' && letter <= 'Z' ? static_cast<std::size_t>(letter - 'A') : optionCount;
                if (right >= optionCount) {
                    std::size_t length = letters.empty() ? 0 : 1; // the whole first character
                    while (length < letters.size() && IsContinuation(letters[length]))
                        ++length;
                    problem(TImportIssue::UnknownLetter, number, static_cast<std::int64_t>(optionCount),
                            std::string(letters.substr(0, length)));
                } else if (optionCount > kSlots) {
                    problem(TImportIssue::TooManyAnswers, questionLine, static_cast<std::int64_t>(optionCount));
                } else {
                    AddQuestion(sink, questionLine, question, options, right);
                }
            }
            return close();
        }
        // Any other line starts a question; one still open is lost.
        if (questionLine)
            problem(TImportIssue::NotFinished, number);
        close();
        questionLine = number;
        count(raw, line, length);
        if (!tooLong())
            question = line;
    };
    TImportFacts facts = ReadImportLines(
        source, read,
        [&] {
            close();
            sink.Restart();
        },
        windows1251);
    if (questionLine)
        problem(TImportIssue::EndsUnfinished, questionLine);
    facts.Format = TQuestionFormat::Aiken;
    return facts;
}

TImportResult ReadAiken(std::string_view bytes)
{
    // Aiken has no true/false questions.
    return ReadImport(bytes, TQuestionFormat::Aiken, {});
}

} // namespace quenlark
