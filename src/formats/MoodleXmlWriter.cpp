// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/MoodleXmlWriter.h"

#include "content/Encoding.h"
#include "formats/ChoiceQuestion.h"
#include "formats/ImportText.h"
#include "runtime/TextFile.h"

namespace quenlark {

namespace {

/// Text escaped for XML character data and attributes; control characters XML cannot hold
/// become spaces.
void AppendEscaped(std::string &out, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // The cast keeps UTF-8 bytes of 0x80 and above out of the control test; as a signed char
        // they would be negative and turn into spaces. Tab and line feed stay, a carriage return
        // becomes a space.
        default: out += static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' ? ' ' : c; break;
        }
    }
}

/// A question's name in the bank: its first words, its line breaks as spaces.
std::string NameOf(std::string_view question, std::int64_t number)
{
    constexpr std::size_t kNameLength = 80;
    std::string name(Trim(question));
    for (char &c : name)
        c = c == '\n' ? ' ' : c;
    // The limit counts bytes, not letters: a name of two-byte letters is over it from its 41st
    // letter on.
    if (name.size() > kNameLength)
        name.resize(CutLength(name, kNameLength, TextEncoding::Utf8));
    return name.empty() ? std::to_string(number) : name;
}

// Writes an element that holds one text child, indented two spaces deeper. An empty format leaves
// the attribute out, as for the name. Only text is escaped: indent, element and format go in as
// they are and must already be valid XML.
void AppendText(std::string &out, std::string_view indent, std::string_view element, std::string_view format,
                std::string_view text)
{
    out += indent;
    out += '<';
    out += element;
    if (!format.empty()) {
        out += " format=\"";
        out += format;
        out += '"';
    }
    out += ">\n";
    out += indent;
    out += "  <text>";
    AppendEscaped(out, text);
    out += "</text>\n";
    out += indent;
    out += "</";
    out += element;
    out += ">\n";
}

} // namespace

// Writes no file start or end: the caller puts kMoodleXmlStart before the first question and
// kMoodleXmlEnd after the last.
void AppendMoodleXmlQuestion(std::string &out, const TChoiceQuestion &choices, std::int64_t number)
{
    out += "  <question type=\"multichoice\">\n";
    AppendText(out, "    ", "name", {}, NameOf(choices.Question, number));
    AppendText(out, "    ", "questiontext", "plain_text", choices.Question);
    AppendText(out, "    ", "generalfeedback", "html", {});
    out += "    <defaultgrade>1</defaultgrade>\n"
           "    <penalty>0.3333333</penalty>\n"
           "    <hidden>0</hidden>\n"
           "    <single>true</single>\n"
           "    <shuffleanswers>true</shuffleanswers>\n"
           "    <answernumbering>abc</answernumbering>\n";
    for (std::size_t k = 0; k < choices.Answers.size(); ++k) {
        // Right is an index into Answers, so with three answers and Right 1 the fractions are 0,
        // 100 and 0. An index past the end would leave every answer at 0.
        out += k == choices.Right ? "    <answer fraction=\"100\" format=\"plain_text\">\n"
                                  : "    <answer fraction=\"0\" format=\"plain_text\">\n";
        out += "      <text>";
        AppendEscaped(out, choices.Answers[k]);
        out += "</text>\n";
        // Feedback sits inside the answer beside its text, which is why the answer element is
        // written by hand and not by AppendText.
        AppendText(out, "      ", "feedback", "html", {});
        out += "    </answer>\n";
    }
    out += "  </question>\n";
}

} // namespace quenlark
