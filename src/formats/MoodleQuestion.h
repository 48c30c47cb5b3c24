// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/ImportText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::moodle {

/// A name or message of the file as a report quotes it: its first kMaxDetailBytes bytes, never
/// a part of a character, and "..." when it goes on.
std::string Detail(std::string_view text);

/// Whether a text of this format is HTML (and Moodle's own format, read as HTML).
bool IsHtmlFormat(std::string_view format);

/// "100", "100.0000000", "-50": a fraction of the grade in percent.
double Fraction(std::string_view text);

/// Text without white space at its ends, in ASCII lower case.
std::string TrimmedLower(std::string_view text);

/// One "answer" element of a question.
struct TMoodleAnswer
{
    std::int64_t Line = 0;
    std::string Text;
    std::string Format;
    double Fraction = 0;
};

/// What the reader gathered of one "question" element.
struct TMoodleQuestion
{
    std::int64_t Line = 0;
    std::string Type;
    std::string Text;
    std::string TextFormat = "html";
    std::optional<std::string> Single;
    std::vector<TMoodleAnswer> Answers;
    /// Moodle XML's own image elements: "<image>" (its text the file's name) and "<image_base64>"
    /// (the file itself, never held), which show one image.
    bool ImageElement = false;
    std::string ImageName;
    /// A text was longer than kMaxTextBytes and kept to that length.
    bool TextCut = false;
    /// References to entities of the document type, which are left out, and the first one's name.
    std::int64_t Entities = 0;
    std::string FirstEntity;
};

/// Hands a question read from the file to sink as a lesson question (a "multichoice" one, a
/// "truefalse" one with the answers words names), or names why it is skipped; a "category" is
/// passed over. What is said of the question comes before what is said of its answers.
void AddMoodleQuestion(TImportSink &sink, const TMoodleQuestion &question, const TTrueFalseWords &words);

} // namespace quenlark::moodle
