// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/Kvtml.h"

#include "runtime/ByteSource.h"

#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenlark {

namespace {

// Streams a KVTML document through libxml2's pull reader and turns its entries into word-list
// entries. Bytes go from the source through TKvtmlInput and the ReadInput callback to the reader,
// while lines are counted on the way. The loop in ReadKvtmlEntries follows each element's depth
// and path and aims one string pointer at the field that the next characters belong to. Entries
// are kept until the source is drained, because their languages and kinds may be declared
// elsewhere in the document; only then does EntryOf convert them. ReadKvtmlList and ReadKvtml
// build on that pass and need it finished before they ask for the seed.
struct TReaderFree
{
    void operator()(xmlTextReader *reader) const noexcept { xmlFreeTextReader(reader); }
};

// Null gives an empty view. The view borrows libxml2's memory, so whatever must last is copied
// into a string.
std::string_view View(const xmlChar *text)
{
    return text == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char *>(text));
}

// A missing attribute and an empty one both give an empty string.
std::string Attribute(xmlTextReader *reader, const char *name)
{
    xmlChar *value = xmlTextReaderGetAttribute(reader, reinterpret_cast<const xmlChar *>(name));
    // libxml2 hands over an allocated copy that the caller frees, so the text is copied out before
    // xmlFree.
    std::string text(View(value));
    xmlFree(value);
    return text;
}

// The node's own line is preferred, since the parser may already have read past the node; the
// parser's line is only the fallback.
std::int64_t ElementLine(xmlTextReader *reader)
{
    xmlNode *node = xmlTextReaderCurrentNode(reader);
    return node == nullptr ? xmlTextReaderGetParserLineNumber(reader) : xmlGetLineNo(node);
}

/// A text without the white space at its ends.
std::string Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    // A character that is not blank exists by now, so the length is at least 1: " a b\n" has first
    // 1 and last 3, which keeps 3 bytes.
    return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

/// The first error libxml2 reports, with its line.
struct TXmlFault
{
    bool Seen = false;
    std::int64_t Line = 0;
    std::string Message;
};

// libxml2 calls this for each report. Warnings are passed over, and so are errors after the first,
// which are often only its consequences.
void KeepFirstError(void *fault, xmlErrorPtr error)
{
    auto *first = static_cast<TXmlFault *>(fault);
    if (first->Seen || error == nullptr || error->level < XML_ERR_ERROR)
        return;
    first->Seen = true;
    first->Line = error->line;
    first->Message = Trimmed(error->message == nullptr ? std::string_view() : std::string_view(error->message));
}

/// The file as libxml2 takes it from the source, its lines counted and its start kept as they pass.
struct TKvtmlInput
{
    explicit TKvtmlInput(TByteSource &source) noexcept
        : Source(source)
    {}

    // Replaces Rest with the source's next piece; an empty piece means the end. Counting is done
    // here for the whole piece, so the totals do not depend on how much of it libxml2 consumes.
    bool Take()
    {
        Rest = Source.Next();
        if (Rest.empty())
            return false;
        if (Head.size() < kKvtmlPrefix)
            Head += Rest.substr(0, kKvtmlPrefix - Head.size());
        for (std::size_t k = 0; k < Rest.size(); ++k) {
            const char c = Rest[k];
            // A CR ends a line unless an LF follows it, perhaps in the next piece.
            if (c == '\n' && !CrPending)
                ++Lines;
            CrPending = c == '\r';
            if (CrPending)
                ++Lines;
        }
        Last = Rest.back();
        return true;
    }

    // Reads on to the end without parsing, so that the line count covers the file even when the
    // XML was left early.
    void Drain()
    {
        while (Take()) {}
        Rest = {};
    }

    // A last line without a line end counts too: "a\nb" and "a\nb\n" both give 2. An empty file
    // gives 0, as Last is never set.
    std::int64_t LineCount() const noexcept { return Lines + (Last && *Last != '\n' && *Last != '\r' ? 1 : 0); }

