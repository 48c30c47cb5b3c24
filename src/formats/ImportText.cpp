// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/ImportText.h"

#include "content/Encoding.h"
#include "content/QuestionTable.h"
#include "content/Utf8Validator.h"
#include "runtime/ByteSource.h"
#include "runtime/TextFile.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>

namespace quenlark {

namespace {

// Turns imported bytes into UTF-8 lines and gathers the questions and problems found in them.
// ReadImportLines works in pieces: the first bytes choose a decoder, decoded text goes to a line
// splitter, and the splitter calls the handler for each line. If text already passed on as UTF-8
// proves to be something else, the reading is dropped and starts again as Windows-1251.
// DecodeImportText makes the same choice for bytes held whole. AddQuestion checks one question and
// gives the sink either a lesson question or the problem that skips it.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

/// How many bytes at the end of text start a UTF-8 character that the text does not finish:
/// the lead byte and the continuation bytes after it, when too few follow it.
std::size_t UnfinishedTail(std::string_view text) noexcept
{
    // An unfinished character has at most three bytes, so three steps back are enough. For a text
    // ending in E2 82, the second step finds E2, which needs three bytes, and 2 is returned; after
    // E2 82 AC the third step finds the character whole and returns 0.
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, text.size()); ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if (byte >= 0x80 && byte <= 0xBF)
            continue;
        // An ASCII byte (length 1) or one that starts nothing ends no unfinished character.
        const std::size_t length = Utf8SequenceLength(byte);
        return length > back ? back : 0;
    }
    return 0;
}

/// UTF-16 text that comes in pieces, as UTF-8: Utf16ToUtf8 of the whole.
class TUtf16Decoder final
{
public:
    explicit TUtf16Decoder(bool littleEndian) noexcept
        : m_littleEndian(littleEndian)
    {}

    // A piece may end between the two bytes of a unit, so the first one waits in m_first, marked
    // by m_odd, for the next call.
    void Feed(std::string_view bytes, std::string &out)
    {
        for (const char c : bytes) {
            if (!m_odd) {
                m_first = static_cast<unsigned char>(c);
                m_odd = true;
                continue;
            }
            m_odd = false;
            const auto second = static_cast<unsigned char>(c);
            // Little-endian bytes 41 04 give 0x0441.
            Unit(m_littleEndian ? static_cast<char32_t>(second << 8 | m_first)
                                : static_cast<char32_t>(m_first << 8 | second),
                 out);
        }
    }

    void Finish(std::string &out)
    {
        // The waiting surrogate comes before the odd byte in the text, so its replacement is
        // written first.
        if (m_high != 0)
            AppendUtf8(out, 0xFFFD);
        m_high = 0;
        if (m_odd)
            AppendUtf8(out, 0xFFFD);
        m_odd = false;
    }

private:
    // A high surrogate waits in m_high for the next unit, which may come with a later piece. D83D
    // followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    void Unit(char32_t c, std::string &out)
    {
        if (m_high != 0) {
            const char32_t high = m_high;
            m_high = 0;
            if (c >= 0xDC00 && c <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((high - 0xD800) << 10) + (c - 0xDC00));
                return;
            }
            // The high surrogate had no partner. The current unit is still handled below, as it
            // may be a character or a new high surrogate.
            AppendUtf8(out, 0xFFFD);
        }
        if (c >= 0xD800 && c <= 0xDBFF)
            m_high = c;
        else
            AppendUtf8(out, c >= 0xD800 && c <= 0xDFFF ? 0xFFFD : c);
    }

    bool m_littleEndian;
    bool m_odd = false;
    unsigned char m_first = 0;
    // 0 means that none is waiting; a real one is at least 0xD800.
    char32_t m_high = 0;
};

/// Thrown inside ReadImportLines when text that looked like UTF-8 turns out not to be.
struct TReadAsWindows1251 final : std::exception
{
    const char *what() const noexcept override { return "the text is read again as Windows-1251"; }
};

/// Splits UTF-8 text that comes in pieces into lines at CR LF, CR or LF.
class TLineSplitter final
{
public:
    explicit TLineSplitter(const TImportLineHandler &line) noexcept
        : m_line(line)
    {}

