// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quenlark {

/// HtmlText of the plain HTML an editor such as Moodle's writes, read without a parser: text
/// (valid UTF-8, no control character but tab, line feed and carriage return), the references
/// of known names and of characters a text holds, "&" before white space, "<br>", paragraphs
/// that are not inside another element, and inline elements (b, i, u, s, em, strong, span, sub,
/// sup, small, big, tt, code, strike, font) closed in order, each tag with quoted attributes or
/// none. For anything else (another element, a comment, an end tag that closes nothing open, an
/// unknown reference, a byte order mark) it gives nothing, and HtmlText asks libxml2's HTML
/// parser, whose text it would be the same as.
std::optional<std::string> SimpleHtmlText(std::string_view html);

} // namespace quenlark
