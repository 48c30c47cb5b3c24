// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

namespace quenlark::moodle {

// Limits no real bank comes near, which keep libxml2 2.9.14 from its quadratic paths: it checks
// each attribute of an element against all the others, and a push parser looks again through
// all it holds of a tag, comment, processing instruction or CDATA section for its end each
// time it is given more. A file past a limit is read no further.

/// The most attributes of one element (in XML, and in the HTML of a text).
constexpr std::int64_t kMaxAttributes = 1000;
/// The most bytes of one tag (or the XML declaration).
constexpr std::int64_t kMaxTagBytes = 65536;
/// The most bytes of the document type declaration; Moodle writes none.
constexpr std::int64_t kMaxDoctypeBytes = 4096;
/// A CDATA section is handed to libxml2 in sections of about this many bytes.
constexpr std::int64_t kCdataSection = 65536;
/// Comments keep their line breaks, in comments of at most this many.
constexpr std::int64_t kCommentBreaks = 65536;
/// The most bytes of one text of a question that is kept; a lesson keeps 200 of it.
constexpr std::size_t kMaxTextBytes = std::size_t {256} << 10;
/// The most bytes of a name or a message of the file quoted in a report.
constexpr std::size_t kMaxDetailBytes = 100;
/// The bytes libxml2 is given at a time.
constexpr std::size_t kFeedBytes = 65536;

} // namespace quenlark::moodle
