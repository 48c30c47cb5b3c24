// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/MoodleXml.h"

#include "formats/HtmlText.h"
#include "formats/QuestionFormats.h"
#include "runtime/ByteSource.h"
#include "runtime/TextFile.h"

#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace quenlark {

namespace {

struct TReaderFree
{
    void operator()(xmlTextReader *reader) const noexcept { xmlFreeTextReader(reader); }
};

std::string_view View(const xmlChar *text)
{
    return text == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char *>(text));
}

/// An attribute of the reader's element; empty when it has none.
std::string Attribute(xmlTextReader *reader, const char *name)
{
    xmlChar *value = xmlTextReaderGetAttribute(reader, reinterpret_cast<const xmlChar *>(name));
    std::string text(View(value));
    xmlFree(value);
    return text;
}

/// A text of a Moodle question as lesson text: HTML and Moodle's own format read as HTML (the
/// entities of no known name, kept as written, are added to unknown), plain text and Markdown as
/// they are.
std::string MoodleText(const std::string &xml, std::string_view format, std::vector<std::string> &unknown)
{
    // libxml2's reader lets a byte that is no UTF-8 through inside CDATA.
    const std::string text = RepairUtf8(xml);
    if (format == "plain_text" || format == "markdown")
        return text;
    const std::vector<std::string> names = UnknownEntities(text);
    unknown.insert(unknown.end(), names.begin(), names.end());
    return HtmlText(text);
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
};

bool IsTrue(std::string_view single)
{
    return single == "true" || single == "1";
}

void AddQuestionParts(TImportSink &sink, const TMoodleQuestion &question, std::vector<std::string> &unknown,
                      const TTrueFalseWords &words)
{
    const auto skip = [&](TImportIssue issue, std::int64_t count = 0, std::string detail = {}) {
        sink.Problem({issue, question.Line, count, std::move(detail)});
    };
    if (question.Type == "category")
        return;
    if (question.Type == "truefalse") {
        // The answer "true" holds the credit for "true"; Moodle's importer reads it that way too.
        bool trueIsRight = false;
        bool seen = false;
        for (const TMoodleAnswer &answer : question.Answers) {
            if (answer.Text == "true") {
                trueIsRight = IsFullCredit(answer.Fraction);
                seen = true;
            }
        }
        if (!seen) {
            for (const TMoodleAnswer &answer : question.Answers) {
                if (answer.Text == "false") {
                    trueIsRight = !IsFullCredit(answer.Fraction);
                    seen = true;
                }
            }
        }
        if (!seen)
            return skip(TImportIssue::NoRightAnswer);
        AddQuestion(sink, question.Line, MoodleText(question.Text, question.TextFormat, unknown),
                    {std::string(words.TrueAnswer), std::string(words.FalseAnswer)}, trueIsRight ? 0 : 1);
        return;
    }
    if (question.Type != "multichoice")
        return skip(TImportIssue::OtherType, 0, question.Type);
    if (question.Single && !IsTrue(*question.Single))
        return skip(TImportIssue::MultipleSelect);

    std::vector<std::string> answers;
    std::size_t right = 0;
    std::int64_t full = 0;
    for (const TMoodleAnswer &answer : question.Answers) {
        std::string text = MoodleText(answer.Text, answer.Format, unknown);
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
        if (isHtml(answer.Format))
            left.Add(LeftOutCharacters(answer.Text));
    }
    if (left.Count > 0)
        sink.Problem({TImportIssue::NoCharacter, question.Line, left.Count, left.First});
}

void AddMoodleQuestion(TImportSink &sink, const TMoodleQuestion &question, const TTrueFalseWords &words)
{
    std::vector<std::string> unknown;
    // What is said of the question comes before what is said of its answers, as in the file.
    TItemSink item(sink);
    AddQuestionParts(item, question, unknown, words);
    // Said of a question that is read; one skipped is named for that alone.
    if (item.HasQuestion() && !unknown.empty())
        item.Problem(
            {TImportIssue::UnknownEntity, question.Line, static_cast<std::int64_t>(unknown.size()), unknown.front()});
    if (item.HasQuestion())
        NameLeftOutCharacters(item, question);
    item.Flush();
}

