// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark {

/// HTML (UTF-8) as plain text, read by libxml2's HTML parser: tags and comments go, entities
/// (the named ones of HTML 4 and every numeric one) become their characters, an unknown name
/// stays as written, a reference to no character a text can hold goes (see
/// TLeftOutCharacters); each "<br>" is a "\n", and the start and end of a paragraph, division,
/// list item, heading or table row one "\n" where the line has text (no "\n" at either end
/// of the text); runs of white space
/// become one space; the content of script, style and title elements goes. Time and memory grow
/// linearly with the text.
/// Simple HTML (see SimpleHtmlText) is read without a parser, to the same text.
std::string HtmlText(std::string_view html);

/// HtmlText read by libxml2's HTML parser, whatever the text.
std::string ParsedHtmlText(std::string_view html);

/// Text in Moodle's own format ("moodle_auto_format", GIFT's default) as Moodle shows it: HTML
/// whose line breaks are line breaks (each a "<br>"), read as HtmlText reads it.
std::string MoodleAutoText(std::string_view text);

/// The images an HTML text shows: its "<img>" elements, and the file name of the first, its
/// "src" after a "@@PLUGINFILE@@/" folder (Moodle's name for the question's own files) or the
/// whole "src" (its first 100 bytes) when it has none; empty for a "data:" image.
struct TImages
{
    std::int64_t Count = 0;
    std::string First;

    /// Counts those of other too; the first stays the first of all.
    void Add(const TImages &other)
    {
        if (Count == 0)
            First = other.First;
        Count += other.Count;
    }
};

/// The "<img>" elements of html (in any case), found without a parser: a text without "<img"
/// costs one search.
TImages ImagesOf(std::string_view html);

/// The names of html's entity references "&name;" that HTML 4 does not know, in order: HtmlText
/// keeps them as written. References without their ";" are not named ("AT&T" is no reference).
std::vector<std::string> UnknownEntities(std::string_view html);

/// What HtmlText does not keep of html though it is written there: numeric references that name
/// no character a text can hold ("&#0;", a control character "&#1;", a surrogate "&#xD800;",
/// "&#xFFFE;", past U+10FFFF "&#x110000;", or no number at all "&#;"), and the control characters
/// (but tab, line feed and carriage return), U+FFFE and U+FFFF written as they are. libxml2's HTML
/// parser leaves each of them out (a NUL becomes a space).
struct TLeftOutCharacters
{
    std::int64_t Count = 0;
    /// The first of them: a reference as written (its first 16 characters and "..." when it is
    /// longer), a character as "U+0001".
    std::string First;

    /// Counts those of other too; the first stays the first of all.
    void Add(const TLeftOutCharacters &other)
    {
        if (Count == 0)
            First = other.First;
        Count += other.Count;
    }
};

/// The references and characters of html that HtmlText does not keep (see TLeftOutCharacters).
TLeftOutCharacters LeftOutCharacters(std::string_view html);

/// How many entity references of no known name texts hold, and the first of them.
struct TUnknownEntities
{
    std::int64_t Count = 0;
    std::string First;
};

/// Adds the unknown entity references of html (as UnknownEntities names them) to unknown, without
/// holding their names.
void CountUnknownEntities(std::string_view html, TUnknownEntities &unknown);

} // namespace quenlark
