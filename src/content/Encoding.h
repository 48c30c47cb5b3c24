// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quenlark {

/// The character encoding of a lesson's text. The core keeps texts as bytes; the screen
/// decodes them with the encoding of the file they came from.
enum class TextEncoding {
    Windows1251,
    Utf8,
};

/// The UTF-8 byte order mark.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

/// Whether a byte continues a UTF-8 character rather than starting one (10xxxxxx).
constexpr bool IsContinuation(char byte) noexcept
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

/// How many bytes the UTF-8 character that lead starts takes, by its first byte alone: 1 for
/// ASCII, 2 to 4 for the lead bytes of well-formed UTF-8, 0 for a byte that starts no character
/// (a continuation byte, C0, C1, F5 to FF). Whether the bytes after it continue it is
/// IsValidUtf8's to say.
constexpr std::size_t Utf8SequenceLength(unsigned char lead) noexcept
{
    return lead < 0x80                    ? 1
           : lead >= 0xC2 && lead <= 0xDF ? 2
           : lead >= 0xE0 && lead <= 0xEF ? 3
           : lead >= 0xF0 && lead <= 0xF4 ? 4
                                          : 0;
}

/// Whether text is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF):
/// the whole text given to a TUtf8Validator at once.
bool IsValidUtf8(std::string_view text) noexcept;

/// Appends the UTF-8 form of the code point c, from one byte up to four. A value that is no
/// character (a surrogate, or past U+10FFFF) is appended as U+FFFD.
void AppendUtf8(std::string &out, char32_t c);

/// The encoding of a lesson text that carries no byte order mark: UTF-8 when the text is
/// valid UTF-8 and holds at least one byte above 127, otherwise Windows-1251. Russian text
/// in Windows-1251 is practically never valid UTF-8.
TextEncoding DetectEncoding(std::string_view text) noexcept;

/// The length of the longest prefix of text that has at most limit bytes and, in UTF-8,
/// does not end in the middle of a character.
std::size_t CutLength(std::string_view text, std::size_t limit, TextEncoding encoding) noexcept;

/// The Unicode character of a Windows-1251 byte. 0x98 has no character of its own and stays the
/// control character U+0098.
char16_t Windows1251ToUnicode(unsigned char byte) noexcept;

/// Windows-1251 bytes as UTF-8.
std::string Windows1251ToUtf8(std::string_view bytes);

/// UTF-8 text as Windows-1251 bytes; nothing when the text is not valid UTF-8 or holds a
/// character that Windows-1251 has no byte for.
std::optional<std::string> Utf8ToWindows1251(std::string_view text);

/// Lesson text bytes in the given encoding as UTF-8 (UTF-8 text is returned as it is).
std::string ToUtf8(std::string_view bytes, TextEncoding encoding);

} // namespace quenlark