/// Where the reader is inside a question: the texts it collects.
enum class TTextTarget {
    None,
    Question,
    Answer,
    Single,
};

/// The first error libxml2 reports while reading, with its line.
struct TXmlFault
{
    bool Seen = false;
    std::int64_t Line = 0;
    std::string Message;
};

void KeepFirstError(void *fault, xmlErrorPtr error)
{
    auto *first = static_cast<TXmlFault *>(fault);
    if (first->Seen || error == nullptr || error->level < XML_ERR_ERROR)
        return;
    first->Seen = true;
    first->Line = error->line;
    std::string_view message = error->message == nullptr ? std::string_view() : std::string_view(error->message);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.remove_suffix(1);
    first->Message = std::string(message);
}

/// The line of the file the reader's element starts on.
std::int64_t ElementLine(xmlTextReader *reader)
{
    xmlNode *node = xmlTextReaderCurrentNode(reader);
    return node == nullptr ? xmlTextReaderGetParserLineNumber(reader) : xmlGetLineNo(node);
}

/// The file as libxml2's reader takes it, piece by piece from a source: its lines are counted
/// (a line ends at LF, CR LF or CR) and its first bytes kept as they pass.
struct TXmlInput
{
    explicit TXmlInput(TByteSource &source) noexcept
        : Source(source)
    {}

    /// Takes the next piece of the source; false at the end.
    bool Take()
    {
        Rest = Source.Next();
        if (Rest.empty())
            return false;
        if (Head.size() < kMoodleXmlPrefix)
            Head += Rest.substr(0, kMoodleXmlPrefix - Head.size());
        if (CrPending) {
            CrPending = false;
            if (Rest.front() != '\n')
                ++Lines;
        }
        for (const char *lf = FindByte(Rest, '\n'); lf != nullptr;
             lf = FindByte(Rest.substr(static_cast<std::size_t>(lf - Rest.data()) + 1), '\n'))
            ++Lines;
        // A CR ends a line of its own where no LF follows it.
        for (const char *cr = FindByte(Rest, '\r'); cr != nullptr;) {
            const auto at = static_cast<std::size_t>(cr - Rest.data());
            if (at + 1 < Rest.size() && Rest[at + 1] != '\n')
                ++Lines;
            cr = FindByte(Rest.substr(at + 1), '\r');
        }
        CrPending = Rest.back() == '\r';
        Last = Rest.back();
        return true;
    }

    /// Reads the rest of the source, to count its lines.
    void Drain()
    {
        while (Take()) {}
        Rest = {};
    }

    /// Lines of the whole file, once it has been read to its end.
    std::int64_t LineCount() const noexcept
    {
        return Lines + (CrPending ? 1 : 0) + (Last && *Last != '\n' && *Last != '\r' ? 1 : 0);
    }

    TByteSource &Source;
    std::string_view Rest;
    std::string Head;
    std::int64_t Lines = 0;
    bool CrPending = false;
    /// The last byte read; nothing before the first (a NUL is a byte like any other).
    std::optional<char> Last;
    bool Ended = false;
    /// What the source threw, to be thrown again outside libxml2.
    std::exception_ptr Failure;
};

