// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/Encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace quenlark {

namespace {

bool IsContinuation(unsigned char byte) noexcept
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

bool IsValidUtf8(std::string_view text) noexcept
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80; // allowed range of the second byte
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0; // overlong
            else if (lead == 0xED)
                high = 0x9F; // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90; // overlong
            else if (lead == 0xF4)
                high = 0x8F; // past U+10FFFF
        } else {
            return false;
        }
        if (size - i < length)
            return false;
        if (bytes[i + 1] < low || bytes[i + 1] > high)
            return false;
        for (std::size_t k = 2; k < length; ++k) {
            if (!IsContinuation(bytes[i + k]))
                return false;
        }
        i += length;
    }
    return true;
}

TextEncoding DetectEncoding(std::string_view text) noexcept
{
    const bool hasHighByte = std::any_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x80;
    });
    return hasHighByte && IsValidUtf8(text) ? TextEncoding::Utf8 : TextEncoding::Windows1251;
}

std::size_t CutLength(std::string_view text, std::size_t limit, TextEncoding encoding) noexcept
{
    if (text.size() <= limit)
        return text.size();
    std::size_t length = limit;
    if (encoding == TextEncoding::Utf8) {
        // The byte after the cut must start a character, or half a character is kept.
        while (length > 0 && IsContinuation(static_cast<unsigned char>(text[length])))
            --length;
    }
    return length;
}

} // namespace quenlark

namespace quenlark {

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
