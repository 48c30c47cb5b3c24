// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark {

/// HTML (UTF-8) as plain text, read by libxml2's HTML parser: tags and comments go, entities
/// (the named ones of HTML 4 and every numeric one) become their characters, an unknown name
/// stays as written; each "<br>" is a "\n", and the start and end of a paragraph, division,
/// list item, heading or table row one "\n" where the line has text (no "\n" at either end
/// of the text); runs of white space
/// become one space; the content of script, style and title elements goes. Time and memory grow
/// linearly with the text.
std::string HtmlText(std::string_view html);

/// The names of html's entity references "&name;" that HTML 4 does not know, in order: HtmlText
/// keeps them as written. References without their ";" are not named ("AT&T" is no reference).
std::vector<std::string> UnknownEntities(std::string_view html);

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
