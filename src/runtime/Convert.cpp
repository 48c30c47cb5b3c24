// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/Convert.h"

#include "runtime/Errors.h"

namespace quenlark {

namespace {

// Turns text into signed 32-bit integers and back. TIntReader carries its parse state from one
// Feed to the next, so a number may be split between pieces at any character, and Value judges
// what has come so far. StrToInt feeds its text in one go and turns an empty Value into
// ConvertError.
int HexDigitValue(char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

void TIntReader::Feed(std::string_view piece) noexcept
{
    for (const char c : piece) {
        switch (m_stage) {
        case TStage::Spaces:
            if (c == ' ')
                continue;
            // The stage moves on before the character is judged, so a later space, sign or "$"
            // fails the digit check: "- 5" and "$-1" are refused.
            m_stage = TStage::Digits;
            if (c == '$') {
                // Any 32-bit pattern, taken as the signed value of its bits.
                m_base = 16;
                m_limit = 0xFFFFFFFFu;
                continue;
            }
            if (c == '+' || c == '-') {
                m_negative = c == '-';
                continue;
            }
            break;
        case TStage::Digits: break;
        case TStage::Refused: return;
        }
        const int digit = HexDigitValue(c);
        if (digit < 0 || digit >= m_base) {
            m_stage = TStage::Refused;
            return;
        }
        // Leading zeros are fine; only the value has to stay within the limit.
        m_anyDigit = true;
        // Cannot overflow: m_value is at most 0xFFFFFFFF here, and that times 16 plus 15 fits in
        // 64 bits.
        m_value = m_value * static_cast<std::uint64_t>(m_base) + static_cast<std::uint64_t>(digit);
        if (m_value > m_limit) {
            m_stage = TStage::Refused;
            return;
        }
    }
}

std::optional<std::int32_t> TIntReader::Value() const noexcept
{
    // Spaces alone never leave the first stage; "-" or "$" alone leaves it without a digit.
    if (m_stage != TStage::Digits || !m_anyDigit)
        return std::nullopt;
    // "$FFFFFFFF" becomes -1 here. Only decimal values can be negated below, so the negation stays
    // in range.
    const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_value));
    // -2147483648 is refused, like every decimal value beyond 2147483647.
    return m_negative ? -value : value;
}

std::int32_t StrToInt(std::string_view text)
{
    TIntReader reader;
    reader.Feed(text);
    if (const std::optional<std::int32_t> value = reader.Value())
        return *value;
    throw ConvertError(text);
}

std::string IntToStr(std::int32_t value)
{
    return std::to_string(value);
}

} // namespace quenlark
