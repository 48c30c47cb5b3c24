// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/LessonFile.h"

#include "content/LessonScanner.h"
#include "content/QuestionTable.h"

#include <algorithm>

namespace quenlark {

// Turns questions into the bytes of a lesson file and such a file back into questions. For a new
// lesson, NewLessonFile first tries Windows-1251 and, when TLessonNeedsUtf8 is thrown, writes the
// whole lesson again in UTF-8. Each attempt has its own TLessonWriter, which takes Start, then Add
// for the questions in order, then Finish, as Finish judges the bytes gathered by the Add calls.
// ReadLessonQuestions goes the other way: ScanLesson feeds lines to a TQuestionReader, which hands
// on a question at each group's end. LessonFileBytes and ToWindows1251 stand apart from both paths
// and cut nothing.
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

// All or nothing: the first text that does not convert discards the questions already encoded, so
// a caller never gets a partly converted lesson.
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
    // Each character has exactly one byte that is not a continuation byte, so a Cyrillic letter
    // and "a", three bytes of UTF-8, count as 2.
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
        // The result is an offset into the UTF-8 text, though the limit counts characters: of 201
        // two-byte letters (402 bytes), the last starts at 400, and 400 is the length kept.
        for (std::size_t at = 0; at < utf8.size(); ++at) {
            if (!IsContinuation(utf8[at]) && ++characters > kMaxTextLength) {
                length = at;
                break;
            }
        }
    }
    // A text that fits is kept whole, with any spaces at its end; only a cut can leave a new end
    // that needs trimming.
    if (length == utf8.size())
        return length;
    while (length > 0 && (IsEndSpace(utf8[length - 1]) || (question && utf8[length - 1] == '\n')))
        --length;
    return length;
}

TLessonWriter::TLessonWriter(TextEncoding encoding, char lineBreak) noexcept
    : m_encoding(encoding)
    , m_lineBreak(lineBreak)
{}

std::string_view TLessonWriter::Start() const noexcept
{
    return m_encoding == TextEncoding::Utf8 ? kUtf8Bom : std::string_view {};
}

void TLessonWriter::Add(const TLessonQuestion &texts, std::size_t index, std::string &out,
                        std::vector<TLessonChange> &changes)
{
    const bool windows1251 = m_encoding == TextEncoding::Windows1251;
    const std::size_t before = out.size();
    const std::size_t changed = changes.size();
    for (std::size_t k = 0; k < kGroupLines; ++k) {
        const bool question = k == 0;
        const std::string &text = question ? texts.Question : texts.Answers[k - 1];
        // A character past the cut that has no byte in Windows-1251 makes the file UTF-8 too.
        if (windows1251 && !Utf8ToWindows1251(text)) {
            // Only out and changes go back. m_validator and m_head keep what the question's
            // earlier lines fed them, so writing goes on with a new TLessonWriter, not this one.
            out.resize(before);
            changes.resize(changed);
            throw TLessonNeedsUtf8 {};
        }
        std::string line = text.substr(0, LessonCutLength(text, m_encoding, question));
        // Count is the size of the whole text, not of the part kept: 250 Cyrillic letters give 250
        // in Windows-1251 and 500 in UTF-8.
        if (line.size() < text.size())
            changes.push_back({TLessonChangeKind::TextCut, index, k, EncodedSize(text, m_encoding)});
        if (question) {
            // Counted before the replacement below, which would otherwise add the question's own
            // line breaks to the slashes. Slashes past the cut are not counted.
            const auto slashes = std::count(line.begin(), line.end(), '/');
            if (m_lineBreak == '/' && slashes > 0)
                changes.push_back({TLessonChangeKind::SlashBreaks, index, k, slashes});
            std::replace(line.begin(), line.end(), '\n', m_lineBreak);
        }
        const std::size_t start = out.size();
        // The conversion has a value here: the whole text converted above, and the cut falls
        // between characters.
        out += windows1251 ? *Utf8ToWindows1251(line) : line;
        out += "\r\n";
        if (windows1251) {
            const std::string_view bytes = std::string_view(out).substr(start);
            m_validator.Feed(bytes);
            // The head may need more than one line: an empty question gives only CR LF, and the
            // next byte comes from the first answer.
            if (m_head.size() < kUtf8Bom.size())
                m_head += bytes.substr(0, kUtf8Bom.size() - m_head.size());
        }
    }
}

