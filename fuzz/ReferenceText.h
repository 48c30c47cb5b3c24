// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reference code for the text rules of lesson and settings files, written separately from
// the core's readers so that the fuzz targets can compare the two: it favours plainness over
// speed and shares nothing with src/.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quenlark::fuzz::reference {

/// Everything before the first byte 26; the whole text when there is none.
inline std::string_view BeforeEndMark(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\x1a')
            return bytes.substr(0, i);
    }
    return bytes;
}

/// True when lines end at LF: the text has an LF and no CR at all.
inline bool EndsAtLineFeed(std::string_view text)
{
    bool lineFeed = false;
    for (const char c : text) {
        if (c == '\r')
            return false;
        lineFeed = lineFeed || c == '\n';
    }
    return lineFeed;
}

/// The lines of a text, byte by byte. With CR line ends, an LF right after a CR belongs to
/// the line end and every other LF is a character. A text that ends with a line end has no
/// empty line after it.
inline std::vector<std::string_view> Lines(std::string_view text)
{
    const bool lineFeed = EndsAtLineFeed(text);
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const bool ends = lineFeed ? text[i] == '\n' : text[i] == '\r';
        if (!ends) {
            ++i;
            continue;
        }
        lines.push_back(text.substr(start, i - start));
        ++i;
        if (!lineFeed && i < text.size() && text[i] == '\n')
            ++i;
        start = i;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

/// The line at index, or the empty text that reading past the end gives.
inline std::string_view LineAt(const std::vector<std::string_view> &lines, std::size_t index)
{
    return index < lines.size() ? lines[index] : std::string_view {};
}

/// Whether text is well-formed UTF-8, by decoding every code point: no stray or missing
/// continuation bytes, no overlong form, no surrogate, nothing past U+10FFFF.
inline bool IsUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length;
        std::uint32_t code;
        std::uint32_t lowest;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, lowest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, lowest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, lowest = 0x10000;
        } else {
            return false;
        }
        if (text.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

} // namespace quenlark::fuzz::reference
