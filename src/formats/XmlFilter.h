// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/ImportText.h"
#include "formats/LineCounter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quenlark::moodle {

/// A limit a file went past: the kind of it, the line its markup starts on and the limit.
struct TRefusal
{
    TImportIssue Issue = TImportIssue::XmlTooManyAttributes;
    std::int64_t Line = 0;
    std::int64_t Limit = 0;
};

/// The bytes of a Moodle XML file (UTF-8, or an encoding whose markup is ASCII) as libxml2 is
/// given them: a comment or processing instruction becomes an empty comment holding its line
/// breaks (so that lines stay where they were and nothing of it is kept), a long CDATA section
/// becomes several, and markup past the limits stops the file where it starts.
class TXmlFilter final
{
public:
    /// Appends to out what libxml2 is to see of bytes, the next bytes of the file; false once a
    /// limit refused the file (out then ends before the markup refused).
    bool Feed(std::string_view bytes, std::string &out);

    /// The end of the file: what was held back to see what markup it starts goes to out.
    void Finish(std::string &out) const;

    /// Counts the lines of bytes that are not read, after a refusal or an error.
    void Skip(std::string_view bytes) noexcept;

    const TLineCounter &Lines() const noexcept;
    const std::optional<TRefusal> &Refusal() const noexcept;

private:
    enum class TState {
        Text,
        Open,        ///< after "<", until the markup is told
        Tag,         ///< a start or end tag, or what libxml2 is to find wrong
        Declaration, ///< the XML declaration, passed on as it is
        Comment,
        Instruction, ///< a processing instruction
        Cdata,
        Doctype,
        DoctypeComment,
        DoctypeInstruction,
    };

    /// How many bytes at the start of bytes the state takes as a run, none of them one it looks at.
    std::size_t Run(std::string_view bytes) const noexcept;

    void Refuse(TImportIssue issue, std::int64_t limit);

    /// Counts a byte of markup against its limit.
    bool Counted(std::int64_t limit, TImportIssue issue = TImportIssue::XmlMarkupTooLong);

    /// Tells the markup m_open starts, once enough of it is seen.
    void Tell(std::string &out);

    /// Markup that is none of the others: a tag, or what libxml2 is to find wrong.
    void AsTag(std::string &out);

    void TagByte(char c, std::string &out);

    /// A byte of a comment or processing instruction: only its line breaks are passed on.
    void Break(char c, std::string &out);

    void DoctypeByte(char c, std::string &out);

    void Step(char c, std::string &out);

    TLineCounter m_lines;
    TState m_state = TState::Text;
    std::optional<TRefusal> m_refusal;
    std::int64_t m_offset = 0;
    std::int64_t m_bomBytes = 0;
    /// The start of the markup m_state is in.
    std::string m_open;
    std::int64_t m_markupLine = 0;
    std::int64_t m_markupOffset = 0;
    std::int64_t m_markupBytes = 0;
    char m_quote = 0;
    char m_previous = 0;
    std::int64_t m_attributes = 0;
    std::int64_t m_dashes = 0;
    std::int64_t m_brackets = 0;
    std::int64_t m_breaks = 0;
    std::int64_t m_sectionBytes = 0;
    bool m_subset = false;
    std::string m_recent;
};

} // namespace quenlark::moodle
