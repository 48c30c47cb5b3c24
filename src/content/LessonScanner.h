// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one pass over a lesson file's bytes that both the question table and the format check
// read through: the bytes come piece by piece from a TByteSource, and what a handler gets of
// each line is its first 201 bytes and its length, so nothing grows with the file.

#include "content/Encoding.h"
#include "content/LessonCheck.h"
#include "content/LessonFormat.h"
#include "content/QuestionTable.h"
#include "content/Utf8Validator.h"
#include "runtime/ByteSource.h"
#include "runtime/TextFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace quenlark::detail {

/// What a handler gets of a line: its first 200 bytes, and one more, so that a UTF-8 reading
/// can tell whether the cut splits a character.
inline constexpr std::size_t kSeenLength = kMaxTextLength + 1;

/// What the pass found out about the whole text.
struct TScanOutcome
{
    TextEncoding Encoding = TextEncoding::Windows1251;
    bool ByteOrderMark = false;
    LineEnds Ends = LineEnds::CarriageReturn;
    bool CrLf = false;    ///< a line ended with CR LF
    bool CrAlone = false; ///< a line ended with one byte (CR alone, or LF in a file of LF line ends)
    std::int64_t Questions = 0;
};

/// A source's pieces, the first of them at least three bytes long unless the source has
/// fewer: the byte order mark is looked for there.
class TPieces final
{
public:
    explicit TPieces(TByteSource &source) noexcept
        : m_source(source)
    {}

    std::string_view First()
    {
        m_ended = false;
        std::string_view piece = Next();
        if (piece.size() >= kUtf8Bom.size() || piece.empty())
            return piece;
        m_head.assign(piece);
        while (m_head.size() < kUtf8Bom.size()) {
            piece = Next();
            if (piece.empty())
                break;
            m_head.append(piece);
        }
        return m_head;
    }

    std::string_view Next()
    {
        if (m_ended)
            return {};
        const std::string_view piece = m_source.Next();
        m_ended = piece.empty();
        return piece;
    }

    void Rewind() { m_source.Rewind(); }

private:
    TByteSource &m_source;
    std::string m_head;
    bool m_ended = false;
};

/// The text part of a piece: everything before a byte 26.
inline std::string_view BeforeEndMark(std::string_view piece, bool &marked) noexcept
{
    const char *mark = FindByte(piece, kEndMark);
    marked = mark != nullptr;
    return marked ? piece.substr(0, static_cast<std::size_t>(mark - piece.data())) : piece;
}

struct TLineEndDecision
{
    LineEnds Ends = LineEnds::CarriageReturn;
    /// The line (counted from 1, at LF line ends) that the first CR ends when LFs alone
    /// ended lines before it; 0 when none did.
    std::int64_t MixedLine = 0;
};

/// The line ends as far as the first piece shows them. Lines end at LF when the text holds no
/// CR but an LF; a CR first in the text decides at once. Without one the reading goes on with
/// LF line ends, tentatively, until the text ends or a CR turns up (tentative is then true).
inline TLineEndDecision FirstLineEndDecision(std::string_view piece, bool &tentative) noexcept
{
    bool marked = false;
    const std::string_view text = BeforeEndMark(piece, marked);
    TLineEndDecision decision;
    if (const char *cr = FindByte(text, '\r')) {
        const std::string_view before = text.substr(0, static_cast<std::size_t>(cr - text.data()));
        const auto lineFeeds = std::count(before.begin(), before.end(), '\n');
        decision.MixedLine = lineFeeds > 0 ? lineFeeds + 1 : 0;
        tentative = false;
        return decision;
    }
    decision.Ends = LineEnds::LineFeed;
    tentative = !marked;
    return decision;
}

/// Finds a byte in a text from its start to its end, 64 bytes at a time: each line costs a
/// look at a mask rather than a call of memchr, which counts where lines are short.
class TByteFinder final
{
public:
    TByteFinder(const char *begin, const char *end, char byte) noexcept
        : m_end(end)
        , m_blockEnd(begin)
        , m_byte(byte)
    {}

