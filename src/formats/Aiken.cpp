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
    // The question being read: its line (lines count from 1, so 0 while none is open) and text,
    // and its options so far.
    std::int64_t questionLine = 0;
    std::string question;
    std::vector<std::string> options;
    const auto problem = [&](TImportIssue issue, std::int64_t line, std::int64_t count = 0, std::string detail = {}) {
        sink.Problem({issue, line, count, std::move(detail)});
    };

    const auto read = [&](std::string_view raw, std::int64_t number) {
        const std::string_view line = Trim(raw);
        // Lines shorter than two bytes say nothing.
        if (line.size() < 2)
            return;
        if (IsOptionLine(line)) {
            if (!questionLine)
                problem(TImportIssue::NotStarted, number);
            else
                options.emplace_back(Trim(line.substr(2)));
            return;
        }
        if (line.starts_with("ANSWER:")) {
            if (!questionLine)
                return problem(TImportIssue::NotStarted, number);
            const std::string_view letters = Trim(line.substr(7));
            if (options.size() < 2) {
                problem(TImportIssue::TooFewAnswers, number, static_cast<std::int64_t>(options.size()));
            } else {
                // A small letter names the option of its capital.
                char letter = letters.empty() ? '\0' : letters.front();
                if (letter >= 'a' && letter <= 'z')
                    letter = static_cast<char>(letter - 'a' + 'A');
                const std::size_t right =
                    letter >= 'A' && letter <= 'Z' ? static_cast<std::size_t>(letter - 'A') : options.size();
                if (right >= options.size()) {
                    std::size_t length = letters.empty() ? 0 : 1; // the whole first character
                    while (length < letters.size() && IsContinuation(letters[length]))
                        ++length;
                    problem(TImportIssue::UnknownLetter, number, static_cast<std::int64_t>(options.size()),
                            std::string(letters.substr(0, length)));
                } else {
                    AddQuestion(sink, questionLine, question, options, right);
                }
            }
            questionLine = 0;
            options.clear();
            return;
        }
        // Any other line starts a question; one still open is lost.
        if (questionLine)
            problem(TImportIssue::NotFinished, number);
        questionLine = number;
        question = line;
        options.clear();
    };
    TImportFacts facts = ReadImportLines(
        source, read,
        [&] {
            questionLine = 0;
            options.clear();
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
