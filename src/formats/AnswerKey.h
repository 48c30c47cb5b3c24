// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quenlark {

/// The key by which two answers are the same: UTF-8 text in lower case (Latin, Cyrillic and
/// Greek letters), without spaces, punctuation or accents (combining marks, the accented letters
/// of Latin-1 and Latin Extended-A, Greek tonos, Cyrillic "yo" read as "ye").
std::string NormalizedAnswer(std::string_view utf8);

/// NormalizedAnswer into key, which is cleared first.
void NormalizeAnswer(std::string_view utf8, std::string &key);

/// The next code point of UTF-8 text at at, which moves past it; a byte that starts no
/// character is taken as U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t &at) noexcept;

} // namespace quenlark