    /// The first of the bytes at or after at, or nullptr; at never goes back.
    const char *Next(const char *at) noexcept
    {
        for (;;) {
            if (at >= m_blockEnd) {
                if (at >= m_end)
                    return nullptr;
                Load(at);
            }
            const auto skipped = static_cast<unsigned>(at - m_block);
            const std::uint64_t mask = m_mask & (~std::uint64_t {0} << skipped);
            if (mask != 0)
                return m_block + std::countr_zero(mask);
            at = m_blockEnd;
        }
    }

private:
    static constexpr std::size_t kBlock = 64;

    void Load(const char *at) noexcept
    {
        m_block = at;
        const auto left = static_cast<std::size_t>(m_end - at);
        m_mask = 0;
        if (left < kBlock) {
            m_blockEnd = m_end;
            for (std::size_t i = 0; i < left; ++i)
                m_mask |= static_cast<std::uint64_t>(at[i] == m_byte) << i;
            return;
        }
        m_blockEnd = at + kBlock;
#ifdef __SSE2__
        const __m128i wanted = _mm_set1_epi8(m_byte);
        for (unsigned part = 0; part < kBlock / 16; ++part) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + 16 * part));
            m_mask |=
                static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted))))
                << (16 * part);
        }
#else
        for (std::size_t i = 0; i < kBlock; ++i)
            m_mask |= static_cast<std::uint64_t>(at[i] == m_byte) << i;
#endif
    }

    const char *m_end;
    const char *m_block = nullptr;
    const char *m_blockEnd;
    std::uint64_t m_mask = 0;
    char m_byte;
};

