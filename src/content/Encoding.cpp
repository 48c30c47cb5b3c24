// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/Encoding.h"

#include "content/Utf8Validator.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace quenlark {

namespace {

// Windows-1251 bytes 0x80 to 0xFF as Unicode.
constexpr std::array<char16_t, 128> kWindows1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

/// The character that starts text at i (valid UTF-8), and moves i past it.
char32_t NextCharacter(std::string_view text, std::size_t &i) noexcept
{
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte alone gives the length, with no check against the end of text, so a cut or
    // malformed sequence would make the loop below read past it; callers must validate first.
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask keeps the payload bits of the lead: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For
    // D0 90, 0xD0 & 0x1F is 0x10, and the next byte makes it 0x410.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k)
        c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += length;
    return c;
}

} // namespace

bool IsValidUtf8(std::string_view text) noexcept
{
    TUtf8Validator validator;
    validator.Feed(text);
    return validator.Finish();
}

TextEncoding DetectEncoding(std::string_view text) noexcept
{
    TUtf8Validator validator;
    validator.Feed(text);
    // Both conditions must hold for Utf8. Windows1251 is therefore also the answer for text that
    // fails validation, not only for text recognised as such.
    return validator.Finish() && validator.HighByte() ? TextEncoding::Utf8 : TextEncoding::Windows1251;
}

void AppendUtf8(std::string &out, char32_t c)
{
    // Surrogates and values past U+10FFFF have no valid UTF-8 form. They become U+FFFD, which the
    // three-byte branch writes as EF BF BD, so the call appends something for every input.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+0416, for example, gives 0xC0 | 0x10 = D0, then 0x80 | 0x16 = 96.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::size_t CutLength(std::string_view text, std::size_t limit, TextEncoding encoding) noexcept
{
    if (text.size() <= limit)
        return text.size();
    // Here limit is below text.size(), so reading text[length] in the loop stays in bounds.
    std::size_t length = limit;
    // With D0 96 D0 96 and a limit of 3, text[3] is a continuation byte, so the cut moves back to
    // 2. The result can be 0 when the first character does not fit. Windows-1251 has one byte per
    // character and needs no adjustment.
    if (encoding == TextEncoding::Utf8) {
        // The byte after the cut must start a character, or half a character is kept.
        while (length > 0 && IsContinuation(text[length]))
            --length;
    }
    return length;
}

char16_t Windows1251ToUnicode(unsigned char byte) noexcept
{
    return byte < 0x80 ? byte : kWindows1251High[byte - 0x80];
}

std::string Windows1251ToUtf8(std::string_view bytes)
{
    // The texts converted are a lesson's lines, up to millions of them: counted first, then
    // written through a pointer, eight bytes at a time where none of them is past ASCII.
    std::size_t length = bytes.size();
    for (std::size_t i = 0; i < bytes.size();) {
        if (i + 8 <= bytes.size()) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes.data() + i, sizeof word);
            // The mask tests the top bit of all eight bytes at once, whatever the byte order. When
            // one is set, only a single byte is consumed below before the next try.
            if ((word & 0x8080808080808080u) == 0) {
                i += sizeof word;
                continue;
            }
        }
        // Each byte is already counted once, so only the extra is added: 1 for 0xC0 (U+0410, two
        // bytes), 2 for 0x88 (U+20AC, three bytes).
        if (const auto byte = static_cast<unsigned char>(bytes[i++]); byte >= 0x80)
            length += kWindows1251High[byte - 0x80] < 0x800 ? 1 : 2;
    }
    // Every high byte adds at least 1, so equal lengths mean pure ASCII, which is the same in both
    // encodings.
    if (length == bytes.size())
        return std::string(bytes);
    // The second pass writes through a bare pointer and must produce exactly length bytes. Its
    // 0x800 threshold has to match the counting pass, or it would overrun the string or leave zero
    // bytes at its end.
    std::string text(length, '\0');
    char *out = text.data();
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (i + 8 <= bytes.size()) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes.data() + i, sizeof word);
            if ((word & 0x8080808080808080u) == 0) {
                std::memcpy(out, &word, sizeof word);
                out += sizeof word;
                i += sizeof word;
                continue;
            }
        }
        const auto byte = static_cast<unsigned char>(bytes[i++]);
        if (byte < 0x80) {
            *out++ = static_cast<char>(byte);
            continue;
        }
        const char16_t unicode = kWindows1251High[byte - 0x80];
        if (unicode < 0x800) {
            *out++ = static_cast<char>(0xC0 | (unicode >> 6));
            *out++ = static_cast<char>(0x80 | (unicode & 0x3F));
        } else {
            *out++ = static_cast<char>(0xE0 | (unicode >> 12));
            *out++ = static_cast<char>(0x80 | ((unicode >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (unicode & 0x3F));
        }
    }
    return text;
}

std::optional<std::string> Utf8ToWindows1251(std::string_view text)
{
    // NextCharacter relies on this check.
    if (!IsValidUtf8(text))
        return std::nullopt;
    // Never more bytes than the UTF-8 text has.
    std::string bytes(text.size(), '\0');
    char *out = bytes.data();
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = NextCharacter(text, i);
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
            continue;
        }
        // The Russian letters U+0410 to U+044F, most of a Russian text, lie in one run in both.
        if (c >= 0x410 && c <= 0x44F) {
            *out++ = static_cast<char>(0xC0 + (c - 0x410));
            continue;
        }
        // U+0451, for example, is found at index 0x38 and becomes byte 0xB8.
        const auto found = std::find(kWindows1251High.begin(), kWindows1251High.end(), c);
        // One character without a Windows-1251 byte rejects the whole text; nothing is substituted
        // or dropped.
        if (found == kWindows1251High.end())
            return std::nullopt;
        *out++ = static_cast<char>(0x80 + (found - kWindows1251High.begin()));
    }
    // Characters of several bytes shrank to one, so the unused tail is cut off.
    bytes.resize(static_cast<std::size_t>(out - bytes.data()));
    return bytes;
}

std::string ToUtf8(std::string_view bytes, TextEncoding encoding)
{
    if (encoding == TextEncoding::Utf8)
        return std::string(bytes);
    return Windows1251ToUtf8(bytes);
}

} // namespace quenlark
