// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/Utf8Validator.h"

#include <cstdint>
#include <cstring>

namespace quenlark {

// Walks the text as a small state machine whose state sits in the members, so a character split
// between two pieces is checked like any other. With m_due at 0 a byte must be ASCII or a valid
// lead; otherwise it must lie between m_low and m_highest. The first fault sticks: later calls
// return false without looking at their piece. Finish belongs after the last piece, as only it
// turns a character still waiting for bytes into a fault.
bool TUtf8Validator::Feed(std::string_view piece) noexcept
{
    if (!m_valid)
        return false;
    const auto *bytes = reinterpret_cast<const unsigned char *>(piece.data());
    const std::size_t size = piece.size();
    std::size_t i = 0;
    while (i < size) {
        if (m_due == 0) {
            // Plain ASCII goes eight bytes at a time.
            while (size - i >= 8) {
                std::uint64_t word;
                std::memcpy(&word, bytes + i, 8);
                // A set top bit in one of the eight bytes is enough to fall back to single bytes.
                if ((word & 0x8080808080808080u) != 0)
                    break;
                i += 8;
            }
            if (i == size)
                break;
            const unsigned char lead = bytes[i];
            if (lead < 0x80) {
                ++i;
                continue;
            }
            m_high = true;
            m_low = 0x80;
            m_highest = 0xBF;
            if (lead >= 0xC2 && lead <= 0xDF) {
                m_due = 1;
            } else if (lead >= 0xE0 && lead <= 0xEF) {
                m_due = 2;
                if (lead == 0xE0)
                    m_low = 0xA0; // overlong
                else if (lead == 0xED)
                    m_highest = 0x9F; // surrogates
            } else if (lead >= 0xF0 && lead <= 0xF4) {
                m_due = 3;
                if (lead == 0xF0)
                    m_low = 0x90; // overlong
                else if (lead == 0xF4)
                    m_highest = 0x8F; // past U+10FFFF
            } else {
                m_valid = false;
                m_fault = m_offset + i;
                return false;
            }
            ++i;
            continue;
        }
        const unsigned char next = bytes[i];
        if (next < m_low || next > m_highest) {
            m_valid = false;
            m_fault = m_offset + i;
            return false;
        }
        // Only the byte after the lead has a narrower range.
        m_low = 0x80;
        m_highest = 0xBF;
        --m_due;
        ++i;
    }
    // Moved on only after a whole piece, so m_offset + i above counts from the start of the text.
    m_offset += size;
    return true;
}

bool TUtf8Validator::Finish() noexcept
{
    if (m_valid && m_due > 0) {
        m_valid = false;
        m_fault = m_offset;
    }
    return m_valid;
}

} // namespace quenlark
