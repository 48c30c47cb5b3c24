// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/Convert.h"

#include "runtime/Errors.h"

namespace quenlark {

namespace {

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

std::int32_t StrToInt(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;

    const auto digits = [&](int base, std::uint64_t limit) -> std::uint64_t {
        if (pos == text.size())
            throw ConvertError(text);
        std::uint64_t value = 0;
        for (; pos < text.size(); ++pos) {
            const int digit = HexDigitValue(text[pos]);
            if (digit < 0 || digit >= base)
                throw ConvertError(text);
            // Leading zeros are fine; only the value has to stay within the limit.
            value = value * base + digit;
            if (value > limit)
                throw ConvertError(text);
        }
        return value;
    };

    if (pos < text.size() && text[pos] == '$') {
        ++pos;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(digits(16, 0xFFFFFFFFu)));
    }

    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // -2147483648 is refused, like every value beyond 2147483647.
    const auto value = static_cast<std::int32_t>(digits(10, 2147483647u));
    return negative ? -value : value;
}

std::string IntToStr(std::int32_t value)
{
    return std::to_string(value);
}

} // namespace quenlark
