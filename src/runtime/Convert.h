// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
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

/// StrToInt over a text that comes in pieces: each piece is fed in order, and Value tells what
/// StrToInt would make of all of them together. Keeps nothing of the text, so a text of any
/// length (a number with a million leading zeros) takes the same memory.
class TIntReader final
{
public:
    void Feed(std::string_view piece) noexcept;

    /// The number of the text fed so far; nothing when StrToInt would refuse it.
    std::optional<std::int32_t> Value() const noexcept;

private:
    enum class TStage : std::uint8_t {
        Spaces, ///< only spaces so far: a sign, a "$" or a digit may come
        Digits, ///< after the sign or "$": digits of m_base up to m_limit
        Refused,
    };
    TStage m_stage = TStage::Spaces;
    bool m_negative = false;
    bool m_anyDigit = false;
    int m_base = 10;
    std::uint64_t m_limit = 2147483647u;
    std::uint64_t m_value = 0;
};

/// The plain decimal form of a number: a "-" for negative values, no leading zeros.
std::string IntToStr(std::int32_t value);

} // namespace quenlark
