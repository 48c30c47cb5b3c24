// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/SimpleHtml.h"

#include "content/Encoding.h"
#include "formats/HtmlTextBuilder.h"

#include <libxml/HTMLparser.h>

#include <array>
#include <climits>
#include <cstdint>

namespace quenlark {

namespace {

/// The elements read without a parser. None of the inline ones closes another when it starts;
/// a paragraph's start closes some of them, so a paragraph starts only where none is open.
enum class TElement : std::uint8_t {
    Paragraph,
    LineBreak,
    Inline
};

constexpr std::array<std::string_view, 15> kInline {"b",   "i",     "u",   "s",  "em",   "strong", "span", "sub",
                                                    "sup", "small", "big", "tt", "code", "strike", "font"};

/// Deeper nesting goes to the parser.
constexpr std::size_t kMaxDepth = 32;
/// The longest entity name looked up; HTML 4's longest has 8 letters.
constexpr std::size_t kMaxEntityName = 10;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// libxml2's rule for the characters a text holds (IS_CHAR).
bool IsCharacter(std::uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

/// The length of the UTF-8 character at html[at] when it is one a text holds, else 0.
std::size_t CharacterLength(std::string_view html, std::size_t at)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(html[at + k]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    std::uint32_t c = 0;
    if (lead < 0x80)
        return IsCharacter(lead) ? 1 : 0;
    length = Utf8SequenceLength(lead);
    if (length == 0)
        return 0;
    // The lead's own bits: all below its marker, five for two bytes down to three for four.
    c = lead & (0x7FU >> length);
    if (at + length > html.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0U) != 0x80)
            return 0;
        c = (c << 6U) | (byte(k) & 0x3FU);
    }
    const std::uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    return c >= least && IsCharacter(c) ? length : 0;
}

/// Reads the reference at html[at] ("&"), appending its character to text; false when it is
/// not one read without the parser.
bool ReadReference(std::string_view html, std::size_t &at, std::string &text)
{
    std::size_t end = at + 1;
    if (end >= html.size())
        return false;
    if (IsBlank(html[end])) {
        text += '&';
        at = end;
        return true;
    }
    if (html[end] == '#') {
        ++end;
        const bool hex = end < html.size() && (html[end] == 'x' || html[end] == 'X');
        end += hex ? 1 : 0;
        const std::size_t digits = end;
        std::uint32_t value = 0;
        for (; end < html.size() && end - digits < 8; ++end) {
            const char c = Lower(html[end]);
            if (IsDigit(c))
                value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(c - '0');
            else if (hex && c >= 'a' && c <= 'f')
                value = value * 16 + static_cast<std::uint32_t>(c - 'a' + 10);
            else
                break;
        }
        if (end == digits || end >= html.size() || html[end] != ';' || !IsCharacter(value))
            return false;
        AppendUtf8(text, static_cast<char32_t>(value));
        at = end + 1;
        return true;
    }
    if (!IsLetter(html[end]))
        return false;
    std::array<char, kMaxEntityName + 1> name {};
    std::size_t length = 0;
    for (; end < html.size() && (IsLetter(html[end]) || IsDigit(html[end])); ++end) {
        if (length == kMaxEntityName)
            return false;
        name[length++] = html[end];
    }
    if (end >= html.size() || html[end] != ';')
        return false;
    const htmlEntityDesc *entity = htmlEntityLookup(reinterpret_cast<const xmlChar *>(name.data()));
    if (entity == nullptr)
        return false;
    AppendUtf8(text, static_cast<char32_t>(entity->value));
    at = end + 1;
    return true;
}

/// A tag as read: which element, whether it ends one.
struct TTag
{
    TElement Element = TElement::Inline;
    std::string_view Name;
    bool End = false;
};

/// Reads the tag at html[at] ("<") to its ">"; nothing when it is not one read without the
/// parser.
std::optional<TTag> ReadTag(std::string_view html, std::size_t &at)
{
    std::size_t k = at + 1;
    TTag tag;
    if (k < html.size() && html[k] == '/') {
        tag.End = true;
        ++k;
    }
    const std::size_t nameStart = k;
    while (k < html.size() && (IsLetter(html[k]) || IsDigit(html[k])) && k - nameStart < 8)
        ++k;
    if (k == nameStart || !IsLetter(html[nameStart]) || k >= html.size())
        return std::nullopt;
    std::array<char, 8> lower {};
    for (std::size_t c = nameStart; c < k; ++c)
        lower[c - nameStart] = Lower(html[c]);
    const std::string_view name(lower.data(), k - nameStart);
    if (name == "p") {
        tag.Element = TElement::Paragraph;
        tag.Name = "p";
    } else if (name == "br") {
        tag.Element = TElement::LineBreak;
        tag.Name = "br";
    } else {
        for (const std::string_view known : kInline) {
            if (name == known)
                tag.Name = known;
        }
        if (tag.Name.empty())
            return std::nullopt;
    }
    if (tag.End) {
        while (k < html.size() && IsBlank(html[k]))
            ++k;
        if (k >= html.size() || html[k] != '>' || tag.Element == TElement::LineBreak)
            return std::nullopt;
        at = k + 1;
        return tag;
    }
    // Attributes: each after white space, a name and, if any, "=" and a quoted value.
    for (;;) {
        const std::size_t blanks = k;
        while (k < html.size() && IsBlank(html[k]))
            ++k;
        if (k >= html.size())
            return std::nullopt;
        if (html[k] == '>') {
            at = k + 1;
            return tag;
        }
        if (html[k] == '/' && tag.Element == TElement::LineBreak && k + 1 < html.size() && html[k + 1] == '>') {
            at = k + 2;
            return tag;
        }
        if (k == blanks || !IsLetter(html[k]))
            return std::nullopt;
        while (k < html.size() && (IsLetter(html[k]) || IsDigit(html[k]) || html[k] == '-' || html[k] == '_'))
            ++k;
        std::size_t value = k;
        while (value < html.size() && IsBlank(html[value]))
            ++value;
        if (value >= html.size() || html[value] != '=')
            continue;
        ++value;
        while (value < html.size() && IsBlank(html[value]))
            ++value;
        if (value >= html.size() || (html[value] != '"' && html[value] != '\''))
            return std::nullopt;
        const char quote = html[value];
        for (k = value + 1; k < html.size() && html[k] != quote; ++k) {
            const char c = html[k];
            if (c == '<' || c == '>' || c == '&' || (static_cast<unsigned char>(c) < 0x20 && !IsBlank(c)))
                return std::nullopt;
        }
        if (k >= html.size())
            return std::nullopt;
        ++k;
    }
}

} // namespace

