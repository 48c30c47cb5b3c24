// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

namespace quenlark {

/// IsValidUtf8 for a text that comes in pieces: a character may start in one piece and end in
/// the next.
class TUtf8Validator final
{
public:
    /// Checks the next piece of the text.
    /// @return false once the text so far is no UTF-8 (and from then on).
    bool Feed(std::string_view piece) noexcept;
    /// Checks that the text did not end inside a character.
    /// @return whether the whole text is valid UTF-8.
    bool Finish() noexcept;

    bool Valid() const noexcept { return m_valid; }
    /// Whether the text so far holds a byte above 127.
    bool HighByte() const noexcept { return m_high; }
    /// Bytes checked before the first one that broke the rules (when !Valid()).
    std::size_t FaultOffset() const noexcept { return m_fault; }

private:
    bool m_valid = true;
    bool m_high = false;
    /// Continuation bytes still due, and the range allowed for the next one.
    int m_due = 0;
    unsigned char m_low = 0x80;
    unsigned char m_highest = 0xBF;
    std::size_t m_offset = 0;
    std::size_t m_fault = 0;
};

} // namespace quenlark
