// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/HtmlText.h"

#include "formats/HtmlTextBuilder.h"
#include "formats/SimpleHtml.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <memory>
#include <optional>

namespace quenlark {

namespace {

// Turns HTML into plain text and picks out of the raw markup what that text does not show.
// HtmlText tries the simple reader first and falls back on libxml2, whose tree is walked in
// document order while texts and line breaks go to a THtmlTextBuilder; a unique_ptr frees the tree
// on every way out. The other functions scan the bytes from left to right without building a tree,
// and find images, named references HTML 4 lacks, and characters or numeric references that no
// text can hold.
struct TDocFree
{
    void operator()(xmlDoc *doc) const noexcept { xmlFreeDoc(doc); }
};

// The comparison is exact, which also serves tags written in capitals because libxml2's HTML
// parser makes element names lower case.
bool NameIs(const xmlNode *node, std::string_view name)
{
    return node->name != nullptr && reinterpret_cast<const char *>(node->name) == name;
}

/// Elements whose end (and start) breaks the line.
bool IsBlock(const xmlNode *node)
{
    static constexpr std::array<std::string_view, 17> kBlocks {"p",     "div",        "li",  "tr", "h1", "h2",
                                                               "h3",    "h4",         "h5",  "h6", "ul", "ol",
                                                               "table", "blockquote", "pre", "hr", "dd"};
    for (const std::string_view block : kBlocks) {
        if (NameIs(node, block))
            return true;
    }
    return false;
}

/// Elements whose content is no text of the page.
bool IsHidden(const xmlNode *node)
{
    return NameIs(node, "script") || NameIs(node, "style") || NameIs(node, "title") || NameIs(node, "head");
}

} // namespace

std::string MoodleAutoText(std::string_view text)
{
    std::string html;
    // Only a starting size: each line break grows to the four bytes of "<br>".
    html.reserve(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '\r' || text[k] == '\n') {
            html += "<br>";
            // CR LF is one break, so its LF is stepped over: "a\r\nb" becomes "a<br>b", while
            // "a\n\nb" becomes "a<br><br>b".
            if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n')
                ++k;
        } else {
            html += text[k];
        }
    }
    return HtmlText(html);
}

TImages ImagesOf(std::string_view html)
{
    constexpr std::size_t kMaxName = 100;
    constexpr std::string_view kPluginFolder = "@@PLUGINFILE@@/";
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
    TImages images;
    for (std::size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at + 1)) {
        // The byte after "img" must end the name, so "<image>" does not count, and neither does a
        // text that stops right after "<img".
        if (at + 4 >= html.size() || lower(html[at + 1]) != 'i' || lower(html[at + 2]) != 'm'
            || lower(html[at + 3]) != 'g' || !(isSpace(html[at + 4]) || html[at + 4] == '/' || html[at + 4] == '>'))
            continue;
        // Only the first image is read further; later ones are just counted.
        if (images.Count++ > 0)
            continue;
        // The first image's "src": the tag up to its end, an attribute named src (in any case).
        std::size_t end = at + 4;
        char quote = 0;
        // A ">" inside a quoted value does not end the tag, as in alt="a > b". Within one kind of
        // quote the other kind is plain text.
        for (; end < html.size() && (quote != 0 || html[end] != '>'); ++end) {
            if (quote != 0)
                quote = html[end] == quote ? 0 : quote;
            else if (html[end] == '"' || html[end] == '\'')
                quote = html[end];
        }
        const std::string_view tag = html.substr(at, end - at);
        // The bound leaves at least one byte after "src" for the "=".
        for (std::size_t k = 4; k + 3 < tag.size(); ++k) {
            // White space must stand before the name, so "data-src" is passed over.
            if (!isSpace(tag[k - 1]) || lower(tag[k]) != 's' || lower(tag[k + 1]) != 'r' || lower(tag[k + 2]) != 'c')
                continue;
            std::size_t value = k + 3;
            while (value < tag.size() && isSpace(tag[value]))
                ++value;
            // Also passes over "srcset", where an "s" follows instead of "=", and a "src" without
            // a value; the search for the attribute then goes on.
            if (value >= tag.size() || tag[value] != '=')
                continue;
            ++value;
            while (value < tag.size() && isSpace(tag[value]))
                ++value;
            std::string_view src = tag.substr(value);
            if (!src.empty() && (src.front() == '"' || src.front() == '\'')) {
                const char q = src.front();
                src.remove_prefix(1);
                // Without a closing quote find gives npos, and substr then keeps the rest of the
                // tag.
                src = src.substr(0, src.find(q));
            } else {
                std::size_t stop = 0;
                while (stop < src.size() && !isSpace(src[stop]))
                    ++stop;
                src = src.substr(0, stop);
            }
            // What stands before the folder goes with it: "@@PLUGINFILE@@/pic.png" becomes
            // "pic.png".
            if (const std::size_t folder = src.find(kPluginFolder); folder != std::string_view::npos)
                src.remove_prefix(folder + kPluginFolder.size());
            // For a "data:" image First stays empty although Count is 1, so an empty First does
            // not mean that there is no image.
            if (!src.starts_with("data:"))
                images.First = std::string(src.substr(0, kMaxName));
            break;
        }
    }
    return images;
}

