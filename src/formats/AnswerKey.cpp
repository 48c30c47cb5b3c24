// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/AnswerKey.h"

#include "content/Encoding.h"

#include <array>

namespace quenlark {

namespace {

void Append(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

/// The base letters of U+00E0 to U+00FF ("." for a character kept as it is).
constexpr std::string_view kLatin1Base = "aaaaaa.ceeeeiiii.nooooo.ouuuuy.y";
/// The base letters of Latin Extended-A, U+0100 to U+017F ("." kept as it is, in lower case).
constexpr std::string_view kLatinExtendedABase = "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiii..jjkkkllllllllll"
                                                 "nnnnnnnnnoooooo..rrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";
static_assert(kLatinExtendedABase.size() == 128);
static_assert(kLatin1Base.size() == 32);

/// The base letters of the Greek letters with tonos or dialytika, U+0386 to U+03CE (0: none).
constexpr char32_t GreekBase(char32_t c) noexcept
{
    switch (c) {
    case 0x386:
    case 0x3AC: return 0x3B1;
    case 0x388:
    case 0x3AD: return 0x3B5;
    case 0x389:
    case 0x3AE: return 0x3B7;
    case 0x38A:
    case 0x3AA:
    case 0x3AF:
    case 0x390:
    case 0x3CA: return 0x3B9;
    case 0x38C:
    case 0x3CC: return 0x3BF;
    case 0x38E:
    case 0x3AB:
    case 0x3B0:
    case 0x3CB:
    case 0x3CD: return 0x3C5;
    case 0x38F:
    case 0x3CE: return 0x3C9;
    case 0x3C2: return 0x3C3; // final sigma
    default: return 0;
    }
}

/// Whether a character says nothing of a word: spaces, punctuation, symbols, combining marks,
/// format characters.
constexpr bool IsIgnored(char32_t c) noexcept
{
    if (c < 0x80)
        return !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
    return (c >= 0x80 && c <= 0xBF) || c == 0xD7 || c == 0xF7 || (c >= 0x2B0 && c <= 0x36F)
           || (c >= 0x2000 && c <= 0x206F) || (c >= 0x2E00 && c <= 0x2E7F) || (c >= 0x3000 && c <= 0x303F)
           || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || (c >= 0xFF01 && c <= 0xFF0F);
}

/// Appends the folded form of a character: lower case, without its accent.
void AppendFolded(std::string &out, char32_t c)
{
    if (IsIgnored(c))
        return;
    if (c >= 'A' && c <= 'Z') {
        out += static_cast<char>(c - 'A' + 'a');
        return;
    }
    if (c < 0x80) {
        out += static_cast<char>(c);
        return;
    }
    if (c >= 0xC0 && c <= 0xFF) {
        if (c == 0xDF)
            return void(out += "ss");
        if (c <= 0xDE)
            c += 0x20; // U+00C0..U+00DE are the capitals of U+00E0..U+00FE
        const char base = kLatin1Base[c - 0xE0];
        if (base != '.')
            return void(out += base);
    } else if (c >= 0x100 && c <= 0x17F) {
        const char base = kLatinExtendedABase[c - 0x100];
        if (base != '.')
            return void(out += base);
        c |= 1; // the ligatures IJ and OE: the small one follows its capital
    } else if (c >= 0x386 && c <= 0x3CE) {
        if (const char32_t base = GreekBase(c))
            c = base;
        else if (c >= 0x391 && c <= 0x3AB)
            c += 0x20;
    } else if (c >= 0x400 && c <= 0x4FF) {
        if (c >= 0x410 && c <= 0x42F)
            c += 0x20;
        else if (c <= 0x40F)
            c += 0x50;
        else if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x4FF))
            c |= 1;
        else if (c >= 0x4C1 && c <= 0x4CE && (c & 1))
            ++c;
        if (c == 0x451 || c == 0x450)
            c = 0x435; // yo and ye with grave read as ye
    }
    Append(out, c);
}

} // namespace

char32_t NextCodePoint(std::string_view text, std::size_t &at) noexcept
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    const std::size_t length = Utf8SequenceLength(lead);
    if (length == 0 || at + length > text.size()) {
        ++at;
        return 0xFFFD;
    }
    char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80) {
            ++at;
            return 0xFFFD;
        }
        c = c << 6 | (byte(at + k) & 0x3F);
    }
    at += length;
    return c;
}

void NormalizeAnswer(std::string_view utf8, std::string &key)
{
    key.clear();
    for (std::size_t at = 0; at < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        if (byte < 0x80) {
            ++at;
            if ((byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9'))
                key += static_cast<char>(byte);
            else if (byte >= 'A' && byte <= 'Z')
                key += static_cast<char>(byte - 'A' + 'a');
            continue;
        }
        // Russian letters, the most common, without decoding them.
        if ((byte == 0xD0 || byte == 0xD1) && at + 1 < utf8.size()) {
            const auto next = static_cast<unsigned char>(utf8[at + 1]);
            const char lead = static_cast<char>(byte);
            if ((byte == 0xD0 && next >= 0xB0 && next <= 0xBF) || (byte == 0xD1 && next >= 0x80 && next <= 0x8F)) {
                (key += lead) += static_cast<char>(next);
                at += 2;
                continue;
            }
            if (byte == 0xD0 && next >= 0x90 && next <= 0xAF) {
                // Capitals: U+0410..U+041F become U+0430..U+043F, U+0420..U+042F U+0440..U+044F.
                key += next <= 0x9F ? '\xD0' : '\xD1';
                key += static_cast<char>(next <= 0x9F ? next + 0x20 : next - 0x20);
                at += 2;
                continue;
            }
        }
        AppendFolded(key, NextCodePoint(utf8, at));
    }
}

std::string NormalizedAnswer(std::string_view utf8)
{
    std::string key;
    key.reserve(utf8.size());
    NormalizeAnswer(utf8, key);
    return key;
}

} // namespace quenlark