    void Feed(std::string_view text)
    {
        std::size_t at = 0;
        // The line before this CR has already been passed on; only the kind of its break was open.
        // An LF at the start of this piece belongs to it and must not produce an empty line. An
        // empty piece decides nothing.
        if (m_afterCr && !text.empty()) {
            m_afterCr = false;
            if (text.front() == '\n') {
                m_ends.CrLf = true;
                at = 1;
            } else {
                m_ends.Cr = true;
            }
        }
        while (at < text.size()) {
            const char *const begin = text.data() + at;
            const char *end = begin;
            const char *const stop = text.data() + text.size();
            while (end < stop && *end != '\n' && *end != '\r')
                ++end;
            const auto length = static_cast<std::size_t>(end - begin);
            if (end == stop) {
                Carry({begin, length});
                return;
            }
            // The whole line lies in this piece, so it is passed on without a copy. The handler
            // gets at most kMaxItemBytes of text but the full length, which tells it that a line
            // was cut.
            if (m_carryLength == 0) {
                Emit({begin, std::min(length, kMaxItemBytes)}, length);
            } else {
                Carry({begin, length});
                Emit(m_carry, m_carryLength);
                m_carry.clear();
                m_carryLength = 0;
            }
            at += length + 1;
            if (*end == '\n') {
                m_ends.Lf = true;
            } else if (at == text.size()) {
                // Whether an LF follows is known only with the next piece.
                m_afterCr = true;
            } else if (text[at] == '\n') {
                m_ends.CrLf = true;
                ++at;
            } else {
                m_ends.Cr = true;
            }
        }
    }

    // Passes on a last line that has no break. A text ending in a break gets no extra empty line:
    // "a\nb\n" has two lines.
    void Finish()
    {
        if (m_afterCr)
            m_ends.Cr = true;
        m_afterCr = false;
        if (m_carryLength != 0)
            Emit(m_carry, m_carryLength);
        m_carry.clear();
        m_carryLength = 0;
    }

    std::int64_t Lines() const noexcept { return m_lines; }
    const TImportLineEnds &Ends() const noexcept { return m_ends; }

private:
    // The count goes up before the call, so lines are numbered from 1.
    void Emit(std::string_view text, std::size_t length) { m_line(text, ++m_lines, static_cast<std::int64_t>(length)); }

    /// Keeps the start of a line the piece does not end, up to kMaxItemBytes, and counts the rest.
    void Carry(std::string_view text)
    {
        // Once the carry is full this appends nothing, while the length goes on counting. A very
        // long line therefore costs no more memory than the limit.
        m_carry.append(text.substr(0, kMaxItemBytes - std::min(kMaxItemBytes, m_carry.size())));
        m_carryLength += text.size();
    }

    // Held by reference, so the handler must outlive the splitter.
    const TImportLineHandler &m_line;
    std::string m_carry;
    std::size_t m_carryLength = 0; // of the line the carry starts
    bool m_afterCr = false;
    std::int64_t m_lines = 0;
    TImportLineEnds m_ends;
};

