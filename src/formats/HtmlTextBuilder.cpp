// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/HtmlTextBuilder.h"

namespace quenlark {

namespace {

// Builds the plain text while collapsing white space: a space is held back until a visible
// character or a forced break shows that it is needed.
bool IsHtmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

} // namespace

void THtmlTextBuilder::Text(std::string_view text)
{
    for (const char c : text) {
        if (IsHtmlSpace(c)) {
            // Before any text, or after a block's break, the space is dropped.
            m_pendingSpace = m_spaceAllowed;
        } else {
            if (m_pendingSpace)
                m_out += ' ';
            m_pendingSpace = false;
            m_spaceAllowed = true;
            m_out += c;
        }
    }
}

void THtmlTextBuilder::Break(bool always)
{
    if (always) {
        // For "a <br> b" the held space gives "a \n"; spaces stay allowed after it, so the result
        // is "a \n b".
        if (m_pendingSpace)
            m_out += ' ';
        m_out += '\n';
        m_spaceAllowed = true;
    } else {
        if (!m_out.empty() && m_out.back() != '\n')
            m_out += '\n';
        m_spaceAllowed = false;
    }
    m_pendingSpace = false;
}

std::string THtmlTextBuilder::Finish() const
{
    const std::size_t last = m_out.find_last_not_of("\n ");
    if (last == std::string::npos)
        return {};
    const std::size_t first = m_out.find_first_not_of("\n ");
    return m_out.substr(first, last - first + 1);
}

} // namespace quenlark