    TByteSource &Source;
    // What is left of the current piece. It is a view, so it relies on the source keeping the
    // piece until the next one is asked for.
    std::string_view Rest;
    std::string Head;
    std::int64_t Lines = 0;
    bool CrPending = false;
    std::optional<char> Last;
    bool Ended = false;
    // An exception must not pass through libxml2's C code, so ReadInput parks it here and
    // ReadKvtmlEntries throws it again after the loop.
    std::exception_ptr Failure;
};

// The read callback of libxml2: a positive result is the number of bytes copied, 0 the end, -1 a
// failure. A piece larger than the buffer is spread over several calls: 10000 bytes with a length
// of 4000 go as 4000, 4000 and 2000.
int ReadInput(void *context, char *buffer, int length)
{
    auto *input = static_cast<TKvtmlInput *>(context);
    try {
        if (input->Rest.empty() && (input->Ended || !input->Take())) {
            input->Ended = true;
            return 0;
        }
        // The length is signed; raising a negative one to 0 keeps it from becoming a huge unsigned
        // size.
        const std::size_t count = std::min(input->Rest.size(), static_cast<std::size_t>(std::max(length, 0)));
        std::memcpy(buffer, input->Rest.data(), count);
        input->Rest.remove_prefix(count);
        return static_cast<int>(count);
    } catch (...) {
        input->Failure = std::current_exception();
        return -1;
    }
}

struct TTranslation
{
    std::string Id;
    std::string Text;
    std::string Comment;
    std::vector<std::string> Choices;
};

/// What the reader gathered of one entry ("entry" of KVTML 2, "e" of KVTML 1).
struct TEntry
{
    std::string Id;
    std::int64_t Line = 0;
    std::string Inactive;
    std::string Kind;
    std::vector<TTranslation> Translations;
    /// KVTML 1: a "t" was read; a later one is another language, never asked.
    bool Translated = false;
};

/// Where a text of the file goes.
enum class TTarget {
    // The reading loop only tells None from the rest; the string that receives the characters is
    // chosen by the pointer set along with the target.
    None,
    Inactive,
    Text,
    Comment,
    Choice,
    KindName,
};

// One text may arrive in several nodes, so each is added to what is there. With 65530 bytes held,
// only 6 more go in.
void Append(std::string &to, std::string_view text)
{
    if (to.size() < kMaxKvtmlText)
        to += text.substr(0, kMaxKvtmlText - to.size());
}

// The first translation with the id wins when an id is repeated. The pointer is good only as long
// as the entry's translations stay unchanged.
const TTranslation *FindTranslation(const TEntry &entry, const std::string &id)
{
    for (const TTranslation &translation : entry.Translations) {
        if (translation.Id == id)
            return &translation;
    }
    return nullptr;
}

/// The word-list entry an entry of the file is, or nothing (and a problem) when it has none.
std::optional<TWordEntry> EntryOf(const TEntry &entry, const std::vector<std::string> &identifiers, bool oneLanguage,
                                  TImportSink &sink)
{
    // The caller guarantees one identifier when oneLanguage is set and at least two otherwise, so
    // the accesses below need no check.
    TWordEntry word;
    word.Line = entry.Line;
    word.Kind = entry.Kind;
    const TTranslation *answer = nullptr;
    if (oneLanguage) {
        answer = FindTranslation(entry, identifiers.front());
        const std::string text = answer == nullptr ? std::string() : Trimmed(answer->Text);
        const std::string comment = answer == nullptr ? std::string() : Trimmed(answer->Comment);
        if (comment.empty()) {
            // Without a comment there is nothing to ask: an entry that still has a text is
            // reported as NoComment with that text, one with neither as EmptyEntry.
            sink.Problem({text.empty() ? TImportIssue::EmptyEntry : TImportIssue::NoComment, entry.Line, 0, text});
            return std::nullopt;
        }
        word.Prompt = comment;
        word.Answer = text;
    } else {
        const TTranslation *prompt = FindTranslation(entry, identifiers[0]);
        answer = FindTranslation(entry, identifiers[1]);
        word.Prompt = prompt == nullptr ? std::string() : Trimmed(prompt->Text);
        word.Answer = answer == nullptr ? std::string() : Trimmed(answer->Text);
    }
    if (word.Prompt.empty() || word.Answer.empty()) {
        // The side that is present is passed along, so that the entry can be recognised. A
        // one-language entry with a comment but no text ends here too.
        sink.Problem({TImportIssue::EmptyEntry, entry.Line, 0, word.Prompt.empty() ? word.Answer : word.Prompt});
        return std::nullopt;
    }
    // Only an entry with a non-empty answer comes this far. Choices that are blank after trimming
    // are dropped, the others keep their order.
    if (answer != nullptr) {
        for (const std::string &choice : answer->Choices) {
            if (std::string text = Trimmed(choice); !text.empty())
                word.Choices.push_back(std::move(text));
        }
    }
    return word;
}

} // namespace

