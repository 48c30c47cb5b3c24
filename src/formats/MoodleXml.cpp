// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/MoodleXml.h"

#include "formats/MoodleParser.h"
#include "formats/MoodleQuestion.h"
#include "formats/MoodleXmlLimits.h"
#include "formats/XmlFilter.h"
#include "formats/XmlInput.h"
#include "runtime/ByteSource.h"
#include "runtime/Errors.h"
#include "runtime/TextFile.h"

#include <algorithm>
#include <string>

namespace quenlark {

using moodle::kFeedBytes;
using moodle::kMaxDetailBytes;

namespace {

/// The encoding the XML declaration at the start of head names ("windows-1251"), or nothing.
std::string DeclaredEncoding(std::string_view head)
{
    if (head.starts_with(kUtf8Bom))
        head.remove_prefix(kUtf8Bom.size());
    if (!head.starts_with("<?xml"))
        return {};
    // Ends the search at the declaration's close, so the word "encoding" further down the file is
    // not taken for it; without a "?>" the whole head is searched.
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
    // A missing closing quote makes find return npos, so the kMaxDetailBytes limit alone then ends
    // the name.
    return std::string(rest.substr(0, std::min(rest.find(q), kMaxDetailBytes)));
}

} // namespace

bool LooksLikeMoodleXml(std::string_view prefix) noexcept
{
    // A caller may pass more than the prefix; the cut keeps the answer the same however much it
    // passes.
    prefix = prefix.substr(0, kMoodleXmlPrefix);
    if (prefix.starts_with(kUtf8Bom))
        prefix.remove_prefix(kUtf8Bom.size());
    const std::size_t first = prefix.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || prefix[first] != '<')
        return false;
    const std::size_t quiz = prefix.find("<quiz");
    // The 5 is the length of "<quiz". A prefix that ends right there is refused, which also keeps
    // the read of the next character in range; that character tells "<quiz>" from "<quizzes>".
    if (quiz == std::string_view::npos || quiz + 5 >= prefix.size())
        return false;
    const char after = prefix[quiz + 5];
    return after == '>' || after == ' ' || after == '\t' || after == '\r' || after == '\n' || after == '/';
}

// Bytes go from input through filter to parser, which hands questions to sink as they end. Once
// the filter refuses or the parser stops, the rest is only skipped through the filter, so that its
// line count still covers the whole file.
TImportFacts ReadMoodleXml(TByteSource &source, TImportSink &sink, const TTrueFalseWords &words)
{
    TImportFacts facts;
    facts.Format = TQuestionFormat::MoodleXml;
    moodle::TXmlInput input(source, kMoodleXmlPrefix);
    moodle::TXmlFilter filter;
    std::string_view piece = input.Next();
    // Starts with the current piece, so piece must be one the filter has not seen yet, or its
    // lines would count twice.
    const auto finishFacts = [&] {
        for (; !piece.empty(); piece = input.Next())
            filter.Skip(piece);
        source.Finish();
        // The line ends are judged from the head alone, while the line count comes from all that
        // went through the filter.
        const TImportText head = DecodeImportText(input.Head());
        facts.ByteOrderMark = input.Utf16() ? input.Utf16ByteOrderMark() : head.ByteOrderMark;
        facts.Utf16 = input.Utf16();
        facts.LineEnds = head.LineEnds;
        facts.LineCount = filter.Lines().Count();
        // libxml2 reads the encoding the declaration names: that is the file's.
        if (!input.Utf16()) {
            std::string declared = DeclaredEncoding(input.Head());
            std::string lower = moodle::TrimmedLower(declared);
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

    moodle::TMoodleParser parser(sink, words, input.Utf16());
    std::string out;
    bool reading = true;
    for (; !piece.empty(); piece = input.Next()) {
        // Small slices let a stop take effect before the rest of a large piece is parsed.
        for (std::size_t at = 0; at < piece.size(); at += kFeedBytes) {
            const std::string_view slice = piece.substr(at, kFeedBytes);
            if (!reading) {
                filter.Skip(slice);
                continue;
            }
            reading = filter.Feed(slice, out);
            // Pushed even when Feed has just refused, so what the filter let through before that
            // point still reaches the parser.
            parser.Push(out, false);
            out.clear();
            reading = reading && !parser.Stopped();
        }
        if (!reading) {
            // The loop above has already passed this whole piece to the filter, so finishFacts
            // must start from the next one.
            piece = input.Next();
            break;
        }
    }
    // The end is announced only to a parser still reading; after a refusal it would report the
    // document as cut short.
    if (reading) {
        filter.Finish(out);
        parser.Push(out, true);
    }
    if (parser.ForeignRoot()) {
        finishFacts();
        TErrorData data;
        data.Text = *parser.ForeignRoot();
        throw Error(TErrorKind::NotMoodleXml, std::move(data));
    }
    const bool refused = filter.Refusal().has_value();
    if (input.ConversionFailed() && !parser.Fault().Seen)
        parser.Fault() = {true, 0, "input conversion failed due to input error"};
    finishFacts();

    // An empty count becomes 1, since std::clamp needs its upper bound no lower than its lower
    // one.
    const std::int64_t lastLine = std::max<std::int64_t>(facts.LineCount, 1);
    if (parser.Fault().Seen || refused) {
        const std::optional<std::int64_t> open = parser.OpenQuestionLine();
        const std::int64_t reached = std::max<std::int64_t>(parser.Line(), open.value_or(0));
        // With no fault line, the parser at 40 and a question open since 38, this gives 40, or 39
        // if the file has 39 lines.
        const std::int64_t line = std::clamp<std::int64_t>(
            parser.Fault().Seen ? (parser.Fault().Line > 0 ? parser.Fault().Line : reached) : filter.Refusal()->Line, 1,
            lastLine);
        // The question the fault or refusal cuts off is named; those before it are read.
        if (open)
            sink.Problem({TImportIssue::XmlQuestionCut, std::min(*open, line), line, {}});
        // When there is both a fault and a refusal, only the fault is named.
        if (parser.Fault().Seen)
            sink.Problem({TImportIssue::XmlError, line, 0, parser.Fault().Message});
        else
            sink.Problem({filter.Refusal()->Issue, line, filter.Refusal()->Limit, {}});
    }
    return facts;
}

TImportResult ReadMoodleXml(std::string_view bytes, const TTrueFalseWords &words)
{
    TMemorySource source(bytes);
    TImportResult result;
    TImportCollector collector(result);
    SetFacts(result, ReadMoodleXml(source, collector, words));
    return result;
}

} // namespace quenlark