std::optional<std::string> SimpleHtmlText(std::string_view html)
{
    if (html.size() > static_cast<std::size_t>(INT_MAX) || html.starts_with(kUtf8Bom))
        return std::nullopt;
    THtmlTextBuilder text;
    std::array<std::string_view, kMaxDepth> open {};
    std::size_t depth = 0;
    // Text before any element is put in a paragraph of its own, which a paragraph's start or a
    // "</p>" ends.
    bool anyContent = false;
    bool impliedParagraph = false;
    std::string run;
    std::size_t at = 0;
    const auto content = [&] {
        if (!anyContent && depth == 0)
            impliedParagraph = true;
        anyContent = true;
    };
    while (at < html.size()) {
        const char c = html[at];
        if (c == '&') {
            content();
            if (!ReadReference(html, at, run))
                return std::nullopt;
            continue;
        }
        if (c != '<') {
            const std::size_t length = CharacterLength(html, at);
            if (length == 0)
                return std::nullopt;
            // White space before anything else is no content of the page.
            if (!IsBlank(c))
                content();
            run.append(html.substr(at, length));
            at += length;
            continue;
        }
        const std::optional<TTag> tag = ReadTag(html, at);
        if (!tag)
            return std::nullopt;
        text.Text(run);
        run.clear();
        anyContent = true;
        switch (tag->Element) {
        case TElement::LineBreak: text.Break(true); break;
        case TElement::Paragraph:
            if (!tag->End) {
                if (depth != 0)
                    return std::nullopt;
                text.Break(false);
                impliedParagraph = false;
                open[depth++] = tag->Name;
            } else if (depth == 0 && impliedParagraph) {
                text.Break(false);
                impliedParagraph = false;
            } else if (depth == 1 && open[0] == "p") {
                text.Break(false);
                depth = 0;
            } else {
                return std::nullopt;
            }
            break;
        case TElement::Inline:
            if (!tag->End) {
                if (depth == kMaxDepth)
                    return std::nullopt;
                open[depth++] = tag->Name;
            } else if (depth > 0 && open[depth - 1] == tag->Name) {
                --depth;
            } else {
                return std::nullopt;
            }
            break;
        }
    }
    text.Text(run);
    return text.Finish();
}

} // namespace quenlark
