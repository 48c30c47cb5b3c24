// SPDX-License-Identifier: GPL-3.0-or-later
// GIFT, the question format of Moodle: items separated by blank lines, "//" comment lines,
// an optional "::title::", the question text and an answer block in braces.
#include "content/Encoding.h"
#include "formats/HtmlText.h"
#include "formats/QuestionFormats.h"
#include "formats/TrueFalseWords.h"
#include "runtime/ByteSource.h"

#include <array>
#include <charconv>
#include <optional>

namespace quenlark {

namespace {

// An escaped control character stands for itself, not for its GIFT meaning, while the item is
// taken apart. It is held as a byte that valid UTF-8 never has (0xF8 to 0xFF): the text is
// UTF-8 by then.
constexpr std::string_view kEscapable = ":#={}~n\\";
constexpr unsigned char kFirstPlaceholder = 0xF8;

constexpr auto kSlots = static_cast<std::size_t>(kAnswerSlots);

std::string HideEscapes(std::string_view text)
{
    std::string hidden;
    hidden.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t escaped = i + 1 < text.size() ? kEscapable.find(text[i + 1]) : std::string_view::npos;
        if (text[i] == '\\' && escaped != std::string_view::npos) {
            hidden += static_cast<char>(kFirstPlaceholder + escaped);
            ++i;
        } else {
            hidden += text[i];
        }
    }
    return hidden;
}

std::string ShowEscapes(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < kFirstPlaceholder) {
            shown += c;
            continue;
        }
        const char escaped = kEscapable[byte - kFirstPlaceholder];
        shown += escaped == 'n' ? '\n' : escaped;
    }
    return shown;
}

