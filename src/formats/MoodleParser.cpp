// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/MoodleParser.h"

#include "formats/MoodleQuestion.h"
#include "formats/MoodleXmlLimits.h"

#include <libxml/SAX2.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

namespace quenlark::moodle {

namespace {

std::string_view View(const xmlChar *text)
{
    return text == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char *>(text));
}

/// Where the reader is inside a question: the texts it collects.
enum class TTextTarget {
    None,
    Question,
    Answer,
    Single,
    Image,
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

} // namespace

/// What a parser holds, in the order it is made: the reading, the error handlers that go to it,
/// the parser (freed before the handlers are put back).
struct TMoodleParser::TState
{
    TState(TImportSink &sink, const TTrueFalseWords &words, bool utf16)
        : Reader(sink, words)
        , Errors(Reader)
        , Parser(NewParser(Reader, utf16))
    {}

    TSaxReader Reader;
    TErrorHandlerScope Errors;
    std::unique_ptr<xmlParserCtxt, TParserFree> Parser;
};

TMoodleParser::TMoodleParser(TImportSink &sink, const TTrueFalseWords &words, bool utf16)
    : m_state(std::make_unique<TState>(sink, words, utf16))
{}

TMoodleParser::~TMoodleParser() = default;

void TMoodleParser::Push(const std::string &bytes, bool last)
{
    xmlParseChunk(m_state->Parser.get(), bytes.data(), static_cast<int>(bytes.size()), last ? 1 : 0);
    if (m_state->Reader.Failure)
        std::rethrow_exception(m_state->Reader.Failure);
}

bool TMoodleParser::Stopped() const noexcept
{
    return m_state->Parser->disableSAX != 0 || m_state->Parser->instate == XML_PARSER_EOF;
}

const std::optional<std::string> &TMoodleParser::ForeignRoot() const noexcept
{
    return m_state->Reader.ForeignRoot;
}

TXmlFault &TMoodleParser::Fault() noexcept
{
    return m_state->Reader.Fault;
}

std::int64_t TMoodleParser::Line() const noexcept
{
    return m_state->Reader.Line();
}

std::optional<std::int64_t> TMoodleParser::OpenQuestionLine() const noexcept
{
    if (!m_state->Reader.Question)
        return std::nullopt;
    return m_state->Reader.Question->Line;
}

} // namespace quenlark::moodle
