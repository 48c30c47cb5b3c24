// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/TrueFalseWords.h"

#include <algorithm>

namespace quenlark {

namespace {

char Lower(char c) noexcept
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The four-iterator std::equal also compares the lengths, so "tru" does not match "true".
bool SameInAnyCase(std::string_view a, std::string_view b) noexcept
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return Lower(x) == Lower(y); });
}

} // namespace

std::optional<bool> TrueFalseOf(TQuestionFormat format, std::string_view word) noexcept
{
    std::string_view trimmed = word;
    const std::size_t first = trimmed.find_first_not_of(" \t\r\n");
    // A word of blanks alone becomes empty here, since substr(npos) would throw and end the
    // program in this noexcept function.
    trimmed = first == std::string_view::npos ? std::string_view()
                                              : trimmed.substr(first, trimmed.find_last_not_of(" \t\r\n") - first + 1);
    for (const TTrueFalseSpelling &spelling : kTrueFalseSpellings) {
        if (spelling.Format != format)
            continue;
        // An exact spelling is compared with the untrimmed word: " T" is nothing in GIFT, while "
        // True " is true in Moodle XML.
        if (spelling.AnyCase ? SameInAnyCase(trimmed, spelling.Word) : word == spelling.Word)
            return spelling.True;
    }
    return std::nullopt;
}

} // namespace quenlark
