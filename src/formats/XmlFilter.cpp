// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/XmlFilter.h"

#include "formats/MoodleXmlLimits.h"

#include <algorithm>

namespace quenlark::moodle {

// Rewrites a Moodle XML file piece by piece on its way to libxml2, as a state machine that keeps
// its place between calls. Feed lets Run take the bytes the current state need not look at and
// hands the others singly to Step. After a "<" the bytes are held in m_open until Tell knows the
// markup, so markup cut between two pieces is still told. A limit passed sets m_refusal, which
// ends Feed; after that only the lines of the remaining bytes matter, and Skip counts them.
bool TXmlFilter::Feed(std::string_view bytes, std::string &out)
{
    for (std::size_t k = 0; k < bytes.size();) {
        // Bytes that change nothing of the state go on (or are dropped) as a run.
        const std::size_t run = Run(bytes.substr(k));
        if (run > 0) {
            const std::string_view span = bytes.substr(k, run);
            m_lines.Take(span);
            m_offset += static_cast<std::int64_t>(run);
            k += run;
            if (m_state == TState::Comment || m_state == TState::Instruction) {
                // A run holds no "-" in a comment and no "?" in an instruction, so any end mark
                // begun before it is broken off: "-a->" must not count as two dashes in a row.
                m_dashes = 0;
                m_previous = span.back();
                continue;
            }
            out += span;
            if (m_state == TState::Cdata)
                m_sectionBytes += static_cast<std::int64_t>(run);
            if (m_state == TState::Tag && (m_markupBytes += static_cast<std::int64_t>(run)) > kMaxTagBytes)
                Refuse(TImportIssue::XmlMarkupTooLong, kMaxTagBytes);
        } else {
            m_lines.Take(bytes[k]);
            Step(bytes[k], out);
            ++m_offset;
            ++k;
        }
        if (m_refusal) {
            m_lines.Take(bytes.substr(k));
            return false;
        }
    }
    return true;
}

void TXmlFilter::Finish(std::string &out) const
{
    // Tell empties m_open once the markup is known, so this adds something only when the file ends
    // inside an undecided start such as "<!-". m_open is not cleared here: a second call would
    // append it again.
    out += m_open;
}

void TXmlFilter::Skip(std::string_view bytes) noexcept
{
    m_lines.Take(bytes);
}

const TLineCounter &TXmlFilter::Lines() const noexcept
{
    return m_lines;
}

const std::optional<TRefusal> &TXmlFilter::Refusal() const noexcept
{
    return m_refusal;
}

std::size_t TXmlFilter::Run(std::string_view bytes) const noexcept
{
    const auto until = [&](auto special) {
        std::size_t k = 0;
        while (k < bytes.size() && !special(bytes[k]))
            ++k;
        return k;
    };
    switch (m_state) {
    case TState::Text:
        // The first byte may start a byte order mark.
        return m_offset == 0 ? 0 : until([](char c) { return c == '<'; });
    case TState::Tag:
        // Inside a quoted value only the same quote matters: a ">" or "=" there neither ends the
        // tag nor counts as an attribute.
        if (m_quote != 0)
            return until([&](char c) { return c == m_quote; });
        return until([](char c) { return c == '"' || c == '\'' || c == '=' || c == '>'; });
    case TState::Comment: return until([](char c) { return c == '-' || c == '>' || c == '\n' || c == '\r'; });
    case TState::Instruction: return until([](char c) { return c == '?' || c == '>' || c == '\n' || c == '\r'; });
    case TState::Cdata:
        // With a "]" pending or the section full, Step has to see the next byte, as it alone ends
        // or splits a section. A run therefore starts and leaves with m_brackets at 0.
        if (m_brackets != 0 || m_sectionBytes >= kCdataSection)
            return 0;
        return std::min(until([](char c) { return c == ']' || c == '>'; }),
                        static_cast<std::size_t>(kCdataSection - m_sectionBytes));
    default: return 0;
    }
}

void TXmlFilter::Refuse(TImportIssue issue, std::int64_t limit)
{
    // The line is the one noted at the markup's "<", not the one reached when the limit was
    // passed.
    m_refusal = TRefusal {issue, m_markupLine, limit};
}

bool TXmlFilter::Counted(std::int64_t limit, TImportIssue issue)
{
    // The limit itself is still allowed; the first byte past it refuses the file, and the callers
    // then return without passing that byte on.
    if (++m_markupBytes <= limit)
        return true;
    Refuse(issue, limit);
    return false;
}

void TXmlFilter::Tell(std::string &out)
{
    const std::string_view open = m_open;
    constexpr std::string_view kCdata = "<![CDATA[";
    // A lone "<" tells nothing yet. Each return that leaves m_open filled keeps the state at Open,
    // so the next byte is added and the markup tried again.
    if (open.size() < 2)
        return;
    if (open[1] == '?') {
        // Only the XML declaration comes first in the file (after a byte order mark).
        m_state = m_markupOffset == m_bomBytes ? TState::Declaration : TState::Instruction;
        // "<?xml" at offset 0, or at 3 after a byte order mark, passes through unchanged. After
        // even one space it is at offset 1 and becomes a comment like any other instruction.
        out += m_state == TState::Declaration ? open : std::string_view("<!--");
        m_breaks = 0;
        m_previous = 0;
    } else if (open[1] != '!') {
        return AsTag(out);
    } else if (open.size() >= 3 && open[2] == '-') {
        if (open.size() < 4)
            return;
        if (open[3] != '-')
            return AsTag(out);
        m_state = TState::Comment;
        out += "<!--";
        // The dashes of "<!--" do not count towards the end, so "<!-->" leaves the comment open.
        m_dashes = 0;
        m_breaks = 0;
    } else if (open.size() >= 3 && open[2] == '[') {
        // A beginning such as "<![CD" may still become a CDATA section and waits; the first byte
        // that differs makes it a tag.
        if (kCdata.starts_with(open) && open.size() < kCdata.size())
            return;
        if (open != kCdata)
            return AsTag(out);
        m_state = TState::Cdata;
        m_brackets = 0;
        m_sectionBytes = 0;
        out += open;
    } else if (open.size() >= 3) {
        m_state = TState::Doctype;
        m_quote = 0;
        m_subset = false;
        out += open;
    } else {
        return;
    }
    m_open.clear();
}

void TXmlFilter::AsTag(std::string &out)
{
    // The held bytes are replayed from a copy, since m_open has to be empty before the state
    // leaves Open.
    const std::string open = std::move(m_open);
    m_open.clear();
    m_state = TState::Tag;
    m_quote = 0;
    m_attributes = 0;
    // Only the "<" is counted here: TagByte counts the replayed bytes, which would otherwise be
    // counted twice. For "<a" the count goes from 1 to 2.
    m_markupBytes = 1;
    out += '<';
    for (const char c : std::string_view(open).substr(1)) {
        if (m_state == TState::Tag)
            TagByte(c, out);
        else
            Step(c, out);
    }
}

void TXmlFilter::TagByte(char c, std::string &out)
{
    if (!Counted(kMaxTagBytes))
        return;
    if (m_quote != 0) {
        m_quote = c == m_quote ? 0 : m_quote;
    } else if (c == '"' || c == '\'') {
        m_quote = c;
    } else if (c == '=') {
        // Attributes are counted by the "=" outside quotes, so a="1=2" counts once.
        if (++m_attributes > kMaxAttributes)
            return Refuse(TImportIssue::XmlTooManyAttributes, kMaxAttributes);
    } else if (c == '>') {
        m_state = TState::Text;
    }
    out += c;
}

void TXmlFilter::Break(char c, std::string &out)
{
    if (c != '\n' && c != '\r')
        return;
    // A comment never holds more than kCommentBreaks line breaks: the next one closes it and opens
    // another. The count restarts at 1 because the break written below already belongs to the new
    // comment.
    if (++m_breaks > kCommentBreaks) {
        out += "--><!--";
        m_breaks = 1;
    }
    out += c;
}

void TXmlFilter::DoctypeByte(char c, std::string &out)
{
    if (!Counted(kMaxDoctypeBytes))
        return;
    out += c;
    switch (m_state) {
    case TState::DoctypeComment:
        // -1 marks the end of the comment: "-->" takes the count through 1 and 2 to -1, while a
        // ">" after fewer than two dashes sets it back to 0. Quotes and brackets inside the
        // comment are not looked at.
        m_dashes = c == '-' ? m_dashes + 1 : (c == '>' && m_dashes >= 2 ? -1 : 0);
        if (m_dashes < 0)
            m_state = TState::Doctype;
        return;
    case TState::DoctypeInstruction:
        if (c == '>' && m_previous == '?')
            m_state = TState::Doctype;
        m_previous = c;
        return;
    default: break;
    }
    if (m_quote != 0) {
        m_quote = c == m_quote ? 0 : m_quote;
    } else if (c == '"' || c == '\'') {
        m_quote = c;
    } else if (c == '[') {
        m_subset = true;
    } else if (c == ']') {
        m_subset = false;
    } else if (c == '>' && !m_subset) {
        // Declarations in the internal subset end with ">" too, so only one outside the brackets
        // and outside quotes ends the DOCTYPE.
        m_state = TState::Text;
    } else if (m_subset && c == '-' && m_recent == "<!-") {
        m_state = TState::DoctypeComment;
        m_dashes = 0;
        m_recent.clear();
        return;
    } else if (m_subset && c == '?' && m_recent.ends_with('<')) {
        m_state = TState::DoctypeInstruction;
        // Forgetting the byte before keeps "<?>" from ending the instruction with the "?" that
        // opened it.
        m_previous = 0;
        m_recent.clear();
        return;
    }
    // The last three bytes, to tell a comment or instruction in the internal subset.
    m_recent += c;
    if (m_recent.size() > 3)
        m_recent.erase(0, m_recent.size() - 3);
}

void TXmlFilter::Step(char c, std::string &out)
{
    switch (m_state) {
    case TState::Text:
        if (c == '<') {
            m_state = TState::Open;
            m_open = c;
            // Line and offset are noted at the "<": Refuse reports the line, and Tell compares the
            // offset to recognise the XML declaration.
            m_markupLine = m_lines.Current();
            m_markupOffset = m_offset;
            m_markupBytes = 1;
        } else {
            if (m_offset == 0 && c == '\xEF')
                m_bomBytes = 3;
            out += c;
        }
        return;
    case TState::Open:
        m_open += c;
        ++m_markupBytes;
        Tell(out);
        return;
    case TState::Tag: return TagByte(c, out);
    case TState::Declaration:
        if (!Counted(kMaxTagBytes))
            return;
        out += c;
        if (c == '>' && m_previous == '?')
            m_state = TState::Text;
        m_previous = c;
        return;
    case TState::Comment:
        // More than two dashes end the comment as well, so "--->" closes it. The dashes themselves
        // were dropped, which is why the whole end mark is written here.
        if (c == '>' && m_dashes >= 2) {
            out += "-->";
            m_state = TState::Text;
            return;
        }
        m_dashes = c == '-' ? m_dashes + 1 : 0;
        return Break(c, out);
    case TState::Instruction:
        if (c == '>' && m_previous == '?') {
            out += "-->";
            m_state = TState::Text;
            return;
        }
        m_previous = c;
        return Break(c, out);
    case TState::Cdata: {
        if (c == '>' && m_brackets >= 2) {
            out += c;
            m_state = TState::Text;
            return;
        }
        // A full section may run past kCdataSection until a split is harmless. Splitting before a
        // byte from 0x80 to 0xBF would tear a UTF-8 character in two, and splitting around a "]"
        // could tear the "]]>" that ends the section.
        const auto byte = static_cast<unsigned char>(c);
        // A section ends before a byte that starts a character and after no "]".
        if (m_sectionBytes >= kCdataSection && m_brackets == 0 && c != ']' && (byte < 0x80 || byte > 0xBF)) {
            out += "]]><![CDATA[";
            m_sectionBytes = 0;
        }
        m_brackets = c == ']' ? m_brackets + 1 : 0;
        ++m_sectionBytes;
        out += c;
        return;
    }
    case TState::Doctype:
    case TState::DoctypeComment:
    case TState::DoctypeInstruction: return DoctypeByte(c, out);
    }
}

} // namespace quenlark::moodle
