// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace quenlark {

/// The plain text of an HTML text, built from its texts and line breaks in document order (the
/// rule HtmlText follows). White space next to a "<br>" stays (one space for a run), so "a / b"
/// written as "a <br> b" reads back as it was; at the start and end of a paragraph it goes, as
/// the line break Moodle writes between paragraphs does.
class THtmlTextBuilder final
{
public:
    /// Adds a text: each run of HTML white space one space, where the line has text.
    void Text(std::string_view text);

    /// A line break: always for "<br>" (always), else (a block's start or end) only where the
    /// line has text.
    void Break(bool always);

    /// The text without line breaks and spaces at either end.
    std::string Finish() const;

private:
    std::string m_out;
    bool m_pendingSpace = false;
    bool m_spaceAllowed = false;
};

} // namespace quenlark