std::string HtmlText(std::string_view html)
{
    // An empty optional means that the simple reader does not take this html; an optional holding
    // an empty string is a valid result.
    if (std::optional<std::string> simple = SimpleHtmlText(html))
        return std::move(*simple);
    return ParsedHtmlText(html);
}

std::string ParsedHtmlText(std::string_view html)
{
    if (html.empty())
        return {};
    // htmlReadMemory takes its size as an int, so a longer text is cut rather than given a size
    // that has overflowed.
    if (html.size() > static_cast<std::size_t>(INT_MAX))
        html = html.substr(0, INT_MAX);
    // NOERROR and NOWARNING keep libxml2 from printing messages about malformed markup, and NONET
    // forbids it network access.
    const std::unique_ptr<xmlDoc, TDocFree> doc(
        htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
                       HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET | HTML_PARSE_COMPACT));
    if (!doc)
        return {};
    THtmlTextBuilder text;
    // Walks the tree without recursion: down to the first child, on to the next sibling, back up
    // to the parent's sibling.
    xmlNode *node = doc->children;
    while (node != nullptr) {
        bool descend = false;
        switch (node->type) {
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            if (node->content != nullptr)
                text.Text(reinterpret_cast<const char *>(node->content));
            break;
        case XML_ELEMENT_NODE:
            // "<br>" breaks the line in any case, a block only where the line has text. This is
            // the break at the block's start; the one at its end comes when the walk leaves the
            // node.
            if (NameIs(node, "br") || IsBlock(node))
                text.Break(NameIs(node, "br"));
            // A hidden element is still left in the normal way below, so its siblings are read.
            descend = !IsHidden(node);
            break;
        case XML_DTD_NODE:
        case XML_COMMENT_NODE:
        case XML_PI_NODE: break;
        default: descend = true; break;
        }
        if (descend && node->children != nullptr) {
            node = node->children;
            continue;
        }
        // Leaves the node, and every parent whose last child it was.
        for (;;) {
            // Comes before the step to the sibling, so that "<p>a</p>b" gives "a\nb". A parent
            // gets its break here too, once its last child is done.
            if (node->type == XML_ELEMENT_NODE && IsBlock(node))
                text.Break(false);
            if (node->next != nullptr) {
                node = node->next;
                break;
            }
            node = node->parent;
            // The parent of a top-level node is the document itself, so reaching it means that the
            // whole tree has been read.
            if (node == nullptr || node == reinterpret_cast<xmlNode *>(doc.get()))
                return text.Finish();
        }
    }
    return text.Finish();
}

namespace {

/// Calls found with each entity reference of html whose name HTML 4 does not know.
template <class Found>
void ForEachUnknownEntity(std::string_view html, Found found)
{
    const auto isName = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    std::string name;
    for (std::size_t at = html.find('&'); at != std::string_view::npos; at = html.find('&', at + 1)) {
        std::size_t end = at + 1;
        while (end < html.size() && isName(html[end]))
            ++end;
        // Leaves out "&;", numeric references (the "#" is no name character) and names without
        // ";". The search then resumes just after this "&", so in "&amp&foo;" the second reference
        // is still found.
        if (end == at + 1 || end >= html.size() || html[end] != ';')
            continue;
        // htmlEntityLookup needs a string ending in NUL, which a view into html is not; the one
        // string is reused for each name.
        name.assign(html.substr(at + 1, end - at - 1));
        if (htmlEntityLookup(reinterpret_cast<const xmlChar *>(name.c_str())) == nullptr)
            found(name);
        at = end;
    }
}

} // namespace

