// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/MoodleXml.h"

#include "formats/HtmlText.h"
#include "formats/QuestionFormats.h"
#include "runtime/ByteSource.h"
#include "runtime/Errors.h"
#include "runtime/TextFile.h"

#include <libxml/SAX2.h>
#include <libxml/encoding.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace quenlark {

namespace {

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

std::string_view View(const xmlChar *text)
{
    return text == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char *>(text));
}

/// A name or message of the file as a report quotes it: its first kMaxDetailBytes bytes, never
/// a part of a character, and "..." when it goes on.
std::string Detail(std::string_view text)
{
    if (text.size() <= kMaxDetailBytes)
        return RepairUtf8(text);
    return RepairUtf8(text.substr(0, CutLength(text, kMaxDetailBytes, TextEncoding::Utf8))) + "...";
}

/// Whether the HTML of a text has an element with more than kMaxAttributes attributes, which
/// libxml2's HTML parser would take time to the square of their number for.
bool HasTooManyHtmlAttributes(std::string_view html)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
    for (std::size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at)) {
        ++at;
        if (at >= html.size() || !((html[at] >= 'a' && html[at] <= 'z') || (html[at] >= 'A' && html[at] <= 'Z')))
            continue;
        std::int64_t attributes = 0;
        bool space = false;
        char quote = 0;
        for (; at < html.size() && (quote != 0 || html[at] != '>'); ++at) {
            const char c = html[at];
            if (quote != 0) {
                quote = c == quote ? 0 : quote;
            } else if (isSpace(c)) {
                space = true;
            } else {
                if (space && c != '/' && c != '=' && ++attributes > kMaxAttributes)
                    return true;
                space = false;
                if ((c == '"' || c == '\'') && html[at - 1] == '=')
                    quote = c;
            }
        }
    }
    return false;
}

/// A text of a Moodle question as lesson text: HTML and Moodle's own format read as HTML (the
/// entities of no known name, kept as written, are added to unknown), plain text and Markdown as
/// they are.
std::string MoodleText(const std::string &xml, std::string_view format, std::vector<std::string> &unknown)
{
    // libxml2 lets a byte that is no UTF-8 through inside CDATA.
    const std::string text = RepairUtf8(xml);
    if (format == "plain_text" || format == "markdown")
        return text;
    // Moodle's own format is HTML whose line breaks show.
    if (format == "moodle_auto_format") {
        const std::vector<std::string> names = UnknownEntities(text);
        unknown.insert(unknown.end(), names.begin(), names.end());
        return MoodleAutoText(text);
    }
    // Text without markup or references reads as HTML reads it, its white space made single
    // spaces and trimmed, without a parser made for it (most answers are such); the parser
    // drops a byte order mark at the start.
    if (text.find_first_of("<&") == std::string::npos && !text.starts_with(kUtf8Bom)) {
        std::string plain;
        bool space = false;
        for (const char c : text) {
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
                space = !plain.empty();
                continue;
            }
            if (space)
                plain += ' ';
            space = false;
            plain += c;
        }
        return plain;
    }
    const std::vector<std::string> names = UnknownEntities(text);
    unknown.insert(unknown.end(), names.begin(), names.end());
    return HtmlText(text);
}

bool IsHtmlFormat(std::string_view format)
{
    return format != "plain_text" && format != "markdown";
}