bool LooksLikeKvtml(std::string_view prefix) noexcept
{
    prefix = prefix.substr(0, kKvtmlPrefix);
    if (prefix.starts_with("\xEF\xBB\xBF"))
        prefix.remove_prefix(3);
    const std::size_t first = prefix.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || prefix[first] != '<')
        return false;
    // The element is searched for rather than expected at the front, since an XML declaration, a
    // document type or comments may precede it.
    const std::size_t root = prefix.find("<kvtml");
    // "<kvtml" is 6 bytes long, so root + 6 is the byte after the name. A prefix that ends right
    // there is refused, because the name could go on.
    if (root == std::string_view::npos || root + 6 >= prefix.size())
        return false;
    const char after = prefix[root + 6];
    return after == '>' || after == ' ' || after == '\t' || after == '\r' || after == '\n' || after == '/';
}

TImportFacts ReadKvtmlEntries(TByteSource &source, const std::function<void(TWordEntry &&)> &entry, TImportSink &sink)
{
    TImportFacts facts;
    facts.Format = TQuestionFormat::Kvtml;
    TKvtmlInput input(source);
    // Draining comes first: both the end of the source and the line count depend on every piece
    // having been taken.
    const auto finishFacts = [&] {
        input.Drain();
        source.Finish();
        const TImportText head = DecodeImportText(input.Head);
        facts.ByteOrderMark = head.ByteOrderMark;
        facts.Utf16 = head.Utf16;
        facts.LineEnds = head.LineEnds;
        facts.LineCount = input.LineCount();
    };
    // The first piece is taken before libxml2 is involved, so an empty file returns its facts
    // without an XML error. Otherwise the piece waits in Rest for ReadInput.
    if (!input.Take()) {
        finishFacts();
        return facts;
    }

    // Declared before the reader, like input, because the reader holds the addresses of both and
    // must be freed first.
    TXmlFault fault;
    // No network, no entity expanded, no limit of libxml2 lifted (a text node, the depth).
    const std::unique_ptr<xmlTextReader, TReaderFree> reader(
        xmlReaderForIO(ReadInput, nullptr, &input, nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_BIG_LINES));
    if (!reader)
        throw std::bad_alloc();
    xmlTextReaderSetStructuredErrorHandler(reader.get(), KeepFirstError, &fault);

    std::vector<std::string> identifiers;
    std::vector<TEntry> entries;
    // Holds positions in entries rather than pointers, which would dangle when the vector grows.
    std::map<std::string, std::size_t> byId;
    std::map<std::string, std::string> kinds;
    std::string kind;
    std::vector<std::string> path;
    std::optional<TEntry> current;
    std::int64_t inactive = 0;
    std::int64_t firstInactive = 0;
    std::int64_t unknownEntities = 0;
    std::int64_t firstUnknownLine = 0;
    std::string firstUnknown;
    bool version1 = false;
    bool stop = false;
    TTarget target = TTarget::None;
    // Points into current or kind, and is followed only while target is not None: a new
    // translation or the end of the entry may move the string away.
    std::string *text = nullptr;

    const auto finishEntry = [&] {
        if (current->Inactive.empty() ? false : Trimmed(current->Inactive) == "true") {
            if (inactive++ == 0)
                firstInactive = current->Line;
        } else {
            // The size before the push is the position the entry is about to take. For a repeated
            // id emplace keeps the first entry.
            if (!current->Id.empty())
                byId.emplace(current->Id, entries.size());
            entries.push_back(std::move(*current));
        }
        current.reset();
    };

    int status = 0;
    // A read gives 1 for a node, 0 at the end and a negative number on failure. Testing stop first
    // leaves status at 1 after a foreign root, so that alone is not reported as broken XML.
    while (!stop && (status = xmlTextReaderRead(reader.get())) == 1) {
        const int type = xmlTextReaderNodeType(reader.get());
        const auto depth = static_cast<std::size_t>(xmlTextReaderDepth(reader.get()));
        if (type == XML_READER_TYPE_ELEMENT) {
            // An element's depth is the number of its ancestors, so this cuts the path back to
            // them. After kvtml/entries/entry/translation, a new entry at depth 2 keeps
            // kvtml/entries and is added to it.
            path.resize(depth);
            path.emplace_back(View(xmlTextReaderConstLocalName(reader.get())));
            const bool empty = xmlTextReaderIsEmptyElement(reader.get()) == 1;
            target = TTarget::None;
            const std::string &name = path.back();
            if (depth == 0) {
                if (name != "kvtml") {
                    sink.Problem({TImportIssue::NotKvtml, ElementLine(reader.get()), 0, name});
                    stop = true;
                    continue;
                }
                // Without a version attribute the file is read as KVTML 2 until an "e" shows
                // otherwise.
                version1 = Attribute(reader.get(), "version").starts_with('1');
            } else if (depth == 2 && path[1] == "identifiers" && name == "identifier") {
                identifiers.push_back(Attribute(reader.get(), "id"));
            } else if (depth == 2 && path[1] == "entries" && name == "entry") {
                current.emplace();
                current->Id = Attribute(reader.get(), "id");
                current->Line = ElementLine(reader.get());
            } else if (depth == 1 && name == "e") {
                // KVTML 1: "o" is the original, "t" its translation; the attribute "t" names the kind.
                version1 = true;
                current.emplace();
                current->Line = ElementLine(reader.get());
                current->Kind = Attribute(reader.get(), "t");
                // Both sides exist from the start, under the ids "0" and "1" that are also the
                // default identifiers, so KVTML 1 goes through the same conversion later.
                current->Translations.resize(2);
                current->Translations[0].Id = "0";
                current->Translations[1].Id = "1";
            } else if (current && version1 && depth == 2 && (name == "o" || name == "t")) {
                // Only the first translation is asked.
                if (name == "o" || !current->Translated) {
                    current->Translated = current->Translated || name == "t";
                    target = TTarget::Text;
                    text = &current->Translations[name == "o" ? 0 : 1].Text;
                }
            } else if (current && depth == 3 && name == "inactive") {
                target = TTarget::Inactive;
                text = &current->Inactive;
            } else if (current && depth == 3 && name == "translation") {
                current->Translations.emplace_back().Id = Attribute(reader.get(), "id");
            } else if (current && depth == 4 && path[3] == "translation" && !current->Translations.empty()) {
                if (name == "text") {
                    target = TTarget::Text;
                    text = &current->Translations.back().Text;
                } else if (name == "comment") {
                    target = TTarget::Comment;
                    text = &current->Translations.back().Comment;
                }
            } else if (current && depth == 5 && path[4] == "multiplechoice" && name == "choice"
                       && !current->Translations.empty()) {
                target = TTarget::Choice;
                text = &current->Translations.back().Choices.emplace_back();
            } else if (depth == 3 && path[1] == "wordtypes" && path[2] == "container" && name == "name") {
                // Only the name of an outermost container matches this depth. Entries in nested
                // containers therefore get the outer container's name as their kind.
                target = TTarget::KindName;
                kind.clear();
                text = &kind;
            } else if (depth >= 3 && path[1] == "wordtypes" && name == "entry" && !kind.empty()) {
                kinds.emplace(Attribute(reader.get(), "id"), kind);
            }
            // An element written as <entry/> has no end node of its own, so it falls through to
            // the end handling below.
            if (!empty)
                continue;
        }
        if (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA || type == XML_READER_TYPE_WHITESPACE
            || type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE) {
            if (target != TTarget::None)
                Append(*text, View(xmlTextReaderConstValue(reader.get())));
            continue;
        }
        if (type == XML_READER_TYPE_ENTITY_REFERENCE) {
            // An entity of the document type is never expanded: its reference stays as written.
            const std::string name(View(xmlTextReaderConstLocalName(reader.get())));
            if (target != TTarget::None)
                Append(*text, "&" + name + ";");
            // References are counted wherever they stand, even in texts that are not kept; only
            // the first one's name and line are remembered.
            if (unknownEntities++ == 0) {
                firstUnknown = name;
                firstUnknownLine = ElementLine(reader.get());
            }
            continue;
        }
        if (type == XML_READER_TYPE_END_ELEMENT || type == XML_READER_TYPE_ELEMENT) {
            target = TTarget::None;
            // An entry closes at depth 2 in KVTML 2, under "entries", and at depth 1 in KVTML 1,
            // right under the root.
            if (current && ((depth == 2 && !version1) || (depth == 1 && version1)))
                finishEntry();
            // Forgetting the name here keeps a following container without one from passing on its
            // predecessor's. The path is cut only at start elements, so path[1] can still be read.
            if (depth == 2 && path.size() > 2 && path[1] == "wordtypes")
                kind.clear();
        }
    }
    // Comes before the draining below, which would otherwise go on asking a source that has
    // failed, and before the failure could be reported as an XML error.
    if (input.Failure)
        std::rethrow_exception(input.Failure);
    const std::int64_t parserLine = xmlTextReaderGetParserLineNumber(reader.get());
    finishFacts();

    // A list of one language asks by the comments.
    if (identifiers.empty())
        identifiers = {"0", "1"};
    // With more than two identifiers only the first two are used. A file that names none counts as
    // having two languages.
    const bool oneLanguage = identifiers.size() == 1;
    // Kinds are joined now because the word types may stand before or after the entries. A kind
    // that the entry brought along is kept, and ids of inactive entries find nothing.
    for (const auto &[id, name] : kinds) {
        if (const auto found = byId.find(id); found != byId.end() && entries[found->second].Kind.empty())
            entries[found->second].Kind = name;
    }
    // What is said of the list comes in the order of its lines.
    TImportResult said;
    // Problems are held back in said, since the summaries below carry earlier lines than many
    // entries may have.
    TImportCollector collector(said);
    for (const TEntry &read : entries) {
        if (std::optional<TWordEntry> word = EntryOf(read, identifiers, oneLanguage, collector))
            entry(std::move(*word));
    }
    if (inactive > 0)
        collector.Problem({TImportIssue::InactiveEntries, firstInactive, inactive, {}});
    if (unknownEntities > 0)
        collector.Problem({TImportIssue::UnknownEntity, firstUnknownLine, unknownEntities, firstUnknown});
    // Entries completed before the fault have already been handed on; one still open at that point
    // was never added.
    if (status < 0 || fault.Seen) {
        const std::int64_t line = fault.Seen && fault.Line > 0 ? fault.Line : parserLine;
        collector.Problem({TImportIssue::XmlError,
                           std::clamp<std::int64_t>(line, 1, std::max<std::int64_t>(facts.LineCount, 1)), 0,
                           fault.Seen ? fault.Message : "unreadable XML"});
    }
    // Stable, so that problems on the same line stay in the order they were found.
    std::stable_sort(said.Problems.begin(), said.Problems.end(),
                     [](const TImportProblem &a, const TImportProblem &b) { return a.Line < b.Line; });
    for (TImportProblem &problem : said.Problems)
        sink.Problem(std::move(problem));
    return facts;
}

TWordList ReadKvtmlList(TByteSource &source, TImportSink &sink)
{
    TWordList list;
    TSeedingSource seeding(source);
    list.Facts = ReadKvtmlEntries(
        seeding, [&](TWordEntry &&entry) { list.Entries.push_back(std::move(entry)); }, sink);
    // Asked for only after the source was drained through seeding, so even a file whose XML breaks
    // off early has passed through it whole.
    list.Seed = seeding.Seed();
    return list;
}

// Problems of the reading reach sink before any question does, because the questions wait for the
// complete list and its seed.
TImportFacts ReadKvtml(TByteSource &source, TImportSink &sink, const TWordListOptions &options)
{
    const TWordList list = ReadKvtmlList(source, sink);
    AddWordQuestions(sink, list.Entries, options, list.Seed);
    return list.Facts;
}

} // namespace quenlark
