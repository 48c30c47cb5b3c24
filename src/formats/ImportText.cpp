// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/ImportText.h"

#include "content/Encoding.h"
#include "content/QuestionTable.h"
#include "runtime/TextFile.h"

#include <algorithm>

namespace quenlark {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

/// UTF-8 text in which every byte sequence that is not UTF-8 became U+FFFD.
std::string RepairUtf8(std::string_view text)
{
    if (IsValidUtf8(text))
        return std::string(text);
    std::string repaired;
    repaired.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80                    ? 1
                                   : lead >= 0xC2 && lead <= 0xDF ? 2
                                   : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                  : 0;
        if (length != 0 && IsValidUtf8(text.substr(i, length)) && i + length <= text.size()) {
            repaired += text.substr(i, length);
            i += length;
        } else {
            repaired += kReplacement;
            ++i;
        }
    }
    return repaired;
}

/// UTF-16 text (without its byte order mark) as UTF-8.
std::string Utf16ToUtf8(std::string_view bytes, bool littleEndian)
{
    std::string text;
    text.reserve(bytes.size());
    const auto unit = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return littleEndian ? (b << 8 | a) : (a << 8 | b);
    };
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(text, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        AppendUtf8(text, c >= 0xD800 && c <= 0xDFFF ? 0xFFFD : c);
    }
    if (i < bytes.size())
        AppendUtf8(text, 0xFFFD);
    return text;
}

/// A text for a lesson line: line breaks become breakWith, other control characters spaces.
std::string LessonText(std::string_view text, char breakWith)
{
    std::string line(text);
    for (char &c : line) {
        if (c != '\n' && static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    }
    // Breaks at either end of the text break nothing.
    const std::size_t first = line.find_first_not_of(" \n");
    if (first == std::string::npos)
        return {};
    line = line.substr(first, line.find_last_not_of(" \n") - first + 1);
    std::replace(line.begin(), line.end(), '\n', breakWith);
    return line;
}

} // namespace

bool IsSkipped(TImportIssue issue) noexcept
{
    return issue != TImportIssue::TextCut && issue != TImportIssue::NotStarted
           && issue != TImportIssue::EmptyAnswerDropped && issue != TImportIssue::PartialCredit
           && issue != TImportIssue::AnswerBreakToSpace && issue != TImportIssue::UnknownEntity
           && issue != TImportIssue::SlashBreaks;
}

std::string_view Trim(std::string_view text) noexcept
{
    constexpr std::string_view kSpace {" \t\v\0", 4};
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

TImportText DecodeImportText(std::string_view bytes)
{
    TImportText text;
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        text.ByteOrderMark = true;
        text.Utf16 = true;
        text.Utf8 = Utf16ToUtf8(bytes.substr(2), bytes[0] == '\xFF');
    } else if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        text.ByteOrderMark = true;
        text.Utf8 = RepairUtf8(bytes.substr(kUtf8Bom.size()));
    } else if (IsValidUtf8(bytes)) {
        text.Utf8 = std::string(bytes);
    } else {
        text.Encoding = TextEncoding::Windows1251;
        text.Utf8 = Windows1251ToUtf8(bytes);
    }

    bool crLf = false;
    bool cr = false;
    bool lf = false;
    LineReader reader(text.Utf8, LineEnds::Any);
    while (!reader.AtEnd()) {
        text.Lines.push_back(reader.ReadLine());
        crLf = crLf || reader.lastEnd() == LineEnd::CrLf;
        cr = cr || reader.lastEnd() == LineEnd::Cr;
        lf = lf || reader.lastEnd() == LineEnd::Lf;
    }
    text.LineEnds = {crLf, cr, lf};
    return text;
}

TImportResult MakeResult(TQuestionFormat format, const TImportText &text)
{
    TImportResult result;
    result.Format = format;
    result.Encoding = text.Encoding;
    result.ByteOrderMark = text.ByteOrderMark;
    result.Utf16 = text.Utf16;
    result.LineEnds = text.LineEnds;
    result.LineCount = static_cast<std::int64_t>(text.Lines.size());
    return result;
}

void AddQuestion(TImportResult &result, std::int64_t line, std::string_view question,
                 const std::vector<std::string> &answers, std::size_t right)
{
    const auto skip = [&](TImportIssue issue, std::int64_t count = 0) {
        result.Problems.push_back({issue, line, count, {}});
    };
    if (answers.size() < 2)
        return skip(TImportIssue::TooFewAnswers, static_cast<std::int64_t>(answers.size()));
    if (answers.size() > 5)
        return skip(TImportIssue::TooManyAnswers, static_cast<std::int64_t>(answers.size()));

    TLessonQuestion lesson;
    lesson.Question = LessonText(question, '\n');
    if (lesson.Question.empty())
        return skip(TImportIssue::EmptyQuestion);
    bool answerBreaks = false;
    for (std::size_t k = 0; k < lesson.Answers.size(); ++k) {
        if (k >= answers.size()) {
            lesson.Answers[k] = std::string(kBlankSlot);
            continue;
        }
        std::string text = LessonText(answers[k], '\n');
        if (text.empty())
            return skip(TImportIssue::EmptyAnswer);
        answerBreaks = answerBreaks || text.find('\n') != std::string::npos;
        std::replace(text.begin(), text.end(), '\n', ' ');
        if (k == right) {
            text.insert(0, 1, kRightMark);
        } else if (text.front() == kRightMark) {
            return skip(TImportIssue::WrongAnswerAt);
        } else if (text == kBlankSlot) {
            return skip(TImportIssue::AnswerIsBlankMark);
        }
        lesson.Answers[k] = std::move(text);
    }
    if (answerBreaks)
        result.Problems.push_back({TImportIssue::AnswerBreakToSpace, line, 0, {}});
    result.Questions.push_back(std::move(lesson));
    result.QuestionLines.push_back(line);
}

void AddLessonChanges(std::vector<TImportProblem> &problems, std::span<const std::int64_t> questionLines,
                      std::span<const TLessonChange> changes)
{
    if (changes.empty())
        return;
    for (const TLessonChange &change : changes) {
        const TImportIssue issue =
            change.Kind == TLessonChangeKind::TextCut ? TImportIssue::TextCut : TImportIssue::SlashBreaks;
        problems.push_back({issue, questionLines[change.Question], change.Count, {}});
    }
    std::stable_sort(problems.begin(), problems.end(),
                     [](const TImportProblem &a, const TImportProblem &b) { return a.Line < b.Line; });
}

} // namespace quenlark
