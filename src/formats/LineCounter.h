// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/TextFile.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace quenlark::moodle {

/// Lines of a text that comes in pieces: a line ends at LF, CR LF or CR.
class TLineCounter final
{
public:
    void Take(char c) noexcept
    {
        if (c == '\n') {
            ++m_ended;
            m_crPending = false;
        } else {
            if (m_crPending)
                ++m_ended;
            m_crPending = c == '\r';
        }
        m_last = c;
        m_any = true;
    }

    void Take(std::string_view text) noexcept
    {
        if (text.empty())
            return;
        if (FindByte(text, '\r') != nullptr) {
            for (const char c : text)
                Take(c);
            return;
        }
        // Only LFs end lines here; a CR before them ended one unless an LF follows it.
        if (m_crPending && text.front() != '\n')
            ++m_ended;
        m_crPending = false;
        m_ended += std::count(text.begin(), text.end(), '\n');
        m_last = text.back();
        m_any = true;
    }

    /// The line the next byte is on, counted from 1.
    std::int64_t Current() const noexcept { return m_ended + (m_crPending ? 1 : 0) + 1; }

    /// Lines of the whole text, once it has been taken to its end.
    std::int64_t Count() const noexcept
    {
        return m_ended + (m_crPending ? 1 : 0) + (m_any && m_last != '\n' && m_last != '\r' ? 1 : 0);
    }

private:
    std::int64_t m_ended = 0;
    bool m_crPending = false;
    char m_last = 0;
    bool m_any = false;
};

} // namespace quenlark::moodle
