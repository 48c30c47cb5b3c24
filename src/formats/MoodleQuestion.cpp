// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/MoodleQuestion.h"

#include "content/Encoding.h"
#include "formats/HtmlText.h"
#include "formats/MoodleXmlLimits.h"
#include "formats/TrueFalseWords.h"
#include "runtime/TextFile.h"

#include <charconv>

namespace quenlark::moodle {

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
            const bool isTrue = TrueFalseOf(TQuestionFormat::MoodleXml, answer.Text).value_or(k == 0);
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

} // namespace quenlark::moodle
