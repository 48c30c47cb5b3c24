// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/QuestionKey.h"

#include "runtime/DigestingSource.h"

namespace quenlark {

namespace {

bool IsSpace(char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

/// The text with its outer white space dropped and each inner run of it made one space.
void AppendNormalised(std::string &out, std::string_view text)
{
    bool space = false;
    bool any = false;
    for (const char c : text) {
        if (IsSpace(c)) {
            space = any;
            continue;
        }
        if (space)
            out += ' ';
        out += c;
        space = false;
        any = true;
    }
}

} // namespace

std::string QuestionKey(std::string_view question, const std::array<std::string_view, 5> &answers)
{
    // The texts are parted by a line end, which no text holds.
    std::string text;
    AppendNormalised(text, question);
    for (const std::string_view answer : answers) {
        text += '\n';
        AppendNormalised(text, answer);
    }
    return Sha256Hex(text);
}

} // namespace quenlark
