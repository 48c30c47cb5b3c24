// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/LessonFile.h"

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

std::string NewLessonFileBytes(std::span<const TLessonQuestion> utf8Questions)
{
    if (const std::optional<std::vector<TLessonQuestion>> windows1251 = ToWindows1251(utf8Questions))
        return LessonFileBytes(*windows1251, {TextEncoding::Windows1251, false, "\r\n"});
    return LessonFileBytes(utf8Questions, {TextEncoding::Utf8, true, "\r\n"});
}

} // namespace quenlark
