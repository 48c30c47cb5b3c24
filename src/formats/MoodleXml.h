// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/ImportText.h"
#include "formats/LessonFile.h"
#include "formats/MoodleXmlWriter.h"
#include "formats/QuestionWriter.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace quenlark {

/// Whether the start of a file shows a Moodle XML question bank: after an optional byte order
/// mark and white space, an XML declaration or comments, then a "<quiz" element within the first
/// kMoodleXmlPrefix bytes.
bool LooksLikeMoodleXml(std::string_view prefix) noexcept;

/// How many bytes of a file LooksLikeMoodleXml needs to see.
inline constexpr std::size_t kMoodleXmlPrefix = 4096;

/// Reads a Moodle XML question bank with libxml2's push parser: a "multichoice" question
/// with single true, two to five answers and one answer of full credit becomes a lesson
/// question, the right answer first in the file's order; a "truefalse" question becomes one
/// with the answers words names; "category" entries are passed over; every other
/// question is skipped with its type and line; an answer without text is left out and named.
/// HTML texts go through HtmlText. Only the texts of the question and its answers are kept (each
/// to 256 KiB, named when cut); comments, processing instructions and every other text (a
/// "<file>" of any size, feedback) are passed over without being held. The entities of a document
/// type are never expanded: each reference is left out and named. Markup past limits no real bank
/// comes near (an element of more than 1,000 attributes, a tag of more than 64 KiB, a document
/// type declaration of more than 4 KiB) stops the reading, named with its line. In a file that is
/// not well-formed XML the fault is reported with its line: every question that ends before it is
/// read, and the one it cuts off is named. A quoted name or message is cut to 100 bytes.
TImportResult ReadMoodleXml(std::string_view bytes, const TTrueFalseWords &words);

/// ReadMoodleXml of the bytes of source, each question and problem handed to sink as it is read;
/// the file is never held whole.
/// @throws what the source throws.
TImportFacts ReadMoodleXml(TByteSource &source, TImportSink &sink, const TTrueFalseWords &words);

} // namespace quenlark