/// One pass over the text with the line ends decided (or tentatively taken to be LF).
/// @return false when a CR turned up after lines that ended at LF: the text must be read again
///         with CR line ends; crLine is then the line that the CR ends, counted at LF.
template <class Handler>
bool ScanPass(TPieces &pieces, std::string_view piece, Handler &handler, TLineEndDecision decision, bool tentative,
              TScanOutcome &outcome, std::int64_t &crLine)
{
    outcome = TScanOutcome {};
    if (decision.MixedLine > 0)
        handler.Problem({TProblemKind::MixedLineEnds, 0, decision.MixedLine, 0});

    TUtf8Validator utf8;
    bool validating = true;
    constexpr std::uint64_t kNoFault = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t fault = kNoFault; // where the text after a byte order mark stops being UTF-8

    // The line being read, and the group it belongs to.
    std::array<char, kSeenLength> seen {};
    std::size_t seenLength = 0;
    std::uint64_t lineLength = 0;
    bool afterCr = false; // the last line ended at CR: an LF next belongs to that line end
    int inGroup = 0;
    std::int64_t lines = 0;
    std::uint64_t offset = 0; // of the piece's text within the whole text
    bool crEnds = decision.Ends == LineEnds::CarriageReturn;
    char terminator = crEnds ? '\r' : '\n';

    const auto groupEnd = [&](int present) {
        ++outcome.Questions;
        handler.GroupEnd(present, outcome.Questions, lines - present + 1);
        inGroup = 0;
    };
    const auto line = [&](std::string_view text, std::uint64_t length, std::uint64_t end) {
        if (fault != kNoFault && end > fault) {
            handler.Problem({TProblemKind::InvalidUtf8, 0, lines + 1, 0});
            fault = kNoFault;
        }
        handler.Line(inGroup, text, length);
        ++lines;
        if (++inGroup == kGroupLines)
            groupEnd(kGroupLines);
    };
    const auto lineEnd = [&](const char *&at, const char *end) {
        if (!crEnds) {
            outcome.CrAlone = true;
        } else if (at == end) {
            afterCr = true;
        } else if (*at == '\n') {
            outcome.CrLf = true;
            ++at;
        } else {
            outcome.CrAlone = true;
        }
    };

    bool first = true;
    while (!piece.empty()) {
        bool marked = false;
        std::string_view text = BeforeEndMark(piece, marked);
        if (first) {
            first = false;
            if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
                outcome.ByteOrderMark = true;
                text.remove_prefix(kUtf8Bom.size());
            }
        }
        if (tentative) {
            if (const char *cr = FindByte(text, '\r')) {
                const std::string_view before = text.substr(0, static_cast<std::size_t>(cr - text.data()));
                const auto lineFeeds = std::count(before.begin(), before.end(), '\n');
                if (lines > 0 || lineFeeds > 0) {
                    crLine = lines + lineFeeds + 1;
                    return false;
                }
                // No line has ended yet, so nothing read so far depends on the line ends.
                crEnds = true;
                terminator = '\r';
                tentative = false;
                outcome.Ends = LineEnds::CarriageReturn;
            }
        }
        if (validating && !utf8.Feed(text)) {
            validating = false;
            if (outcome.ByteOrderMark)
                fault = utf8.FaultOffset();
        }

        const char *at = text.data();
        const char *const end = at + text.size();
        if (afterCr && at < end) {
            afterCr = false;
            if (*at == '\n') {
                outcome.CrLf = true;
                ++at;
            } else {
                outcome.CrAlone = true;
            }
        }
        TByteFinder finder(at, end, terminator);
        while (at < end) {
            const char *const found = finder.Next(at);
            const char *const stop = found == nullptr ? end : found;
            const auto length = static_cast<std::size_t>(stop - at);
            if (found != nullptr && lineLength == 0) {
                // The whole line lies in this piece: no copy.
                line({at, std::min(length, kSeenLength)}, length,
                     offset + static_cast<std::uint64_t>(found + 1 - text.data()));
            } else {
                const std::size_t copied = std::min(length, kSeenLength - seenLength);
                std::memcpy(seen.data() + seenLength, at, copied);
                seenLength += copied;
                lineLength += length;
                if (found == nullptr)
                    break;
                line({seen.data(), seenLength}, lineLength,
                     offset + static_cast<std::uint64_t>(found + 1 - text.data()));
                seenLength = 0;
                lineLength = 0;
            }
            at = found + 1;
            lineEnd(at, end);
        }
        offset += text.size();
        if (marked)
            break;
        piece = pieces.Next();
    }

    // Lines end at LF only when an LF ended one.
    if (!crEnds && lines == 0)
        crEnds = true;
    outcome.Ends = crEnds ? LineEnds::CarriageReturn : LineEnds::LineFeed;
    if (afterCr)
        outcome.CrAlone = true;
    // Text after the last line end is one more line.
    if (lineLength > 0)
        line({seen.data(), seenLength}, lineLength, offset);
    if (validating && !utf8.Finish() && outcome.ByteOrderMark)
        fault = utf8.FaultOffset();
    if (fault != kNoFault)
        handler.Problem({TProblemKind::InvalidUtf8, 0, std::max<std::int64_t>(lines, 1), 0});
    // A group cut short by the end of the text keeps its missing lines empty.
    if (inGroup > 0)
        groupEnd(inGroup);

    if (outcome.ByteOrderMark || (utf8.Valid() && utf8.HighByte()))
        outcome.Encoding = TextEncoding::Utf8;
    return true;
}

/// Reads the lesson text line by line and hands each line to handler, six to a group:
///   handler.Line(k, seen, length): line k (0 to 5) of the current group; seen is its first
///     201 bytes at most, valid during the call only; length its full length;
///   handler.GroupEnd(present, question, firstLine): the group has ended after present lines
///     (fewer than six only where the text ends);
///   handler.Problem(problem): a problem of the whole file (mixed line ends, a byte order mark
///     before text that is no UTF-8), at the point it is found;
///   handler.Restart(): forget everything: the text is read again from its start (a CR came
///     after lines that ended at LF).
/// known, when given, holds the line ends that an earlier pass over the same bytes decided:
/// no restart comes then. The source's Finish comes last.
template <class Handler>
TScanOutcome ScanLesson(TByteSource &source, Handler &handler, const TLineEndDecision *known = nullptr)
{
    TPieces pieces(source);
    std::string_view piece = pieces.First();
    bool tentative = false;
    TLineEndDecision decision = known != nullptr ? *known : FirstLineEndDecision(piece, tentative);
    TScanOutcome outcome;
    std::int64_t crLine = 0;
    while (!ScanPass(pieces, piece, handler, decision, tentative, outcome, crLine)) {
        handler.Restart();
        pieces.Rewind();
        piece = pieces.First();
        decision = {LineEnds::CarriageReturn, crLine};
        tentative = false;
    }
    source.Finish();
    return outcome;
}