/// "100", "100.0000000", "-50": a fraction of the grade in percent.
double Fraction(std::string_view text)
{
    double value = 0;
    while (!text.empty() && (text.front() == ' ' || text.front() == '+'))
        text.remove_prefix(1);
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

/// Whether a fraction gives full credit; Moodle writes 100 with up to seven decimals.
bool IsFullCredit(double fraction)
{
    return fraction > 99.99995;
}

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

/// Whether "<single>" (trimmed) makes a single-choice question: Moodle takes any text but
/// "false", "0" and none for it ("True", "yes", "1").
bool IsSingle(std::string_view single)
{
    return !single.empty() && single != "false" && single != "0";
}

/// The format an answer's text is in: its own, or without one the question text's, as Moodle
/// reads it.
std::string_view AnswerFormat(const TMoodleQuestion &question, const TMoodleAnswer &answer)
{
    return answer.Format.empty() ? std::string_view(question.TextFormat) : std::string_view(answer.Format);
}

/// Text without white space at its ends, in ASCII lower case.
std::string TrimmedLower(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    std::string lower(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
    for (char &c : lower)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return lower;
}

void AddQuestionParts(TImportSink &sink, const TMoodleQuestion &question, std::vector<std::string> &unknown,
                      const TTrueFalseWords &words)
{
    const auto skip = [&](TImportIssue issue, std::int64_t count = 0, std::string detail = {}) {
        sink.Problem({issue, question.Line, count, std::move(detail)});
    };
    if (question.Type == "category")
        return;
    if (question.Type == "truefalse" || question.Type == "multichoice") {
        bool tooMany = IsHtmlFormat(question.TextFormat) && HasTooManyHtmlAttributes(question.Text);
        for (const TMoodleAnswer &answer : question.Answers)
            tooMany =
                tooMany || (IsHtmlFormat(AnswerFormat(question, answer)) && HasTooManyHtmlAttributes(answer.Text));
        if (tooMany)
            return skip(TImportIssue::HtmlTooManyAttributes, kMaxAttributes);
    }
    if (question.Type == "truefalse") {
        // As Moodle's importer reads it: an answer whose text is "true" (or "false") holds the
        // credit for it; one of any other text (a word of another language, as old exports wrote) stands for
        // "true" when it comes first, for "false" after; the last answer decides.
        if (question.Answers.empty())
            return skip(TImportIssue::TooFewAnswers, 0);
        bool trueIsRight = false;
        for (std::size_t k = 0; k < question.Answers.size(); ++k) {
            const TMoodleAnswer &answer = question.Answers[k];
            const std::string text = TrimmedLower(answer.Text);
            const bool isTrue = text == "true" || (text != "false" && k == 0);
            trueIsRight = isTrue ? IsFullCredit(answer.Fraction) : !IsFullCredit(answer.Fraction);
        }
        AddQuestion(sink, question.Line, MoodleText(question.Text, question.TextFormat, unknown),
                    {std::string(words.TrueAnswer), std::string(words.FalseAnswer)}, trueIsRight ? 0 : 1);
        return;
    }
    if (question.Type != "multichoice")
        return skip(TImportIssue::OtherType, 0, Detail(question.Type));
    if (question.Single && !IsSingle(*question.Single))
        return skip(TImportIssue::MultipleSelect);

    std::vector<std::string> answers;
    std::size_t right = 0;
    std::int64_t full = 0;
    for (const TMoodleAnswer &answer : question.Answers) {
        std::string text = MoodleText(answer.Text, std::string(AnswerFormat(question, answer)), unknown);
        // Moodle leaves an answer without text out of the question, and so does the lesson.
        if (Trim(text).find_first_not_of('\n') == std::string_view::npos) {
            sink.Problem({TImportIssue::EmptyAnswerDropped, answer.Line, 0, {}});
            continue;
        }
        if (IsFullCredit(answer.Fraction)) {
            ++full;
            right = answers.size();
        }
        answers.push_back(std::move(text));
    }
    if (answers.size() >= 2 && answers.size() <= 5) {
        if (full == 0)
            return skip(TImportIssue::WeightsOnly);
        if (full > 1)
            return skip(TImportIssue::SeveralRight, full);
        // An answer of partial credit becomes a wrong one: said, as the question stays.
        for (const TMoodleAnswer &answer : question.Answers) {
            if (answer.Fraction > 0 && !IsFullCredit(answer.Fraction))
                sink.Problem({TImportIssue::PartialCredit, answer.Line, 0, {}});
        }
    }
    AddQuestion(sink, question.Line, MoodleText(question.Text, question.TextFormat, unknown), answers, right);
}

/// Names the references and characters that the HTML texts of a question held of no character
/// (see LeftOutCharacters); the texts of other formats keep every one.
void NameLeftOutCharacters(TImportSink &sink, const TMoodleQuestion &question)
{
    const auto isHtml = [](std::string_view format) { return format != "plain_text" && format != "markdown"; };
    TLeftOutCharacters left;
    if (isHtml(question.TextFormat))
        left.Add(LeftOutCharacters(question.Text));
    for (const TMoodleAnswer &answer : question.Answers) {
        if (isHtml(AnswerFormat(question, answer)))
            left.Add(LeftOutCharacters(answer.Text));
    }
    if (left.Count > 0)
        sink.Problem({TImportIssue::NoCharacter, question.Line, left.Count, left.First});
}

/// Names the images a question shows (a lesson shows none): its image elements and the
/// "<img>" of its HTML texts.
void NameImages(TImportSink &sink, const TMoodleQuestion &question)
{
    TImages images;
    if (question.ImageElement)
        images.Add({1, question.ImageName});
    if (IsHtmlFormat(question.TextFormat))
        images.Add(ImagesOf(question.Text));
    for (const TMoodleAnswer &answer : question.Answers) {
        if (IsHtmlFormat(AnswerFormat(question, answer)))
            images.Add(ImagesOf(answer.Text));
    }
    if (images.Count > 0)
        sink.Problem({TImportIssue::Image, question.Line, images.Count, Detail(images.First)});
}

void AddMoodleQuestion(TImportSink &sink, const TMoodleQuestion &question, const TTrueFalseWords &words)
{
    std::vector<std::string> unknown;
    // What is said of the question comes before what is said of its answers, as in the file.
    TItemSink item(sink);
    AddQuestionParts(item, question, unknown, words);
    // Said of a question that is read; one skipped is named for that alone.
    if (item.HasQuestion()) {
        if (question.Entities > 0)
            item.Problem({TImportIssue::DtdEntity, question.Line, question.Entities, Detail(question.FirstEntity)});
        if (question.TextCut)
            item.Problem({TImportIssue::XmlTextCut, question.Line, static_cast<std::int64_t>(kMaxTextBytes), {}});
        if (!unknown.empty())
            item.Problem({TImportIssue::UnknownEntity, question.Line, static_cast<std::int64_t>(unknown.size()),
                          Detail(unknown.front())});
        NameLeftOutCharacters(item, question);
        NameImages(item, question);
    }
    item.Flush();
}

/// Where the reader is inside a question: the texts it collects.
enum class TTextTarget {
    None,
    Question,
    Answer,
    Single,
    Image,
};

/// The first error libxml2 reports while reading, with its line.
struct TXmlFault
{
    bool Seen = false;
    std::int64_t Line = 0;
    std::string Message;
};

/// Lines of a text that comes in pieces: a line ends at LF, CR LF or CR.
class TLineCounter final
{
public:
    void Take(char c) noexcept
    {
        if (c == '\n') {
            ++m_ended;
            m_crPending = false;
        } else {
            if (m_crPending)
                ++m_ended;
            m_crPending = c == '\r';
        }
        m_last = c;
        m_any = true;
    }

    void Take(std::string_view text) noexcept
    {
        if (text.empty())
            return;
        if (FindByte(text, '\r') != nullptr) {
            for (const char c : text)
                Take(c);
            return;
        }
        // Only LFs end lines here; a CR before them ended one unless an LF follows it.
        if (m_crPending && text.front() != '\n')
            ++m_ended;
        m_crPending = false;
        m_ended += std::count(text.begin(), text.end(), '\n');
        m_last = text.back();
        m_any = true;
    }

    /// The line the next byte is on, counted from 1.
    std::int64_t Current() const noexcept { return m_ended + (m_crPending ? 1 : 0) + 1; }

    /// Lines of the whole text, once it has been taken to its end.
    std::int64_t Count() const noexcept
    {
        return m_ended + (m_crPending ? 1 : 0) + (m_any && m_last != '\n' && m_last != '\r' ? 1 : 0);
    }

private:
    std::int64_t m_ended = 0;
    bool m_crPending = false;
    char m_last = 0;
    bool m_any = false;
};

/// A limit a file went past: the kind of it, the line its markup starts on and the limit.
struct TRefusal
{
    TImportIssue Issue = TImportIssue::XmlTooManyAttributes;
    std::int64_t Line = 0;
    std::int64_t Limit = 0;
};

/// The bytes of a Moodle XML file (UTF-8, or an encoding whose markup is ASCII) as libxml2 is
/// given them: a comment or processing instruction becomes an empty comment holding its line
/// breaks (so that lines stay where they were and nothing of it is kept), a long CDATA section
/// becomes several, and markup past the limits stops the file where it starts.
class TXmlFilter final
{
public:
    /// Appends to out what libxml2 is to see of bytes, the next bytes of the file; false once a
    /// limit refused the file (out then ends before the markup refused).
    bool Feed(std::string_view bytes, std::string &out)
    {
        for (std::size_t k = 0; k < bytes.size();) {
            // Bytes that change nothing of the state go on (or are dropped) as a run.
            const std::size_t run = Run(bytes.substr(k));
            if (run > 0) {
                const std::string_view span = bytes.substr(k, run);
                m_lines.Take(span);
                m_offset += static_cast<std::int64_t>(run);
                k += run;
                if (m_state == TState::Comment || m_state == TState::Instruction) {
                    m_dashes = 0;
                    m_previous = span.back();
                    continue;
                }
                out += span;
                if (m_state == TState::Cdata)
                    m_sectionBytes += static_cast<std::int64_t>(run);
                if (m_state == TState::Tag && (m_markupBytes += static_cast<std::int64_t>(run)) > kMaxTagBytes)
                    Refuse(TImportIssue::XmlMarkupTooLong, kMaxTagBytes);
            } else {
                m_lines.Take(bytes[k]);
                Step(bytes[k], out);
                ++m_offset;
                ++k;
            }
            if (m_refusal) {
                m_lines.Take(bytes.substr(k));
                return false;
            }
        }
        return true;
    }

    /// The end of the file: what was held back to see what markup it starts goes to out.
    void Finish(std::string &out) const { out += m_open; }

    /// Counts the lines of bytes that are not read, after a refusal or an error.
    void Skip(std::string_view bytes) noexcept { m_lines.Take(bytes); }

    const TLineCounter &Lines() const noexcept { return m_lines; }
    const std::optional<TRefusal> &Refusal() const noexcept { return m_refusal; }

private:
    enum class TState {
        Text,
        Open,        ///< after "<", until the markup is told
        Tag,         ///< a start or end tag, or what libxml2 is to find wrong
        Declaration, ///< the XML declaration, passed on as it is
        Comment,
        Instruction, ///< a processing instruction
        Cdata,
        Doctype,
        DoctypeComment,
        DoctypeInstruction,
    };

    /// How many bytes at the start of bytes the state takes as a run, none of them one it looks at.
    std::size_t Run(std::string_view bytes) const noexcept
    {
        const auto until = [&](auto special) {
            std::size_t k = 0;
            while (k < bytes.size() && !special(bytes[k]))
                ++k;
            return k;
        };
        switch (m_state) {
        case TState::Text:
            // The first byte may start a byte order mark.
            return m_offset == 0 ? 0 : until([](char c) { return c == '<'; });
        case TState::Tag:
            if (m_quote != 0)
                return until([&](char c) { return c == m_quote; });
            return until([](char c) { return c == '"' || c == '\'' || c == '=' || c == '>'; });
        case TState::Comment: return until([](char c) { return c == '-' || c == '>' || c == '\n' || c == '\r'; });
        case TState::Instruction: return until([](char c) { return c == '?' || c == '>' || c == '\n' || c == '\r'; });
        case TState::Cdata:
            if (m_brackets != 0 || m_sectionBytes >= kCdataSection)
                return 0;
            return std::min(until([](char c) { return c == ']' || c == '>'; }),
                            static_cast<std::size_t>(kCdataSection - m_sectionBytes));
        default: return 0;
        }
    }

    void Refuse(TImportIssue issue, std::int64_t limit) { m_refusal = TRefusal {issue, m_markupLine, limit}; }

    /// Counts a byte of markup against its limit.
    bool Counted(std::int64_t limit, TImportIssue issue = TImportIssue::XmlMarkupTooLong)
    {
        if (++m_markupBytes <= limit)
            return true;
        Refuse(issue, limit);
        return false;
    }

    /// Tells the markup m_open starts, once enough of it is seen.
    void Tell(std::string &out)
    {
        const std::string_view open = m_open;
        constexpr std::string_view kCdata = "<![CDATA[";
        if (open.size() < 2)
            return;
        if (open[1] == '?') {
            // Only the XML declaration comes first in the file (after a byte order mark).
            m_state = m_markupOffset == m_bomBytes ? TState::Declaration : TState::Instruction;
            out += m_state == TState::Declaration ? open : std::string_view("<!--");
            m_breaks = 0;
            m_previous = 0;
        } else if (open[1] != '!') {
            return AsTag(out);
        } else if (open.size() >= 3 && open[2] == '-') {
            if (open.size() < 4)
                return;
            if (open[3] != '-')
                return AsTag(out);
            m_state = TState::Comment;
            out += "<!--";
            m_dashes = 0;
            m_breaks = 0;
        } else if (open.size() >= 3 && open[2] == '[') {
            if (kCdata.starts_with(open) && open.size() < kCdata.size())
                return;
            if (open != kCdata)
                return AsTag(out);
            m_state = TState::Cdata;
            m_brackets = 0;
            m_sectionBytes = 0;
            out += open;
        } else if (open.size() >= 3) {
            m_state = TState::Doctype;
            m_quote = 0;
            m_subset = false;
            out += open;
        } else {
            return;
        }
        m_open.clear();
    }

    /// Markup that is none of the others: a tag, or what libxml2 is to find wrong.
    void AsTag(std::string &out)
    {
        const std::string open = std::move(m_open);
        m_open.clear();
        m_state = TState::Tag;
        m_quote = 0;
        m_attributes = 0;
        m_markupBytes = 1;
        out += '<';
        for (const char c : std::string_view(open).substr(1)) {
            if (m_state == TState::Tag)
                TagByte(c, out);
            else
                Step(c, out);
        }
    }

    void TagByte(char c, std::string &out)
    {
        if (!Counted(kMaxTagBytes))
            return;
        if (m_quote != 0) {
            m_quote = c == m_quote ? 0 : m_quote;
        } else if (c == '"' || c == '\'') {
            m_quote = c;
        } else if (c == '=') {
            if (++m_attributes > kMaxAttributes)
                return Refuse(TImportIssue::XmlTooManyAttributes, kMaxAttributes);
        } else if (c == '>') {
            m_state = TState::Text;
        }
        out += c;
    }

    /// A byte of a comment or processing instruction: only its line breaks are passed on.
    void Break(char c, std::string &out)
    {
        if (c != '\n' && c != '\r')
            return;
        if (++m_breaks > kCommentBreaks) {
            out += "--><!--";
            m_breaks = 1;
        }
        out += c;
    }

    void DoctypeByte(char c, std::string &out)
    {
        if (!Counted(kMaxDoctypeBytes))
            return;
        out += c;
        switch (m_state) {
        case TState::DoctypeComment:
            m_dashes = c == '-' ? m_dashes + 1 : (c == '>' && m_dashes >= 2 ? -1 : 0);
            if (m_dashes < 0)
                m_state = TState::Doctype;
            return;
        case TState::DoctypeInstruction:
            if (c == '>' && m_previous == '?')
                m_state = TState::Doctype;
            m_previous = c;
            return;
        default: break;
        }
        if (m_quote != 0) {
            m_quote = c == m_quote ? 0 : m_quote;
        } else if (c == '"' || c == '\'') {
            m_quote = c;
        } else if (c == '[') {
            m_subset = true;
        } else if (c == ']') {
            m_subset = false;
        } else if (c == '>' && !m_subset) {
            m_state = TState::Text;
        } else if (m_subset && c == '-' && m_recent == "<!-") {
            m_state = TState::DoctypeComment;
            m_dashes = 0;
            m_recent.clear();
            return;
        } else if (m_subset && c == '?' && m_recent.ends_with('<')) {
            m_state = TState::DoctypeInstruction;
            m_previous = 0;
            m_recent.clear();
            return;
        }
        // The last three bytes, to tell a comment or instruction in the internal subset.
        m_recent += c;
        if (m_recent.size() > 3)
            m_recent.erase(0, m_recent.size() - 3);
    }

    void Step(char c, std::string &out)
    {
        switch (m_state) {
        case TState::Text:
            if (c == '<') {
                m_state = TState::Open;
                m_open = c;
                m_markupLine = m_lines.Current();
                m_markupOffset = m_offset;
                m_markupBytes = 1;
            } else {
                if (m_offset == 0 && c == '\xEF')
                    m_bomBytes = 3;
                out += c;
            }
            return;
        case TState::Open:
            m_open += c;
            ++m_markupBytes;
            Tell(out);
            return;
        case TState::Tag: return TagByte(c, out);
        case TState::Declaration:
            if (!Counted(kMaxTagBytes))
                return;
            out += c;
            if (c == '>' && m_previous == '?')
                m_state = TState::Text;
            m_previous = c;
            return;
        case TState::Comment:
            if (c == '>' && m_dashes >= 2) {
                out += "-->";
                m_state = TState::Text;
                return;
            }
            m_dashes = c == '-' ? m_dashes + 1 : 0;
            return Break(c, out);
        case TState::Instruction:
            if (c == '>' && m_previous == '?') {
                out += "-->";
                m_state = TState::Text;
                return;
            }
            m_previous = c;
            return Break(c, out);
        case TState::Cdata: {
            if (c == '>' && m_brackets >= 2) {
                out += c;
                m_state = TState::Text;
                return;
            }
            const auto byte = static_cast<unsigned char>(c);
            // A section ends before a byte that starts a character and after no "]".
            if (m_sectionBytes >= kCdataSection && m_brackets == 0 && c != ']' && (byte < 0x80 || byte > 0xBF)) {
                out += "]]><![CDATA[";
                m_sectionBytes = 0;
            }
            m_brackets = c == ']' ? m_brackets + 1 : 0;
            ++m_sectionBytes;
            out += c;
            return;
        }
        case TState::Doctype:
        case TState::DoctypeComment:
        case TState::DoctypeInstruction: return DoctypeByte(c, out);
        }
    }

    TLineCounter m_lines;
    TState m_state = TState::Text;
    std::optional<TRefusal> m_refusal;
    std::int64_t m_offset = 0;
    std::int64_t m_bomBytes = 0;
    /// The start of the markup m_state is in.
    std::string m_open;
    std::int64_t m_markupLine = 0;
    std::int64_t m_markupOffset = 0;
    std::int64_t m_markupBytes = 0;
    char m_quote = 0;
    char m_previous = 0;
    std::int64_t m_attributes = 0;
    std::int64_t m_dashes = 0;
    std::int64_t m_brackets = 0;
    std::int64_t m_breaks = 0;
    std::int64_t m_sectionBytes = 0;
    bool m_subset = false;
    std::string m_recent;
};

/// The bytes of a file as the filter takes them: UTF-16 (told by its byte order mark, or
/// without one by "<" as its first character) made UTF-8 by libxml2's own converter, any other
/// file as it is. The first kMoodleXmlPrefix bytes of what it gives are kept.
class TXmlInput final
{
public:
    explicit TXmlInput(TByteSource &source) noexcept
        : m_source(source)
    {}

    /// The next bytes; empty at the end.
    /// @throws what the source throws.
    std::string_view Next()
    {
        std::string_view next = m_decided ? Take() : First();
        if (m_head.size() < kMoodleXmlPrefix)
            m_head += next.substr(0, kMoodleXmlPrefix - m_head.size());
        return next;
    }

    bool Utf16() const noexcept { return m_converter != nullptr; }
    bool Utf16ByteOrderMark() const noexcept { return m_byteOrderMark; }
    /// The UTF-16 text held something that is no UTF-16; nothing after it is given.
    bool ConversionFailed() const noexcept { return m_failed; }
    const std::string &Head() const noexcept { return m_head; }

private:
    std::string_view First()
    {
        m_decided = true;
        // Four bytes tell UTF-16, as they tell it libxml2.
        for (std::string_view piece = m_source.Next(); !piece.empty(); piece = m_source.Next()) {
            m_first += piece;
            if (m_first.size() >= 4)
                break;
        }
        const std::string_view start = m_first;
        const auto at = [&](std::size_t k) { return k < start.size() ? static_cast<unsigned char>(start[k]) : 0x100; };
        xmlCharEncoding encoding = XML_CHAR_ENCODING_NONE;
        if (at(0) == 0xFF && at(1) == 0xFE)
            encoding = XML_CHAR_ENCODING_UTF16LE;
        else if (at(0) == 0xFE && at(1) == 0xFF)
            encoding = XML_CHAR_ENCODING_UTF16BE;
        else if (at(0) == '<' && at(1) == 0 && at(2) != 0 && at(2) < 0x80 && at(3) == 0)
            encoding = XML_CHAR_ENCODING_UTF16LE;
        else if (at(0) == 0 && at(1) == '<' && at(2) == 0 && at(3) != 0 && at(3) < 0x80)
            encoding = XML_CHAR_ENCODING_UTF16BE;
        if (encoding == XML_CHAR_ENCODING_NONE)
            return start;
        m_converter = xmlGetCharEncodingHandler(encoding);
        if (m_converter == nullptr || m_converter->input == nullptr)
            throw std::bad_alloc();
        m_byteOrderMark = at(0) != '<' && at(1) != '<';
        return Convert(start.substr(m_byteOrderMark ? 2 : 0));
    }

    std::string_view Take()
    {
        if (!Utf16())
            return m_source.Next();
        for (;;) {
            const std::string_view piece = m_failed ? std::string_view() : m_source.Next();
            if (piece.empty()) {
                // A character the file ends inside is no UTF-16.
                m_failed = m_failed || !m_pending.empty();
                m_pending.clear();
                return {};
            }
            const std::string_view converted = Convert(piece);
            if (!converted.empty() || m_failed)
                return converted;
        }
    }

    std::string_view Convert(std::string_view bytes)
    {
        m_pending += bytes;
        m_decoded.resize(m_pending.size() * 2 + 4);
        std::size_t in = 0;
        std::size_t out = 0;
        // The converter takes an int of bytes at a time.
        while (in < m_pending.size()) {
            int inLength = static_cast<int>(std::min<std::size_t>(m_pending.size() - in, 1 << 20));
            int outLength = static_cast<int>(m_decoded.size() - out);
            const int result =
                m_converter->input(reinterpret_cast<unsigned char *>(m_decoded.data() + out), &outLength,
                                   reinterpret_cast<const unsigned char *>(m_pending.data() + in), &inLength);
            in += static_cast<std::size_t>(std::max(inLength, 0));
            out += static_cast<std::size_t>(std::max(outLength, 0));
            if (result < 0) {
                m_failed = true;
                break;
            }
            if (inLength == 0)
                break;
        }
        m_pending.erase(0, in);
        m_decoded.resize(out);
        return m_decoded;
    }

    TByteSource &m_source;
    bool m_decided = false;
    std::string m_first;
    xmlCharEncodingHandler *m_converter = nullptr;
    bool m_byteOrderMark = false;
    bool m_failed = false;
    std::string m_pending;
    std::string m_decoded;
    std::string m_head;
};

/// What the SAX handlers of one reading share: the question being gathered and where its texts go.
struct TSaxReader
{
    TSaxReader(TImportSink &sink, const TTrueFalseWords &words) noexcept
        : Sink(sink)
        , Words(words)
    {}

    TImportSink &Sink;
    const TTrueFalseWords &Words;
    xmlParserCtxt *Context = nullptr;
    /// The local names of the elements from the root down to the one being read.
    std::vector<std::string> Path;
    /// The root element's name when it is not "quiz": the file is no Moodle quiz.
    std::optional<std::string> ForeignRoot;
    std::optional<TMoodleQuestion> Question;
    TTextTarget Target = TTextTarget::None;
    /// References to entities of the document type since the last question ended.
    std::int64_t Entities = 0;
    std::string FirstEntity;
    TXmlFault Fault;
    /// What the sink threw inside libxml2, to be thrown again outside it.
    std::exception_ptr Failure;

    std::int64_t Line() const { return Context == nullptr ? 0 : xmlSAX2GetLineNumber(Context); }

    std::string *TargetText()
    {
        switch (Target) {
        case TTextTarget::Question: return &Question->Text;
        case TTextTarget::Answer: return &Question->Answers.back().Text;
        case TTextTarget::Single: return &*Question->Single;
        case TTextTarget::Image: return &Question->ImageName;
        case TTextTarget::None: break;
        }
        return nullptr;
    }
};

TSaxReader &ReaderOf(void *context)
{
    return *static_cast<TSaxReader *>(static_cast<xmlParserCtxt *>(context)->_private);
}

/// An attribute among those libxml2 hands to a start tag (local name, prefix, URI, value, end).
std::string Attribute(int count, const xmlChar **attributes, std::string_view name)
{
    for (int k = 0; k < count; ++k) {
        const xmlChar **attribute = attributes + 5 * k;
        if (View(attribute[0]) == name)
            return std::string(reinterpret_cast<const char *>(attribute[3]),
                               static_cast<std::size_t>(attribute[4] - attribute[3]));
    }
    return {};
}

/// Runs a handler's work, keeping what it throws for after libxml2 has returned.
template <typename TWork>
void Guarded(void *context, TWork work) noexcept
{
    TSaxReader &reader = ReaderOf(context);
    if (reader.Failure)
        return;
    try {
        work(reader);
    } catch (...) {
        reader.Failure = std::current_exception();
        xmlStopParser(static_cast<xmlParserCtxt *>(context));
    }
}

void StartElement(void *context, const xmlChar *localName, const xmlChar *, const xmlChar *, int, const xmlChar **,
                  int attributeCount, int, const xmlChar **attributes)
{
    Guarded(context, [&](TSaxReader &reader) {
        const std::size_t depth = reader.Path.size();
        std::vector<std::string> &path = reader.Path;
        path.emplace_back(View(localName));
        std::optional<TMoodleQuestion> &question = reader.Question;
        if (depth == 0 && path[0] != "quiz") {
            reader.ForeignRoot = Detail(path[0]);
            xmlStopParser(static_cast<xmlParserCtxt *>(context));
            return;
        }
        if (depth == 1 && path[0] == "quiz" && path[1] == "question") {
            question.emplace();
            question->Line = reader.Line();
            question->Type = Attribute(attributeCount, attributes, "type");
        } else if (question && depth == 2 && path[2] == "questiontext") {
            if (std::string format = Attribute(attributeCount, attributes, "format"); !format.empty())
                question->TextFormat = std::move(format);
        } else if (question && depth == 2 && path[2] == "answer") {
            TMoodleAnswer &answer = question->Answers.emplace_back();
            answer.Line = reader.Line();
            answer.Fraction = Fraction(Attribute(attributeCount, attributes, "fraction"));
            answer.Format = Attribute(attributeCount, attributes, "format");
        } else if (question && depth == 2 && (path[2] == "image" || path[2] == "image_base64")) {
            // Only the name is kept; the file itself is passed over.
            question->ImageElement = true;
            reader.Target = path[2] == "image" && question->ImageName.empty() ? TTextTarget::Image : TTextTarget::None;
        } else if (question && depth == 2 && path[2] == "single") {
            question->Single.emplace();
            reader.Target = TTextTarget::Single;
        } else if (question && depth == 3 && path[3] == "text") {
            if (path[2] == "questiontext")
                reader.Target = TTextTarget::Question;
            else if (path[2] == "answer" && !question->Answers.empty())
                reader.Target = TTextTarget::Answer;
        }
    });
}

void EndElement(void *context, const xmlChar *, const xmlChar *, const xmlChar *)
{
    Guarded(context, [&](TSaxReader &reader) {
        if (reader.Path.empty())
            return;
        const std::size_t depth = reader.Path.size() - 1;
        reader.Path.pop_back();
        // The end of an element: what it held is complete.
        if (depth <= 3)
            reader.Target = TTextTarget::None;
        if (depth > 1)
            return;
        if (depth == 1 && reader.Question) {
            TMoodleQuestion &question = *reader.Question;
            if (question.Single) {
                const std::string_view single = *question.Single;
                const std::size_t first = single.find_first_not_of(" \t\r\n");
                question.Single =
                    first == std::string_view::npos
                        ? std::string()
                        : std::string(single.substr(first, single.find_last_not_of(" \t\r\n") - first + 1));
            }
            question.Entities = reader.Entities;
            question.FirstEntity = std::move(reader.FirstEntity);
            // The question is gone before the sink may throw: it is read, whatever the sink does.
            const TMoodleQuestion read = std::move(question);
            reader.Question.reset();
            reader.Entities = 0;
            reader.FirstEntity.clear();
            AddMoodleQuestion(reader.Sink, read, reader.Words);
        }
        reader.Entities = 0;
        reader.FirstEntity.clear();
    });
}

void Characters(void *context, const xmlChar *text, int length)
{
    Guarded(context, [&](TSaxReader &reader) {
        std::string *target = reader.TargetText();
        if (target == nullptr || length <= 0)
            return;
        const std::string_view piece(reinterpret_cast<const char *>(text), static_cast<std::size_t>(length));
        if (target->size() + piece.size() <= kMaxTextBytes) {
            *target += piece;
            return;
        }
        // libxml2 hands on UTF-8: the text is cut before a character.
        if (target->size() < kMaxTextBytes) {
            target->append(piece.substr(0, kMaxTextBytes - target->size()));
            target->resize(CutLength(*target, kMaxTextBytes, TextEncoding::Utf8));
        }
        reader.Question->TextCut = true;
    });
}

/// A reference to a general entity: those of the document type are left out (their text is
/// never read, see DeclareEntity) and counted for the question they are in.
xmlEntity *GetEntity(void *context, const xmlChar *name)
{
    xmlEntity *entity = xmlSAX2GetEntity(context, name);
    const auto *parser = static_cast<xmlParserCtxt *>(context);
    if (entity != nullptr && entity->etype != XML_INTERNAL_PREDEFINED_ENTITY && parser->inSubset == 0) {
        Guarded(context, [&](TSaxReader &reader) {
            if (reader.Entities++ == 0)
                reader.FirstEntity = std::string(View(name));
        });
    }
    return entity;
}

/// Declares an entity of the document type as an empty one of the file itself: no entity ever
/// grows the text, and none is ever read from another file.
void DeclareEntity(void *context, const xmlChar *name, int type, const xmlChar *, const xmlChar *, xmlChar *)
{
    static constexpr xmlChar kNothing[] = "";
    const bool parameter = type == XML_INTERNAL_PARAMETER_ENTITY || type == XML_EXTERNAL_PARAMETER_ENTITY;
    xmlSAX2EntityDecl(context, name, parameter ? XML_INTERNAL_PARAMETER_ENTITY : XML_INTERNAL_GENERAL_ENTITY, nullptr,
                      nullptr, const_cast<xmlChar *>(kNothing));
}

void KeepFirstError(TSaxReader &reader, const xmlError *error)
{
    TXmlFault &first = reader.Fault;
    if (first.Seen || error == nullptr || error->level < XML_ERR_ERROR || error->domain == XML_FROM_HTML)
        return;
    first.Seen = true;
    // An error of no line (a conversion of the text) is on the line the parser reaches.
    first.Line = error->line > 0 ? error->line : 0;
    std::string_view message = error->message == nullptr ? std::string_view() : std::string_view(error->message);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.remove_suffix(1);
    first.Message = Detail(message);
}

void ParserError(void *context, xmlErrorPtr error)
{
    KeepFirstError(ReaderOf(context), error);
}

/// A message libxml2 writes without a parser (its push parser's "encoder error"): the first of
/// the reading's faults when no other came before it.
__attribute__((format(printf, 2, 3))) void GenericError(void *context, const char *format, ...)
{
    auto &reader = *static_cast<TSaxReader *>(context);
    if (reader.Fault.Seen)
        return;
    std::array<char, 256> text {};
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text.data(), text.size(), format, arguments);
    va_end(arguments);
    xmlError error {};
    error.level = XML_ERR_FATAL;
    error.message = text.data();
    KeepFirstError(reader, &error);
}

/// The errors libxml2 raises outside a parser (a conversion of the text, say) go to the reading
/// too, never to the standard error; the handlers of the thread are put back afterwards.
class TErrorHandlerScope final
{
public:
    explicit TErrorHandlerScope(TSaxReader &reader) noexcept
        : m_handler(xmlStructuredError)
        , m_context(xmlStructuredErrorContext)
        , m_generic(xmlGenericError)
        , m_genericContext(xmlGenericErrorContext)
    {
        xmlSetGenericErrorFunc(&reader, GenericError);
        // Those of another parser (HtmlText's, which is told to keep quiet) are not the file's.
        xmlSetStructuredErrorFunc(&reader, [](void *context, xmlErrorPtr error) {
            auto &reader = *static_cast<TSaxReader *>(context);
            if (error != nullptr && (error->ctxt == nullptr || error->ctxt == reader.Context))
                KeepFirstError(reader, error);
        });
    }
    ~TErrorHandlerScope()
    {
        xmlSetStructuredErrorFunc(m_context, m_handler);
        xmlSetGenericErrorFunc(m_genericContext, m_generic);
    }
    TErrorHandlerScope(const TErrorHandlerScope &) = delete;
    TErrorHandlerScope &operator=(const TErrorHandlerScope &) = delete;

private:
    xmlStructuredErrorFunc m_handler;
    void *m_context;
    xmlGenericErrorFunc m_generic;
    void *m_genericContext;
};

struct TParserFree
{
    void operator()(xmlParserCtxt *parser) const noexcept
    {
        if (parser->myDoc != nullptr)
            xmlFreeDoc(parser->myDoc);
        parser->myDoc = nullptr;
        xmlFreeParserCtxt(parser);
    }
};

/// libxml2's push parser with the handlers of a reading: it builds no tree, keeps no comment,
/// and reads no document type from outside the file.
std::unique_ptr<xmlParserCtxt, TParserFree> NewParser(TSaxReader &reader, bool utf16)
{
    xmlSAXHandler handlers;
    std::memset(&handlers, 0, sizeof handlers);
    xmlSAXVersion(&handlers, 2);
    handlers.startElementNs = StartElement;
    handlers.endElementNs = EndElement;
    handlers.characters = Characters;
    handlers.cdataBlock = Characters;
    handlers.ignorableWhitespace = Characters;
    handlers.getEntity = GetEntity;
    handlers.entityDecl = DeclareEntity;
    handlers.externalSubset = nullptr;
    handlers.comment = nullptr;
    handlers.processingInstruction = nullptr;
    handlers.reference = nullptr;
    handlers.serror = ParserError;
    handlers.warning = nullptr;
    handlers.error = nullptr;
    handlers.fatalError = nullptr;
    std::unique_ptr<xmlParserCtxt, TParserFree> parser(
        xmlCreatePushParserCtxt(&handlers, nullptr, nullptr, 0, nullptr));
    if (!parser)
        throw std::bad_alloc();
    parser->_private = &reader;
    reader.Context = parser.get();
    // Entities are replaced, by nothing (see DeclareEntity); a UTF-16 file comes as UTF-8.
    xmlCtxtUseOptions(parser.get(),
                      XML_PARSE_NONET | XML_PARSE_BIG_LINES | XML_PARSE_NOENT | (utf16 ? XML_PARSE_IGNORE_ENC : 0));
    return parser;
}

/// The encoding the XML declaration at the start of head names ("windows-1251"), or nothing.
std::string DeclaredEncoding(std::string_view head)
{
    if (head.starts_with(kUtf8Bom))
        head.remove_prefix(kUtf8Bom.size());
    if (!head.starts_with("<?xml"))
        return {};
    head = head.substr(0, head.find("?>"));
    const std::size_t name = head.find("encoding");
    if (name == std::string_view::npos)
        return {};
    std::string_view rest = head.substr(name + 8);
    const std::size_t quote = rest.find_first_of("\"'");
    if (quote == std::string_view::npos
        || rest.substr(0, quote).find_first_not_of(" \t\r\n=") != std::string_view::npos)
        return {};
    const char q = rest[quote];
    rest.remove_prefix(quote + 1);
    return std::string(rest.substr(0, std::min(rest.find(q), kMaxDetailBytes)));
}

} // namespace