/// One reading of ReadImportLines; windows1251 when the text is known not to be UTF-8.
TImportFacts ReadLinesOnce(TByteSource &source, const TImportLineHandler &line, bool windows1251)
{
    TImportFacts facts;
    TLineSplitter lines(line);
    // The first bytes, enough to see a byte order mark.
    std::string head;
    std::string_view piece = source.Next();
    // Pieces too short to show a whole mark are joined; an empty piece means the end of the
    // source.
    while (!piece.empty() && head.size() + piece.size() < kUtf8Bom.size()) {
        head += piece;
        piece = source.Next();
    }
    if (!head.empty()) {
        head += piece;
        // From here piece looks into head, which must not change while the piece is in use.
        piece = head;
    }

    enum class TMode {
        Utf16,
        Repair,
        Plain,
        Windows1251
    } mode = TMode::Plain;
    std::optional<TUtf16Decoder> utf16;
    if (piece.starts_with("\xFF\xFE") || piece.starts_with("\xFE\xFF")) {
        facts.ByteOrderMark = facts.Utf16 = true;
        utf16.emplace(piece[0] == '\xFF');
        piece.remove_prefix(2);
        mode = TMode::Utf16;
    } else if (piece.starts_with(kUtf8Bom)) {
        facts.ByteOrderMark = true;
        piece.remove_prefix(kUtf8Bom.size());
        // The mark settles the encoding as UTF-8, so broken bytes are replaced instead of turning
        // the text into Windows-1251. It also takes precedence over the windows1251 argument.
        mode = TMode::Repair;
    } else if (windows1251) {
        mode = TMode::Windows1251;
    }
    // A first piece that held the byte order mark alone.
    if (piece.empty())
        piece = source.Next();

    TUtf8Validator validator;
    bool passedHigh = false; // bytes above 127 went on as UTF-8
    std::string decoded;
    std::string carry; // the unfinished character at the end of the last piece
    for (; !piece.empty(); piece = source.Next()) {
        switch (mode) {
        case TMode::Utf16:
            decoded.clear();
            utf16->Feed(piece, decoded);
            lines.Feed(decoded);
            break;
        case TMode::Repair: {
            std::string_view text = piece;
            if (!carry.empty()) {
                carry += piece;
                text = carry;
            }
            const std::size_t tail = UnfinishedTail(text);
            decoded = RepairUtf8(text.substr(0, text.size() - tail));
            // text may look into carry, so the rest is copied out before carry is overwritten.
            std::string rest(text.substr(text.size() - tail));
            carry = std::move(rest);
            lines.Feed(decoded);
            break;
        }
        case TMode::Plain: {
            // A character the piece does not finish waits for the next piece: until a byte above
            // 127 has gone on, the text can still turn out to be Windows-1251 without a second reading.
            std::string_view text = piece;
            if (!carry.empty()) {
                carry += piece;
                text = carry;
            }
            // The validator gets the new piece alone, not text: it has already seen the carried
            // bytes and keeps its state between calls.
            if (validator.Feed(piece)) {
                const std::string_view complete = text.substr(0, text.size() - UnfinishedTail(text));
                // Only bytes that are passed on count. A held-back tail can still be read in the
                // other encoding.
                passedHigh = passedHigh || std::any_of(complete.begin(), complete.end(), [](char c) {
                                 return static_cast<unsigned char>(c) >= 0x80;
                             });
                lines.Feed(complete);
                std::string rest(text.substr(complete.size()));
                carry = std::move(rest);
                break;
            }
            // Text that is no UTF-8 is Windows-1251 from its first byte.
            if (passedHigh)
                throw TReadAsWindows1251 {};
            // Only ASCII has been passed on so far, and it is the same in both encodings, so the
            // reading can switch here. text still includes the held-back bytes: with CF carried
            // and F0 arriving, both are decoded as Windows-1251 letters.
            mode = TMode::Windows1251;
            decoded = Windows1251ToUtf8(text);
            carry.clear();
            lines.Feed(decoded);
            break;
        }
        case TMode::Windows1251:
            decoded = Windows1251ToUtf8(piece);
            lines.Feed(decoded);
            break;
        }
    }
    if (mode == TMode::Utf16) {
        decoded.clear();
        utf16->Finish(decoded);
        lines.Feed(decoded);
    } else if (mode == TMode::Repair && !carry.empty()) {
        // What is left is an unfinished character, and each of its bytes becomes U+FFFD.
        lines.Feed(RepairUtf8(carry));
    } else if (mode == TMode::Plain && !validator.Finish()) {
        // The text ends inside a character: it is Windows-1251.
        if (passedHigh)
            throw TReadAsWindows1251 {};
        mode = TMode::Windows1251;
        lines.Feed(Windows1251ToUtf8(carry));
    }
    // Must come before Ends() and Lines() are read: a final CR and a last line without a break are
    // counted only here.
    lines.Finish();
    // UTF-16 text is reported as Utf8 too; facts.Utf16 tells it apart.
    facts.Encoding = mode == TMode::Windows1251 ? TextEncoding::Windows1251 : TextEncoding::Utf8;
    facts.LineEnds = lines.Ends();
    facts.LineCount = lines.Lines();
    source.Finish();
    return facts;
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
        // A pair needs four bytes from i on. A surrogate without its partner becomes U+FFFD, as
        // does an odd byte at the end.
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

/// A text for a lesson line: line breaks become breakWith, other control characters spaces
/// (counted in controls).
std::string LessonText(std::string_view text, char breakWith, std::int64_t &controls)
{
    std::string line(text);
    for (char &c : line) {
        // The cast matters where char is signed: the bytes of UTF-8 letters would otherwise be
        // negative and taken for control characters. CR counts as a control character here; only
        // "\n" is a break.
        if (c != '\n' && static_cast<unsigned char>(c) < 0x20) {
            c = ' ';
            ++controls;
        }
    }
    // Breaks at either end of the text break nothing.
    const std::size_t first = line.find_first_not_of(" \n");
    // Nothing but spaces and breaks gives an empty text, which AddQuestion treats as missing.
    // Otherwise "\n a\tb \n" becomes "a b" with one control counted.
    if (first == std::string::npos)
        return {};
    line = line.substr(first, line.find_last_not_of(" \n") - first + 1);
    std::replace(line.begin(), line.end(), '\n', breakWith);
    return line;
}

} // namespace