int ReadXmlInput(void *context, char *buffer, int length)
{
    auto *input = static_cast<TXmlInput *>(context);
    try {
        if (input->Rest.empty() && (input->Ended || !input->Take())) {
            input->Ended = true;
            return 0;
        }
        const std::size_t count = std::min(input->Rest.size(), static_cast<std::size_t>(std::max(length, 0)));
        std::memcpy(buffer, input->Rest.data(), count);
        input->Rest.remove_prefix(count);
        return static_cast<int>(count);
    } catch (...) {
        input->Failure = std::current_exception();
        return -1;
    }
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
    const auto finishFacts = [&] {
        input.Drain();
        source.Finish();
        const TImportText head = DecodeImportText(input.Head);
        facts.ByteOrderMark = head.ByteOrderMark;
        facts.Utf16 = head.Utf16;
        facts.LineEnds = head.LineEnds;
        facts.LineCount = input.LineCount();
    };
    // An empty file holds no question and nothing to name.
    if (!input.Take()) {
        finishFacts();
        return facts;
    }

    TXmlFault fault;
    const std::unique_ptr<xmlTextReader, TReaderFree> reader(
        xmlReaderForIO(ReadXmlInput, nullptr, &input, nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_BIG_LINES));
    if (!reader)
        throw std::bad_alloc();
    xmlTextReaderSetStructuredErrorHandler(reader.get(), KeepFirstError, &fault);

    // The elements from the root down to the reader's node.
    std::vector<std::string> path;
    std::optional<TMoodleQuestion> question;
    TTextTarget target = TTextTarget::None;
    int status = 0;
    while ((status = xmlTextReaderRead(reader.get())) == 1) {
        const int type = xmlTextReaderNodeType(reader.get());
        const auto depth = static_cast<std::size_t>(xmlTextReaderDepth(reader.get()));
        if (type == XML_READER_TYPE_ELEMENT) {
            path.resize(depth);
            path.emplace_back(View(xmlTextReaderConstLocalName(reader.get())));
            const bool empty = xmlTextReaderIsEmptyElement(reader.get()) == 1;
            if (depth == 1 && path[0] == "quiz" && path[1] == "question") {
                question.emplace();
                question->Line = ElementLine(reader.get());
                question->Type = Attribute(reader.get(), "type");
            } else if (question && depth == 2 && path[2] == "questiontext") {
                if (std::string format = Attribute(reader.get(), "format"); !format.empty())
                    question->TextFormat = std::move(format);
            } else if (question && depth == 2 && path[2] == "answer") {
                TMoodleAnswer &answer = question->Answers.emplace_back();
                answer.Line = ElementLine(reader.get());
                answer.Fraction = Fraction(Attribute(reader.get(), "fraction"));
                answer.Format = Attribute(reader.get(), "format");
            } else if (question && depth == 2 && path[2] == "single") {
                question->Single.emplace();
                target = TTextTarget::Single;
            } else if (question && depth == 3 && path[3] == "text") {
                if (path[2] == "questiontext")
                    target = TTextTarget::Question;
                else if (path[2] == "answer")
                    target = TTextTarget::Answer;
            }
            if (!empty)
                continue;
        }
        if (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA || type == XML_READER_TYPE_WHITESPACE
            || type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE) {
            const std::string_view text = View(xmlTextReaderConstValue(reader.get()));
            switch (target) {
            case TTextTarget::Question: question->Text += text; break;
            case TTextTarget::Answer: question->Answers.back().Text += text; break;
            case TTextTarget::Single: *question->Single += text; break;
            case TTextTarget::None: break;
            }
            continue;
        }
        if (type == XML_READER_TYPE_END_ELEMENT || type == XML_READER_TYPE_ELEMENT) {
            // The end of an element (or an empty one): what it held is complete.
            if (depth <= 3)
                target = TTextTarget::None;
            if (depth == 1 && question) {
                if (question->Single) {
                    const std::string_view single = *question->Single;
                    const std::size_t first = single.find_first_not_of(" \t\r\n");
                    question->Single =
                        first == std::string_view::npos
                            ? std::string()
                            : std::string(single.substr(first, single.find_last_not_of(" \t\r\n") - first + 1));
                }
                AddMoodleQuestion(sink, *question, words);
                question.reset();
            }
        }
    }
    if (input.Failure)
        std::rethrow_exception(input.Failure);
    const std::int64_t parserLine = xmlTextReaderGetParserLineNumber(reader.get());
    finishFacts();
    if (status < 0 || fault.Seen) {
        const std::int64_t line = fault.Seen && fault.Line > 0 ? fault.Line : parserLine;
        // A fault at the very end is on the file's last line.
        sink.Problem({TImportIssue::XmlError,
                      std::clamp<std::int64_t>(line, 1, std::max<std::int64_t>(facts.LineCount, 1)), 0,
                      fault.Seen ? fault.Message : "unreadable XML"});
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