bool LooksLikeMoodleXml(std::string_view prefix) noexcept
{
    prefix = prefix.substr(0, kMoodleXmlPrefix);
    if (prefix.starts_with(kUtf8Bom))
        prefix.remove_prefix(kUtf8Bom.size());
    const std::size_t first = prefix.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || prefix[first] != '<')
        return false;
    const std::size_t quiz = prefix.find("<quiz");
    if (quiz == std::string_view::npos || quiz + 5 >= prefix.size())
        return false;
    const char after = prefix[quiz + 5];
    return after == '>' || after == ' ' || after == '\t' || after == '\r' || after == '\n' || after == '/';
}

TImportFacts ReadMoodleXml(TByteSource &source, TImportSink &sink, const TTrueFalseWords &words)
{
    TImportFacts facts;
    facts.Format = TQuestionFormat::MoodleXml;
    TXmlInput input(source);
    TXmlFilter filter;
    std::string_view piece = input.Next();
    const auto finishFacts = [&] {
        for (; !piece.empty(); piece = input.Next())
            filter.Skip(piece);
        source.Finish();
        const TImportText head = DecodeImportText(input.Head());
        facts.ByteOrderMark = input.Utf16() ? input.Utf16ByteOrderMark() : head.ByteOrderMark;
        facts.Utf16 = input.Utf16();
        facts.LineEnds = head.LineEnds;
        facts.LineCount = filter.Lines().Count();
        // libxml2 reads the encoding the declaration names: that is the file's.
        if (!input.Utf16()) {
            std::string declared = DeclaredEncoding(input.Head());
            std::string lower = TrimmedLower(declared);
            if (lower == "windows-1251" || lower == "cp1251")
                facts.Encoding = TextEncoding::Windows1251;
            else if (lower == "utf-8" || lower == "utf8")
                facts.Encoding = TextEncoding::Utf8;
            else if (!lower.empty() && !lower.starts_with("utf-16"))
                facts.DeclaredEncoding = RepairUtf8(declared);
        }
    };
    // An empty file holds no question and nothing to name.
    if (piece.empty() && !input.ConversionFailed()) {
        finishFacts();
        return facts;
    }

    TSaxReader reader(sink, words);
    const TErrorHandlerScope errors(reader);
    const std::unique_ptr<xmlParserCtxt, TParserFree> parser = NewParser(reader, input.Utf16());
    const auto stopped = [&] { return parser->disableSAX != 0 || parser->instate == XML_PARSER_EOF; };
    const auto push = [&](const std::string &bytes, bool last) {
        xmlParseChunk(parser.get(), bytes.data(), static_cast<int>(bytes.size()), last ? 1 : 0);
        if (reader.Failure)
            std::rethrow_exception(reader.Failure);
    };
    std::string out;
    bool reading = true;
    for (; !piece.empty(); piece = input.Next()) {
        for (std::size_t at = 0; at < piece.size(); at += kFeedBytes) {
            const std::string_view slice = piece.substr(at, kFeedBytes);
            if (!reading) {
                filter.Skip(slice);
                continue;
            }
            reading = filter.Feed(slice, out);
            push(out, false);
            out.clear();
            reading = reading && !stopped();
        }
        if (!reading) {
            piece = input.Next();
            break;
        }
    }
    if (reading) {
        filter.Finish(out);
        push(out, true);
    }
    if (reader.ForeignRoot) {
        finishFacts();
        TErrorData data;
        data.Text = *reader.ForeignRoot;
        throw Error(TErrorKind::NotMoodleXml, std::move(data));
    }
    const bool refused = filter.Refusal().has_value();
    if (input.ConversionFailed() && !reader.Fault.Seen)
        reader.Fault = {true, 0, "input conversion failed due to input error"};
    finishFacts();

    const std::int64_t lastLine = std::max<std::int64_t>(facts.LineCount, 1);
    if (reader.Fault.Seen || refused) {
        const std::int64_t reached = std::max<std::int64_t>(reader.Line(), reader.Question ? reader.Question->Line : 0);
        const std::int64_t line = std::clamp<std::int64_t>(
            reader.Fault.Seen ? (reader.Fault.Line > 0 ? reader.Fault.Line : reached) : filter.Refusal()->Line, 1,
            lastLine);
        // The question the fault or refusal cuts off is named; those before it are read.
        if (reader.Question)
            sink.Problem({TImportIssue::XmlQuestionCut, std::min(reader.Question->Line, line), line, {}});
        if (reader.Fault.Seen)
            sink.Problem({TImportIssue::XmlError, line, 0, reader.Fault.Message});
        else
            sink.Problem({filter.Refusal()->Issue, line, filter.Refusal()->Limit, {}});
    }
    return facts;
}

TImportResult ReadMoodleXml(std::string_view bytes, const TTrueFalseWords &words)
{
    return ReadImport(bytes, TQuestionFormat::MoodleXml, words);
}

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
    if (name.size() > kNameLength)
        name.resize(CutLength(name, kNameLength, TextEncoding::Utf8));
    return name.empty() ? std::to_string(number) : name;
}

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
        out += k == choices.Right ? "    <answer fraction=\"100\" format=\"plain_text\">\n"
                                  : "    <answer fraction=\"0\" format=\"plain_text\">\n";
        out += "      <text>";
        AppendEscaped(out, choices.Answers[k]);
        out += "</text>\n";
        AppendText(out, "      ", "feedback", "html", {});
        out += "    </answer>\n";
    }
    out += "  </question>\n";
}

TExportResult WriteMoodleXml(std::span<const TLessonQuestion> questions)
{
    return WriteQuestions(questions, TQuestionFormat::MoodleXml);
}

} // namespace quenlark
