// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/LessonFile.h"

#include "content/QuestionTable.h"

#include <algorithm>

namespace quenlark {

std::string LessonFileBytes(std::span<const TLessonQuestion> questions, const TLessonFileStyle &style)
{
    std::string bytes;
    if (style.ByteOrderMark)
        bytes += kUtf8Bom;
    const auto line = [&](std::string_view text) {
        bytes += text;
        bytes += style.LineEnd;
    };
    for (const TLessonQuestion &question : questions) {
        line(question.Question);
        for (const std::string &answer : question.Answers)
            line(answer);
    }
    return bytes;
}

std::optional<std::vector<TLessonQuestion>> ToWindows1251(std::span<const TLessonQuestion> utf8Questions)
{
    std::vector<TLessonQuestion> encoded;
    encoded.reserve(utf8Questions.size());
    const auto convert = [](const std::string &text, std::string &into) {
        std::optional<std::string> bytes = Utf8ToWindows1251(text);
        if (bytes)
            into = std::move(*bytes);
        return bytes.has_value();
    };
    for (const TLessonQuestion &question : utf8Questions) {
        TLessonQuestion &into = encoded.emplace_back();
        if (!convert(question.Question, into.Question))
            return std::nullopt;
        for (std::size_t k = 0; k < question.Answers.size(); ++k) {
            if (!convert(question.Answers[k], into.Answers[k]))
                return std::nullopt;
        }
    }
    return encoded;
}

namespace {

/// White space that a whole text has none of at its end.
bool IsEndSpace(char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\0';
}

/// The bytes a UTF-8 text takes in encoding: in Windows-1251 one a character.
std::int64_t EncodedSize(std::string_view utf8, TextEncoding encoding) noexcept
{
    if (encoding == TextEncoding::Utf8)
        return static_cast<std::int64_t>(utf8.size());
    return std::count_if(utf8.begin(), utf8.end(), [](char c) { return !IsContinuation(c); });
}

} // namespace

std::size_t LessonCutLength(std::string_view utf8, TextEncoding encoding, bool question) noexcept
{
    std::size_t length = utf8.size();
    if (encoding == TextEncoding::Utf8) {
        length = CutLength(utf8, kMaxTextLength, TextEncoding::Utf8);
    } else {
        // The 201st character starts the cut.
        std::size_t characters = 0;
        for (std::size_t at = 0; at < utf8.size(); ++at) {
            if (!IsContinuation(utf8[at]) && ++characters > kMaxTextLength) {
                length = at;
                break;
            }
        }
    }
    if (length == utf8.size())
        return length;
    while (length > 0 && (IsEndSpace(utf8[length - 1]) || (question && utf8[length - 1] == '\n')))
        --length;
    return length;
}

namespace {

TNewLessonFile WriteNewLesson(std::span<const TLessonQuestion> texts, char lineBreak, TextEncoding encoding)
{
    TNewLessonFile file;
    file.Encoding = encoding;
    const bool windows1251 = encoding == TextEncoding::Windows1251;
    if (!windows1251)
        file.Bytes += kUtf8Bom;
    for (std::size_t index = 0; index < texts.size(); ++index) {
        for (std::size_t k = 0; k < kGroupLines; ++k) {
            const bool question = k == 0;
            const std::string &text = question ? texts[index].Question : texts[index].Answers[k - 1];
            std::string line = text.substr(0, LessonCutLength(text, encoding, question));
            if (line.size() < text.size())
                file.Changes.push_back({TLessonChangeKind::TextCut, index, k, EncodedSize(text, encoding)});
            if (question) {
                const auto slashes = std::count(line.begin(), line.end(), '/');
                if (lineBreak == '/' && slashes > 0)
                    file.Changes.push_back({TLessonChangeKind::SlashBreaks, index, k, slashes});
                std::replace(line.begin(), line.end(), '\n', lineBreak);
            }
            file.Bytes += windows1251 ? *Utf8ToWindows1251(line) : line;
            file.Bytes += "\r\n";
        }
    }
    return file;
}

} // namespace

TNewLessonFile NewLessonFile(std::span<const TLessonQuestion> texts, char lineBreak)
{
    const bool fits = std::all_of(texts.begin(), texts.end(), [](const TLessonQuestion &question) {
        return Utf8ToWindows1251(question.Question).has_value()
               && std::all_of(question.Answers.begin(), question.Answers.end(),
                              [](const std::string &answer) { return Utf8ToWindows1251(answer).has_value(); });
    });
    if (fits) {
        // Windows-1251 bytes that the trainer would read as UTF-8 (they happen to be UTF-8, or
        // start as its byte order mark) make the file UTF-8.
        TNewLessonFile file = WriteNewLesson(texts, lineBreak, TextEncoding::Windows1251);
        if (SplitLessonText(file.Bytes).Encoding == TextEncoding::Windows1251)
            return file;
    }
    return WriteNewLesson(texts, lineBreak, TextEncoding::Utf8);
}

} // namespace quenlark