/// The format check as a handler: each group's problems, and the file's own, go to sink.
template <class Sink>
class TCheckHandler final
{
public:
    explicit TCheckHandler(Sink &sink) noexcept
        : m_sink(sink)
    {}

    void Restart()
    {
        m_tally = {};
        m_sink.Restart();
    }

    void Line(int k, std::string_view seen, std::uint64_t length)
    {
        // The checks look at the first byte and the length only.
        const auto index = static_cast<std::size_t>(k);
        const char first = seen.empty() ? '\0' : seen.front();
        m_first[index] = first;
        m_lengths[index] = static_cast<std::size_t>(length);
        // What CheckQuestion would count, tallied on the way, so that a question without a
        // problem (nearly every one) costs no call of it.
        m_tally.Cut |= length > kMaxTextLength;
        if (k == 0) {
            m_tally.EmptyQuestion = length == 0;
            return;
        }
        const bool blank = length == kBlankSlot.size() && first == kBlankSlot.front();
        m_tally.Blanks += blank ? 1 : 0;
        m_tally.Marked += !blank && length > 0 && first == kRightMark ? 1 : 0;
    }

    void GroupEnd(int present, std::int64_t question, std::int64_t firstLine)
    {
        const TTally tally = m_tally;
        m_tally = {};
        if (present == kGroupLines && !tally.Cut && !tally.EmptyQuestion && tally.Marked == 1
            && tally.Blanks <= kMaxBlanks)
            return;
        std::array<TGroupLine, kGroupLines> lines {};
        for (std::size_t k = 0; k < static_cast<std::size_t>(present); ++k)
            lines[k] = {std::string_view(&m_first[k], m_lengths[k] == 0 ? 0 : 1), m_lengths[k]};
        m_problems.clear();
        CheckQuestion(std::span(lines.data(), static_cast<std::size_t>(present)), question, firstLine, m_problems);
        for (const TLessonProblem &problem : m_problems)
            m_sink(problem);
    }

    void Problem(const TLessonProblem &problem) { m_sink(problem); }

private:
    struct TTally
    {
        bool Cut = false;
        bool EmptyQuestion = false;
        int Marked = 0;
        int Blanks = 0;
    };

    Sink &m_sink;
    TTally m_tally;
    std::array<char, kGroupLines> m_first {};
    std::array<std::size_t, kGroupLines> m_lengths {};
    std::vector<TLessonProblem> m_problems;
};

/// Fills in a report from what the pass found; an empty lesson is a problem of its own.
template <class Sink>
void FinishReport(const TScanOutcome &outcome, TLessonReport &report, Sink &sink)
{
    report.QuestionCount = outcome.Questions;
    report.Encoding = outcome.Encoding;
    report.ByteOrderMark = outcome.ByteOrderMark;
    report.LineEnds = LineEndStyle(outcome.Ends, outcome.CrLf, outcome.CrAlone);
    if (outcome.Questions == 0)
        sink(TLessonProblem {TProblemKind::EmptyLesson, 0, 0, 0});
}

/// A sink that counts every problem, keeps the first few in a report and passes each on.
class TKeepingSink final
{
public:
    TKeepingSink(TLessonReport &report, std::size_t kept, const TProblemSink *next) noexcept
        : m_report(report)
        , m_kept(kept)
        , m_next(next)
    {}

    /// Forgets the problems of a pass that is read again (the next sink gets none before a
    /// restart: it is given only where the line ends are known).
    void Restart()
    {
        m_report.ProblemCount = 0;
        m_report.Problems.clear();
    }

    void operator()(const TLessonProblem &problem)
    {
        ++m_report.ProblemCount;
        if (m_report.Problems.size() < m_kept)
            m_report.Problems.push_back(problem);
        if (m_next != nullptr && *m_next)
            (*m_next)(problem);
    }

private:
    TLessonReport &m_report;
    std::size_t m_kept;
    const TProblemSink *m_next;
};

} // namespace quenlark::detail