std::vector<std::string> UnknownEntities(std::string_view html)
{
    std::vector<std::string> unknown;
    ForEachUnknownEntity(html, [&](const std::string &name) { unknown.push_back(name); });
    return unknown;
}

TLeftOutCharacters LeftOutCharacters(std::string_view html)
{
    // libxml2's rule for the characters a text holds: XML's, as IS_CHAR tells them.
    const auto isCharacter = [](std::uint32_t c) {
        return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
               || (c >= 0x10000 && c <= 0x10FFFF);
    };
    constexpr std::size_t kShown = 16;
    TLeftOutCharacters left;
    // Counts each find but keeps only the first one's text.
    const auto note = [&](std::string first) {
        if (left.Count++ == 0)
            left.First = std::move(first);
    };
    const auto codePoint = [](std::uint32_t c) {
        std::array<char, 16> text {};
        std::snprintf(text.data(), text.size(), "U+%04X", static_cast<unsigned>(c));
        return std::string(text.data());
    };
    std::size_t i = 0;
    while (i < html.size()) {
        const auto byte = static_cast<unsigned char>(html[i]);
        // Tab, line feed and carriage return pass isCharacter and are not noted.
        if (byte < 0x20 && !isCharacter(byte)) {
            note(codePoint(byte));
            ++i;
            continue;
        }
        // U+FFFE and U+FFFF are EF BF BE and EF BF BF in UTF-8; other characters that start with
        // EF BF, such as U+FFFD, are kept.
        if (html.substr(i, 2) == "\xEF\xBF" && i + 2 < html.size()
            && (html[i + 2] == '\xBE' || html[i + 2] == '\xBF')) {
            note(codePoint(html[i + 2] == '\xBE' ? 0xFFFE : 0xFFFF));
            i += 3;
            continue;
        }
        if (html.substr(i, 2) != "&#") {
            ++i;
            continue;
        }
        // A numeric reference as libxml2 reads it: digits up to the first that is none, a ";"
        // after them taken with them; a value past U+10FFFF is too large however it goes on.
        std::size_t end = i + 2;
        const bool hex = end < html.size() && (html[end] == 'x' || html[end] == 'X');
        end += hex ? 1 : 0;
        const std::size_t digitsStart = end;
        std::uint32_t value = 0;
        for (; end < html.size(); ++end) {
            const char c = html[end];
            std::uint32_t digit = 0;
            if (c >= '0' && c <= '9')
                digit = static_cast<std::uint32_t>(c - '0');
            else if (hex && c >= 'a' && c <= 'f')
                digit = static_cast<std::uint32_t>(c - 'a' + 10);
            else if (hex && c >= 'A' && c <= 'F')
                digit = static_cast<std::uint32_t>(c - 'A' + 10);
            else
                break;
            // Holding the value at 0x110000 keeps a long row of digits from overflowing: the next
            // step gives at most 0x110000 * 16 + 15, which fits 32 bits, and is cut back again.
            // For "&#xD800;" the value goes 0xD, 0xD8, 0xD80, 0xD800, which is a surrogate and is
            // noted.
            value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + digit, 0x110000);
        }
        const bool digits = end > digitsStart;
        if (end < html.size() && html[end] == ';')
            ++end;
        // The value is 0 when there are no digits, as in "&#;" or "&#x;".
        if (!digits || !isCharacter(value)) {
            const std::string_view written = html.substr(i, end - i);
            note(written.size() > kShown ? std::string(written.substr(0, kShown)) + "..." : std::string(written));
        }
        // end is at least i + 2, so the scan moves on even when no digit follows.
        i = end;
    }
    return left;
}

void CountUnknownEntities(std::string_view html, TUnknownEntities &unknown)
{
    ForEachUnknownEntity(html, [&](const std::string &name) {
        if (unknown.Count++ == 0)
            unknown.First = name;
    });
}

} // namespace quenlark
