// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quenlark {

/// Converts a text to a signed 32-bit integer.
///
/// Accepted: optional leading spaces (byte 32 only), then either an optional "+" or "-"
/// followed by decimal digits, or "$" followed by hexadecimal digits. Nothing may follow
/// the digits. A decimal value must lie in -2147483647 .. 2147483647; a hexadecimal one
/// must fit in 32 bits and is taken as the signed value of that bit pattern.
/// @throws ConvertError for any other text, the empty one included.
std::int32_t StrToInt(std::string_view text);

/// The plain decimal form of a number: a "-" for negative values, no leading zeros.
std::string IntToStr(std::int32_t value);

} // namespace quenlark