/// Trims spaces and line breaks, as Moodle trims the parts of an item.
std::string_view TrimAll(std::string_view text)
{
    constexpr std::string_view kSpace {" \t\v\0\n\r", 6};
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

enum class TTextFormat {
    Moodle,
    Html,
    Markdown,
    Plain
};

/// The format a text names in "[html]", "[markdown]", "[moodle]" or "[plain]" at its start,
/// which is then removed; any other text is in fallback.
TTextFormat TakeFormat(std::string_view &text, TTextFormat fallback)
{
    static constexpr std::array<std::pair<std::string_view, TTextFormat>, 4> kNames {{
        {"[html]", TTextFormat::Html},
        {"[markdown]", TTextFormat::Markdown},
        {"[moodle]", TTextFormat::Moodle},
        {"[plain]", TTextFormat::Plain},
    }};
    for (const auto &[name, format] : kNames) {
        if (text.starts_with(name)) {
            text.remove_prefix(name.size());
            return format;
        }
    }
    return fallback;
}

bool IsWordByte(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

/// Markdown without its emphasis marks: a run of one to three "*" or "_" that opens a word
/// (nothing of a word before it, a word after it) or closes one goes; "a*b", "2 * 3" and the
/// "____" of a gap to fill stay.
std::string WithoutEmphasis(std::string_view markdown)
{
    std::string text;
    std::size_t i = 0;
    while (i < markdown.size()) {
        const char c = markdown[i];
        if (c != '*' && c != '_') {
            text += c;
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < markdown.size() && markdown[end] == c)
            ++end;
        const bool wordBefore = i > 0 && IsWordByte(markdown[i - 1]);
        const bool wordAfter = end < markdown.size() && IsWordByte(markdown[end]);
        if (end - i > 3 || wordBefore == wordAfter)
            text += markdown.substr(i, end - i);
        i = end;
    }
    return text;
}

/// What the HTML texts of an item did not keep as written.
struct THtmlNotes
{
    /// The entities of no known name, kept as written: counted, never held.
    TUnknownEntities Unknown;
    /// The references and characters that name no character, left out.
    TLeftOutCharacters LeftOut;
    /// The images the texts show, which a lesson does not.
    TImages Images;
};

/// The text of a part of an item: its format applied, its escapes resolved. What HTML did not
/// keep as written is added to notes.
std::string CleanText(std::string_view text, TTextFormat format, THtmlNotes &notes)
{
    switch (format) {
    // Escapes first: the "\n" Moodle writes between paragraphs is then white space of the HTML.
    case TTextFormat::Html: {
        const std::string html = ShowEscapes(text);
        CountUnknownEntities(html, notes.Unknown);
        notes.LeftOut.Add(LeftOutCharacters(html));
        notes.Images.Add(ImagesOf(html));
        return HtmlText(html);
    }
    // Moodle shows its own format as HTML whose line breaks stay; a text without markup or
    // references shows as it is written.
    case TTextFormat::Moodle: {
        std::string html = ShowEscapes(text);
        if (html.find_first_of("<&") == std::string::npos)
            return html;
        CountUnknownEntities(html, notes.Unknown);
        notes.LeftOut.Add(LeftOutCharacters(html));
        notes.Images.Add(ImagesOf(html));
        return MoodleAutoText(html);
    }
    case TTextFormat::Markdown: return ShowEscapes(WithoutEmphasis(text));
    case TTextFormat::Plain: break;
    }
    return ShowEscapes(text);
}

/// A weight "%50%", "%-33.3%" or "%100%" at the start of an answer, which is then removed.
std::optional<double> TakeWeight(std::string_view &answer)
{
    if (answer.size() < 3 || answer[0] != '%')
        return std::nullopt;
    const std::size_t close = answer.find('%', 1);
    if (close == std::string_view::npos)
        return std::nullopt;
    std::string_view number = answer.substr(1, close - 1);
    bool negative = false;
    while (!number.empty() && number.front() == '-') {
        negative = true;
        number.remove_prefix(1);
    }
    double value = 0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::fixed);
    if (number.empty() || error != std::errc() || end != number.data() + number.size())
        return std::nullopt;
    answer.remove_prefix(close + 1);
    return negative ? -value : value;
}

struct TGiftAnswer
{
    std::string Text;
    double Weight = 0;
};

void ReadChoices(TImportSink &sink, std::int64_t line, const std::string &question, std::string_view block,
                 TTextFormat format, THtmlNotes &notes)
{
    // The texts of the first answers a lesson question can hold; the others are only counted,
    // so that a block of a million answers takes no memory.
    std::vector<TGiftAnswer> answers;
    std::size_t count = 0;
    std::size_t full = 0;
    std::size_t right = 0;
    std::int64_t empty = 0;
    std::int64_t partial = 0;
    bool weights = false;
    std::size_t i = 0;
    while (i < block.size()) {
        const std::size_t next = block.find_first_of("~=", i + 1);
        std::string_view part = block.substr(i, next == std::string_view::npos ? std::string_view::npos : next - i);
        i = next == std::string_view::npos ? block.size() : next;

        TGiftAnswer answer;
        bool marked = false;
        if (part.front() == '=') {
            answer.Weight = 100;
            marked = true;
            part.remove_prefix(1);
        } else if (part.front() == '~') {
            part.remove_prefix(1);
            // "~=answer" is a right answer written as many banks write it: Moodle reads the "~"
            // as an empty answer, which it leaves out without a word.
            if (TrimAll(part).empty() && i < block.size() && block[i] == '=')
                continue;
        } else if (TrimAll(part).empty()) {
            continue; // only space before the first answer
        }
        part = TrimAll(part);
        // After "=" the answer has full credit, as Moodle gives it: a weight there is text.
        if (const std::optional<double> weight = marked ? std::nullopt : TakeWeight(part)) {
            answer.Weight = *weight;
            weights = weights || *weight != 0;
        }
        part = TrimAll(part.substr(0, part.find('#'))); // the feedback goes
        const TTextFormat answerFormat = TakeFormat(part, format);
        answer.Text = std::string(TrimAll(CleanText(part, answerFormat, notes)));
        // An empty answer is no choice: Moodle leaves it out as well, and it is named.
        if (answer.Text.empty()) {
            ++empty;
            continue;
        }
        if (answer.Weight >= 100) {
            ++full;
            right = count;
        } else if (answer.Weight > 0) {
            ++partial;
        }
        ++count;
        if (answers.size() < kSlots)
            answers.push_back(std::move(answer));
    }
    if (empty > 0)
        sink.Problem({TImportIssue::EmptyAnswerDropped, line, empty, {}});

    const auto skip = [&](TImportIssue issue, std::size_t number = 0) {
        sink.Problem({issue, line, static_cast<std::int64_t>(number), {}});
    };
    if (count < 2)
        return skip(TImportIssue::TooFewAnswers, count);
    if (count > kSlots)
        return skip(TImportIssue::TooManyAnswers, count);
    if (full == 0)
        return skip(weights ? TImportIssue::WeightsOnly : TImportIssue::NoRightAnswer);
    if (full > 1)
        return skip(TImportIssue::SeveralRight, full);
    // An answer of partial credit becomes a wrong one: said, as the question stays.
    if (partial > 0)
        sink.Problem({TImportIssue::PartialCredit, line, partial, {}});
    std::vector<std::string> texts;
    for (TGiftAnswer &answer : answers)
        texts.push_back(std::move(answer.Text));
    AddQuestion(sink, line, question, texts, right);
}

/// An item's text after its title "::name::", when it has one.
std::string_view WithoutTitle(std::string_view text)
{
    if (!text.starts_with("::"))
        return text;
    text.remove_prefix(2);
    const std::size_t titleEnd = text.find("::");
    return titleEnd == std::string_view::npos ? text : TrimAll(text.substr(titleEnd + 2));
}

/// One item: the lines between blank lines, without comments and category lines.
void ReadItemParts(TImportSink &sink, std::int64_t line, const std::string &joined, THtmlNotes &notes,
                   const TTrueFalseWords &words)
{
    std::string hidden = HideEscapes(joined);
    std::string_view text = WithoutTitle(TrimAll(hidden));

    const auto skip = [&](TImportIssue issue) { sink.Problem({issue, line, 0, {}}); };
    const std::size_t open = text.find('{');
    const std::size_t close = text.find('}');
    if (open == std::string_view::npos && close == std::string_view::npos)
        return skip(TImportIssue::Description);
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return skip(TImportIssue::BadBraces);
    std::string_view before = text.substr(0, open);
    const std::string_view after = text.substr(close + 1);
    if (after.find_first_of("{}") != std::string_view::npos)
        return skip(TImportIssue::BadBraces);

    std::string_view block = TrimAll(text.substr(open + 1, close - open - 1));
    if (const std::size_t general = block.rfind("####"); general != std::string_view::npos)
        block = TrimAll(block.substr(0, general));

    // The format named at the start of the question holds for its answers too. An answer
    // block inside the sentence leaves a gap to fill.
    const TTextFormat format = TakeFormat(before, TTextFormat::Moodle);
    std::string raw(before);
    if (!TrimAll(after).empty()) {
        raw += "_____";
        raw += after;
    }
    const std::string question = CleanText(raw, format, notes);

    if (block.empty())
        return skip(TImportIssue::Essay);
    if (block.front() == '#')
        return skip(TImportIssue::Numerical);
    if (block.find('~') != std::string_view::npos)
        return ReadChoices(sink, line, question, block, format, notes);
    if (block.find('=') != std::string_view::npos && block.find("->") != std::string_view::npos)
        return skip(TImportIssue::Matching);

    const std::string_view value = TrimAll(block.substr(0, block.find('#')));
    if (const std::optional<bool> isTrue = TrueFalseOf(TQuestionFormat::Gift, value)) {
        AddQuestion(sink, line, question, {std::string(words.TrueAnswer), std::string(words.FalseAnswer)},
                    *isTrue ? 0 : 1);
        return;
    }
    skip(TImportIssue::ShortAnswer);
}

void ReadItem(TImportSink &sink, std::int64_t line, const std::string &joined, const TTrueFalseWords &words)
{
    THtmlNotes notes;
    TItemSink item(sink);
    ReadItemParts(item, line, joined, notes, words);
    // Said of a question that is read; an item skipped is named for that alone.
    if (item.HasQuestion() && notes.Unknown.Count > 0)
        item.Problem({TImportIssue::UnknownEntity, line, notes.Unknown.Count, notes.Unknown.First});
    if (item.HasQuestion() && notes.LeftOut.Count > 0)
        item.Problem({TImportIssue::NoCharacter, line, notes.LeftOut.Count, notes.LeftOut.First});
    if (item.HasQuestion() && notes.Images.Count > 0)
        item.Problem({TImportIssue::Image, line, notes.Images.Count, RepairUtf8(notes.Images.First)});
    item.Flush();
}

/// Gathers the lines of each item, between blank lines and without comments and category
/// lines, and hands the item to read with its first line; an item longer than kMaxItemBytes
/// (a line of it cut, or its lines joined) goes to tooLong with its first line and its bytes,
/// its text never held.
class TGiftItems final
{
public:
    using TRead = std::function<void(std::int64_t, const std::string &)>;
    using TTooLong = std::function<void(std::int64_t, std::int64_t)>;

    TGiftItems(TRead read, TTooLong tooLong) noexcept
        : m_read(std::move(read))
        , m_tooLong(std::move(tooLong))
    {}

    void Line(std::string_view raw, std::int64_t number, std::int64_t length)
    {
        const std::string_view line = Trim(raw);
        // A line cut is never blank: what was cut off is not known.
        const bool cut = length > static_cast<std::int64_t>(raw.size());
        if (line.empty() && !cut)
            return Finish();
        if (line.starts_with("//") || line.starts_with("$CATEGORY:"))
            return;
        // A line cut counts whole: where its text ends is not known.
        const std::int64_t bytes = cut ? length : static_cast<std::int64_t>(line.size());
        if (m_itemLine == 0) {
            m_itemLine = number;
        } else {
            ++m_bytes;
            if (!m_long)
                m_item += '\n';
        }
        m_bytes += bytes;
        if (!m_long && (cut || m_bytes > static_cast<std::int64_t>(kMaxItemBytes))) {
            m_long = true;
            std::string().swap(m_item);
        }
        if (!m_long)
            m_item += line;
    }

    void Finish()
    {
        if (m_itemLine != 0 && m_long)
            m_tooLong(m_itemLine, m_bytes);
        else if (m_itemLine != 0)
            m_read(m_itemLine, m_item);
        Restart();
    }

    void Restart()
    {
        m_item.clear();
        m_itemLine = 0;
        m_bytes = 0;
        m_long = false;
    }

private:
    TRead m_read;
    TTooLong m_tooLong;
    std::string m_item;
    std::int64_t m_itemLine = 0;
    std::int64_t m_bytes = 0; // of the item's lines joined, as far as read
    bool m_long = false;      // longer than kMaxItemBytes: the item is not kept
};

} // namespace