// Plain ASCII is valid UTF-8 too but reads the same in both encodings, so valid bytes alone do not
// force UTF-8; there must also be a high byte.
void TLessonWriter::Finish()
{
    // Windows-1251 bytes that the trainer would read as UTF-8 (they happen to be UTF-8, or start
    // as its byte order mark) make the file UTF-8: see SplitLessonText.
    if (m_encoding == TextEncoding::Windows1251
        && (m_head == kUtf8Bom || (m_validator.Finish() && m_validator.HighByte())))
        throw TLessonNeedsUtf8 {};
}

namespace {

/// The whole file in one encoding.
TNewLessonFile WriteNewLesson(std::span<const TLessonQuestion> texts, char lineBreak, TextEncoding encoding)
{
    TNewLessonFile file;
    file.Encoding = encoding;
    TLessonWriter writer(encoding, lineBreak);
    file.Bytes += writer.Start();
    for (std::size_t index = 0; index < texts.size(); ++index)
        writer.Add(texts[index], index, file.Bytes, file.Changes);
    writer.Finish();
    return file;
}

} // namespace

TNewLessonFile NewLessonFile(std::span<const TLessonQuestion> texts, char lineBreak)
{
    try {
        return WriteNewLesson(texts, lineBreak, TextEncoding::Windows1251);
    } catch (const TLessonNeedsUtf8 &) {
        // The second pass cannot throw TLessonNeedsUtf8, as both throws require Windows-1251. Cuts
        // are worked out afresh, since the first pass's changes went with its file: 200 Cyrillic
        // letters fit whole in Windows-1251 but keep only 100 in UTF-8.
        return WriteNewLesson(texts, lineBreak, TextEncoding::Utf8);
    }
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

    // The length is that of the whole line, while seen may hold just its beginning; for a line
    // over the limit, seen must reach at least one byte past it, as that byte is looked at.
    void Line(int k, std::string_view seen, std::uint64_t length)
    {
        // Cut as the question table cuts: at 200 bytes, in UTF-8 before a character the cut splits.
        std::size_t kept = static_cast<std::size_t>(std::min<std::uint64_t>(length, kMaxTextLength));
        if (length > kMaxTextLength && m_encoding == TextEncoding::Utf8 && IsContinuation(seen[kMaxTextLength])) {
            kept = kMaxTextLength - 1;
            // With a three-byte character at offsets 198 to 200, kept goes from 199 to 198, the
            // character's first byte, which is then left out.
            while (kept > 0 && IsContinuation(seen[kept]))
                --kept;
        }
        std::string text = ToUtf8(seen.substr(0, kept), m_encoding);
        if (k == 0) {
            // A question's line break is "\n" among the texts of other formats.
            std::replace(text.begin(), text.end(), kLineBreak, '\n');
            m_current.Question = std::move(text);
        } else
            m_current.Answers[static_cast<std::size_t>(k - 1)] = std::move(text);
    }

    void GroupEnd(int, std::int64_t, std::int64_t)
    {
        m_question(std::move(m_current));
        // Moved-from strings have no promised value, so the reset makes sure that a slot without a
        // line in the next group is empty.
        m_current = {};
    }

    void Problem(const TLessonProblem &) {}
    void Restart() { m_current = {}; }

private:
    TextEncoding m_encoding;
    // A reference, not a copy: the function must outlive the reader.
    const std::function<void(TLessonQuestion &&)> &m_question;
    TLessonQuestion m_current;
};

} // namespace

void ReadLessonQuestions(TByteSource &source, const TLessonReport &checked,
                         const std::function<void(TLessonQuestion &&)> &question)
{
    TQuestionReader reader(checked.Encoding, question);
    detail::TLineEndDecision known;
    // Every style but Lf is scanned with CarriageReturn. Passing the decision in keeps the line
    // ends the same as in the check.
    known.Ends = checked.LineEnds == TLineEndStyle::Lf ? LineEnds::LineFeed : LineEnds::CarriageReturn;
    detail::ScanLesson(source, reader, &known);
}

} // namespace quenlark