std::string RepairUtf8(std::string_view text)
{
    if (IsValidUtf8(text))
        return std::string(text);
    std::string repaired;
    repaired.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = Utf8SequenceLength(lead);
        // A character cut off by the end of the text fails here. After a failure the scan moves on
        // by one byte only, so good text right behind a bad byte is kept: "a", E2, "z" becomes
        // "a", U+FFFD, "z".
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

void TImportCollector::Question(TLessonQuestion &&question, std::int64_t line)
{
    m_result.Questions.push_back(std::move(question));
    // Both lists grow together: the line at an index belongs to the question at the same index.
    m_result.QuestionLines.push_back(line);
}

void TImportCollector::Problem(TImportProblem &&problem)
{
    m_result.Problems.push_back(std::move(problem));
}

// Drops what a broken-off reading gave, since the second reading delivers everything again from
// the first line.
void TImportCollector::Restart()
{
    m_result.Questions.clear();
    m_result.QuestionLines.clear();
    m_result.Problems.clear();
}

void TItemSink::Question(TLessonQuestion &&question, std::int64_t line)
{
    m_question = std::move(question);
    m_line = line;
}

void TItemSink::Problem(TImportProblem &&problem)
{
    m_problems.push_back(std::move(problem));
}

// Setting the line to 0 is enough to void the held question. The sink behind is restarted as well,
// because earlier items have already reached it.
void TItemSink::Restart()
{
    m_line = 0;
    m_problems.clear();
    m_next.Restart();
}

void TItemSink::Flush()
{
    // The sort is stable, so problems of the same line keep the order in which they were reported.
    std::stable_sort(m_problems.begin(), m_problems.end(),
                     [](const TImportProblem &a, const TImportProblem &b) { return a.Line < b.Line; });
    auto problem = m_problems.begin();
    if (m_line != 0) {
        for (; problem != m_problems.end() && problem->Line <= m_line; ++problem)
            m_next.Problem(std::move(*problem));
        m_next.Question(std::move(m_question), m_line);
    }
    for (; problem != m_problems.end(); ++problem)
        m_next.Problem(std::move(*problem));
    m_line = 0;
    m_problems.clear();
}

void SetFacts(TImportResult &result, const TImportFacts &facts) noexcept
{
    result.Format = facts.Format;
    result.Encoding = facts.Encoding;
    result.ByteOrderMark = facts.ByteOrderMark;
    result.Utf16 = facts.Utf16;
    result.LineEnds = facts.LineEnds;
    result.LineCount = facts.LineCount;
    result.DeclaredEncoding = facts.DeclaredEncoding;
}

TImportFacts ReadImportLines(TByteSource &source, const TImportLineHandler &line, const std::function<void()> &restart,
                             bool windows1251)
{
    try {
        return ReadLinesOnce(source, line, windows1251);
    } catch (const TReadAsWindows1251 &) {
        // The caller drops its results before lines come again from number 1. The second reading
        // cannot throw this exception: only Plain mode does, and with windows1251 set that mode is
        // never entered.
        restart();
        source.Rewind();
        return ReadLinesOnce(source, line, true);
    }
}

bool IsSkipped(TImportIssue issue) noexcept
{
    // Lists the issues that do not count as a skip. A new issue counts as one until it is added
    // here.
    return issue != TImportIssue::TextCut && issue != TImportIssue::NotStarted
           && issue != TImportIssue::EmptyAnswerDropped && issue != TImportIssue::PartialCredit
           && issue != TImportIssue::AnswerBreakToSpace && issue != TImportIssue::UnknownEntity
           && issue != TImportIssue::SlashBreaks && issue != TImportIssue::NoCharacter
           && issue != TImportIssue::ControlToSpace && issue != TImportIssue::DtdEntity
           && issue != TImportIssue::XmlTextCut && issue != TImportIssue::BlankRow && issue != TImportIssue::LongRow
           && issue != TImportIssue::MediaLeftOut && issue != TImportIssue::Image;
}

std::string_view Trim(std::string_view text) noexcept
{
    // The length is given because the set includes a NUL, at which a plain literal would end. CR
    // and LF are not trimmed.
    constexpr std::string_view kSpace {" \t\v\0", 4};
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

TImportText DecodeImportText(std::string_view bytes)
{
    TImportText text;
    // The marks are looked at before validity, so a marked text never falls through to
    // Windows-1251.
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
        // One invalid sequence anywhere makes the whole text Windows-1251.
        text.Encoding = TextEncoding::Windows1251;
        text.Utf8 = Windows1251ToUtf8(bytes);
    }

    bool crLf = false;
    bool cr = false;
    bool lf = false;
    LineReader reader(text.Utf8, LineEnds::Any);
    while (!reader.AtEnd()) {
        text.Lines.push_back(reader.ReadLine());
        // lastEnd() speaks of the line just read, so it is asked after each ReadLine. A text may
        // mix several kinds of break.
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

void AddQuestion(TImportSink &sink, std::int64_t line, std::string_view question,
                 const std::vector<std::string> &answers, std::size_t right)
{
    // The views look into answers, which stays alive for the whole call.
    const std::vector<std::string_view> views(answers.begin(), answers.end());
    AddQuestion(sink, line, question, views, right);
}

void AddQuestion(TImportSink &sink, std::int64_t line, std::string_view question,
                 std::span<const std::string_view> answers, std::size_t right)
{
    // Reports the problem that drops the question. Each use returns at once, so no question
    // reaches the sink after it.
    const auto skip = [&](TImportIssue issue, std::int64_t count = 0) { sink.Problem({issue, line, count, {}}); };
    if (answers.size() < 2)
        return skip(TImportIssue::TooFewAnswers, static_cast<std::int64_t>(answers.size()));
    if (answers.size() > 5)
        return skip(TImportIssue::TooManyAnswers, static_cast<std::int64_t>(answers.size()));

    TLessonQuestion lesson;
    std::int64_t controls = 0;
    lesson.Question = LessonText(question, '\n', controls);
    if (lesson.Question.empty())
        return skip(TImportIssue::EmptyQuestion);
    bool answerBreaks = false;
    for (std::size_t k = 0; k < lesson.Answers.size(); ++k) {
        // Slots beyond the given answers are filled with the blank mark.
        if (k >= answers.size()) {
            lesson.Answers[k] = std::string(kBlankSlot);
            continue;
        }
        // Breaks are first kept as "\n", so that those inside the answer can be noticed, and only
        // then become spaces. Breaks at its ends are already gone and are not reported.
        std::string text = LessonText(answers[k], '\n', controls);
        if (text.empty())
            return skip(TImportIssue::EmptyAnswer);
        answerBreaks = answerBreaks || text.find('\n') != std::string::npos;
        std::replace(text.begin(), text.end(), '\n', ' ');
        // right counts from 0: with answers "4" and "5" and right 1, the second gets the mark in
        // front.
        if (k == right) {
            text.insert(0, 1, kRightMark);
        } else if (text.front() == kRightMark) {
            // A wrong answer that starts with the mark would read as the right one, so the
            // question is dropped. In the same way, an answer equal to the blank mark would read
            // as an unused slot.
            return skip(TImportIssue::WrongAnswerAt);
        } else if (text == kBlankSlot) {
            return skip(TImportIssue::AnswerIsBlankMark);
        }
        lesson.Answers[k] = std::move(text);
    }
    // Changes to the text are reported only once all answers have passed, so a skipped question
    // brings just its one problem.
    if (answerBreaks)
        sink.Problem({TImportIssue::AnswerBreakToSpace, line, 0, {}});
    if (controls > 0)
        sink.Problem({TImportIssue::ControlToSpace, line, controls, {}});
    sink.Question(std::move(lesson), line);
}

void AddLessonChanges(std::vector<TImportProblem> &problems, std::span<const std::int64_t> questionLines,
                      std::span<const TLessonChange> changes)
{
    // Without changes the problems keep the order they have, sorted or not.
    if (changes.empty())
        return;
    for (const TLessonChange &change : changes) {
        const TImportIssue issue =
            change.Kind == TLessonChangeKind::TextCut ? TImportIssue::TextCut : TImportIssue::SlashBreaks;
        // change.Question is an index into questionLines and must be within it; the lines have to
        // come from the same import as the changes.
        problems.push_back({issue, questionLines[change.Question], change.Count, {}});
    }
    // Being stable, the sort keeps earlier problems of a line ahead of those added here.
    std::stable_sort(problems.begin(), problems.end(),
                     [](const TImportProblem &a, const TImportProblem &b) { return a.Line < b.Line; });
}

} // namespace quenlark
