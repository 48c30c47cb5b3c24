// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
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

/// Whether text is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view text) noexcept;

/// The encoding of a lesson text that carries no byte order mark: UTF-8 when the text is
/// valid UTF-8 and holds at least one byte above 127, otherwise Windows-1251. Russian text
/// in Windows-1251 is practically never valid UTF-8.
TextEncoding DetectEncoding(std::string_view text) noexcept;

/// The length of the longest prefix of text that has at most limit bytes and, in UTF-8,
/// does not end in the middle of a character.
std::size_t CutLength(std::string_view text, std::size_t limit, TextEncoding encoding) noexcept;

} // namespace quenlark