bool ShowsGiftAnswerBlock(const std::string &item)
{
    // The steps of ReadItem up to the answer block, without its texts.
    const std::string hidden = HideEscapes(item);
    std::string_view text = WithoutTitle(TrimAll(hidden));
    const std::size_t open = text.find('{');
    const std::size_t close = text.find('}');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open
        || text.substr(close + 1).find_first_of("{}") != std::string_view::npos)
        return false;
    std::string_view block = TrimAll(text.substr(open + 1, close - open - 1));
    if (const std::size_t general = block.rfind("####"); general != std::string_view::npos)
        block = TrimAll(block.substr(0, general));
    if (block.empty())
        return false;
    if (block.front() == '#' || block.find('~') != std::string_view::npos
        || (block.find('=') != std::string_view::npos && block.find("->") != std::string_view::npos))
        return true;
    const std::string_view value = TrimAll(block.substr(0, block.find('#')));
    return TrueFalseOf(TQuestionFormat::Gift, value).has_value();
}

void ForEachGiftItem(TByteSource &source, const std::function<void(std::int64_t, const std::string &)> &item,
                     const std::function<void(std::string_view)> &line)
{
    // An item too long to read shows nothing.
    TGiftItems items(item, [](std::int64_t, std::int64_t) {});
    ReadImportLines(
        source,
        [&](std::string_view text, std::int64_t number, std::int64_t length) {
            line(text);
            items.Line(text, number, length);
        },
        [&] { items.Restart(); });
    items.Finish();
}

TImportFacts ReadGift(TByteSource &source, TImportSink &sink, const TTrueFalseWords &words, bool windows1251)
{
    TGiftItems items([&](std::int64_t line, const std::string &item) { ReadItem(sink, line, item, words); },
                     [&](std::int64_t line, std::int64_t bytes) {
                         sink.Problem({TImportIssue::ItemTooLong, line, bytes, {}});
                     });
    TImportFacts facts = ReadImportLines(
        source,
        [&](std::string_view line, std::int64_t number, std::int64_t length) { items.Line(line, number, length); },
        [&] {
            items.Restart();
            sink.Restart();
        },
        windows1251);
    items.Finish();
    facts.Format = TQuestionFormat::Gift;
    return facts;
}

TImportResult ReadGift(std::string_view bytes, const TTrueFalseWords &words)
{
    return ReadImport(bytes, TQuestionFormat::Gift, words);
}

} // namespace quenlark
