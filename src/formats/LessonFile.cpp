// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/LessonFile.h"

#include "content/LessonScanner.h"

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

namespace {

/// Builds each question of a lesson from the lines of the one pass.
class TQuestionReader final
{
public:
    TQuestionReader(TextEncoding encoding, const std::function<void(TLessonQuestion &&)> &question) noexcept
        : m_encoding(encoding)
        , m_question(question)
    {}

    void Line(int k, std::string_view seen, std::uint64_t length)
    {
        // Cut as the question table cuts: at 200 bytes, in UTF-8 before a character the cut splits.
        std::size_t kept = static_cast<std::size_t>(std::min<std::uint64_t>(length, kMaxTextLength));
        if (length > kMaxTextLength && m_encoding == TextEncoding::Utf8 && IsContinuation(seen[kMaxTextLength])) {
            kept = kMaxTextLength - 1;
            while (kept > 0 && IsContinuation(seen[kept]))
                --kept;
        }
        std::string text = ToUtf8(seen.substr(0, kept), m_encoding);
        if (k == 0)
            m_current.Question = std::move(text);
        else
            m_current.Answers[static_cast<std::size_t>(k - 1)] = std::move(text);
    }

    void GroupEnd(int, std::int64_t, std::int64_t)
    {
        m_question(std::move(m_current));
        m_current = {};
    }

    void Problem(const TLessonProblem &) {}
    void Restart() { m_current = {}; }

private:
    TextEncoding m_encoding;
    const std::function<void(TLessonQuestion &&)> &m_question;
    TLessonQuestion m_current;
};

} // namespace

void ReadLessonQuestions(TByteSource &source, const TLessonReport &checked,
                         const std::function<void(TLessonQuestion &&)> &question)
{
    TQuestionReader reader(checked.Encoding, question);
    detail::TLineEndDecision known;
    known.Ends = checked.LineEnds == TLineEndStyle::Lf ? LineEnds::LineFeed : LineEnds::CarriageReturn;
    detail::ScanLesson(source, reader, &known);
}

} // namespace quenlark
