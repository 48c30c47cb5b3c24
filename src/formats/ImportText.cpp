// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/ImportText.h"

#include "content/QuestionTable.h"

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

/// A text for a lesson line: line breaks become breakWith, other control characters spaces.
std::string LessonText(std::string_view text, char breakWith)
{
    // Breaks at either end of the text break nothing.
    const std::size_t first = text.find_first_not_of(std::string_view(" \t\v\0\n", 5));
    std::string line(first == std::string_view::npos ? std::string_view() : text.substr(first));
    while (!line.empty() && (line.back() == '\n' || Trim(line.substr(line.size() - 1)).empty()))
        line.pop_back();
    for (char &c : line) {
        if (c == '\n')
            c = breakWith;
        else if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    }
    return std::string(Trim(line));
}

} // namespace

bool IsSkipped(TImportIssue issue) noexcept
{
    return issue != TImportIssue::TextCut && issue != TImportIssue::NotStarted;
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
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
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
    const std::string_view all = text.Utf8;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < all.size()) {
        const char c = all[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        text.Lines.push_back(all.substr(start, i - start));
        if (c == '\r' && i + 1 < all.size() && all[i + 1] == '\n') {
            crLf = true;
            i += 2;
        } else {
            (c == '\r' ? cr : lf) = true;
            ++i;
        }
        start = i;
    }
    if (start < all.size())
        text.Lines.push_back(all.substr(start));
    text.LineEnds = {crLf, cr, lf};
    return text;
}

TImportResult MakeResult(TQuestionFormat format, const TImportText &text)
{
    TImportResult result;
    result.Format = format;
    result.Encoding = text.Encoding;
    result.ByteOrderMark = text.ByteOrderMark;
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
    lesson.Question = LessonText(question, '/');
    if (lesson.Question.empty())
        return skip(TImportIssue::EmptyQuestion);
    for (std::size_t k = 0; k < lesson.Answers.size(); ++k) {
        if (k >= answers.size()) {
            lesson.Answers[k] = std::string(kBlankSlot);
            continue;
        }
        std::string text = LessonText(answers[k], ' ');
        if (text.empty())
            return skip(TImportIssue::EmptyAnswer);
        if (k == right) {
            text.insert(0, 1, '@');
        } else if (text.front() == '@') {
            return skip(TImportIssue::WrongAnswerAt);
        } else if (text == kBlankSlot) {
            return skip(TImportIssue::AnswerIsBlankMark);
        }
        lesson.Answers[k] = std::move(text);
    }

    const auto fit = [&](std::string &text) {
        if (text.size() <= kMaxTextLength)
            return;
        result.Problems.push_back({TImportIssue::TextCut, line, static_cast<std::int64_t>(text.size()), {}});
        text.resize(CutLength(text, kMaxTextLength, TextEncoding::Utf8));
    };
    fit(lesson.Question);
    for (std::size_t k = 0; k < answers.size(); ++k)
        fit(lesson.Answers[k]);
    result.Questions.push_back(std::move(lesson));
}

} // namespace quenlark
