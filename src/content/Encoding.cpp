// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/Encoding.h"

#include <algorithm>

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
