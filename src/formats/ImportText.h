// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "content/Encoding.h"
#include "formats/LessonFile.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark {

class TByteSource;

/// The files the trainer reads questions from.
enum class TQuestionFormat {
    Lesson,
    Gift,
    Aiken,
    MoodleXml,
    Csv,         ///< a word list: CSV or TSV, Anki's text export, Quizlet's export
    Kvtml,       ///< a word list of KDE's KWordQuiz and Parley: KVTML 2, or the older KVTML 1
    AnkiPackage, ///< a deck or collection of Anki (.apkg, .colpkg): a zip holding its SQLite collection
};

/// What happened to an item of a GIFT, Aiken or Moodle XML file on its way into a lesson. Every
/// kind that IsSkipped names means the item did not become a question; the others name a text
/// the question changed on its way, or a line that was passed over.
enum class TImportIssue {
    Description,        ///< text without an answer block
    Essay,              ///< an empty answer block
    ShortAnswer,        ///< answers that are all right, typed in by the learner
    Numerical,          ///< "{#...}"
    Matching,           ///< "=a -> b" pairs
    BadBraces,          ///< "{" without "}", "}" before "{", or a second block
    TooFewAnswers,      ///< Count answers, fewer than two
    TooManyAnswers,     ///< Count answers, more than five
    NoRightAnswer,      ///< no answer marked "=" (GIFT)
    WeightsOnly,        ///< weighted answers, none of them with full credit
    SeveralRight,       ///< Count answers with full credit
    EmptyQuestion,      ///< no question text
    EmptyAnswer,        ///< an answer without text
    WrongAnswerAt,      ///< a wrong answer that starts with "@", which marks the right one in a lesson
    AnswerIsBlankMark,  ///< an answer that is exactly "#", an empty slot in a lesson
    NotStarted,         ///< Aiken: an option or ANSWER line outside a question
    NotFinished,        ///< Aiken: a question line while the previous question had no ANSWER line
    UnknownLetter,      ///< Aiken: the ANSWER letter (Detail) names no option; Count options
    EndsUnfinished,     ///< Aiken: the file ends before the question's ANSWER line
    TextCut,            ///< a text of Count bytes (in the lesson's encoding) keeps its first 200; the question stays
    OtherType,          ///< Moodle XML: a question of the type named in Detail
    MultipleSelect,     ///< Moodle XML: a multichoice question that takes several answers
    EmptyAnswerDropped, ///< an answer without text was left out, as Moodle leaves it out; the question stays
    PartialCredit,      ///< Moodle XML: an answer of partial credit is a wrong answer in the lesson
    XmlError,           ///< Moodle XML: the file is not well-formed XML from here on (Detail: libxml2's words)
    AnswerBreakToSpace, ///< an answer's line breaks became spaces, as an answer is one line
    UnknownEntity,      ///< HTML: Count entities of no known name, the first Detail, stay as written
    SlashBreaks,        ///< a lesson file written of the question: Count "/" become line breaks
    NoCharacter,    ///< HTML: Count references or characters that name no character a text holds, the first Detail, go
    ControlToSpace, ///< Count control characters (but for a question's line break) became spaces
    ItemTooLong,    ///< an item of Count bytes of UTF-8, more than kMaxItemBytes: skipped, never held whole

    // What the Moodle XML reader refuses or leaves out.
    /// an element with more than Count attributes: the file is read no further
    XmlTooManyAttributes,
    /// a tag or the document type declaration of more than Count bytes: the file is read no further
    XmlMarkupTooLong,
    /// the question does not end before the fault or refusal on line Count
    XmlQuestionCut,
    /// Count references to entities of the document type, the first Detail, are left out
    DtdEntity,
    /// a text of more than Count bytes is read to its first Count bytes
    XmlTextCut,
    /// an HTML element of a text has more than Count attributes
    HtmlTooManyAttributes,

    // What the word lists name.
    NoWrongAnswer, ///< word list: the list holds no wrong answer for the entry (Detail: its right answer)
    BlankRow,      ///< word list: a row without text, passed over
    ShortRow,      ///< word list: a row of one cell, no answer
    LongRow,       ///< word list: a row of Count cells; those past the sixth are left out, the row stays
    UnclosedQuote, ///< word list: a quoted cell that the file ends inside, left out

    // What the KVTML and Anki package readers name.
    InactiveEntries, ///< KVTML: Count entries marked inactive, the first on this line, left out
    NoComment,       ///< KVTML: an entry of a one-language list without a comment to ask by (Detail: its text)
    EmptyEntry,      ///< KVTML, Anki: an entry or note without a prompt or an answer (Detail: the side it has)
    NotKvtml,        ///< KVTML: the document's root is the element Detail, no "kvtml"
    ClozeNote,       ///< Anki: a cloze note (Detail: its note type), no prompt and answer
    OneFieldNote,    ///< Anki: a note of the note type Detail with fewer than two fields
    UnknownNoteType, ///< Anki: a note whose note type the collection does not hold
    MediaLeftOut,    ///< Anki: Count sounds and images, the first Detail, left out of the note; it stays
    /// the question shows Count images (an HTML "<img>", Moodle XML's "<image>" or
    /// "<image_base64>"), the first named Detail (its file name, or empty): a lesson shows none;
    /// the question stays
    Image,
};

/// The most bytes of text (UTF-8) one item of a GIFT or Aiken file may hold, and one line of it:
/// more than any question of a real bank (a lesson keeps 200 bytes of a text anyway), little
/// enough that reading one never takes much memory, even as HTML, of which libxml2's tree takes
/// up to 90 bytes a byte. A longer item is named (ItemTooLong) and skipped without being held;
/// the reading goes on with the next item.
inline constexpr std::size_t kMaxItemBytes = std::size_t {256} << 10;

struct TImportProblem
{
    TImportIssue Issue;
    /// The line of the file, counted from 1.
    std::int64_t Line;
    std::int64_t Count = 0;
    std::string Detail;

    friend bool operator==(const TImportProblem &, const TImportProblem &) = default;
};

/// The kinds of line end a file of questions showed.
struct TImportLineEnds
{
    bool CrLf = false;
    bool Cr = false;
    bool Lf = false;

    friend bool operator==(const TImportLineEnds &, const TImportLineEnds &) = default;
};

/// Whether the item with this issue was left out of the lesson.
bool IsSkipped(TImportIssue issue) noexcept;

/// What the reader made of a GIFT or Aiken file.
struct TImportResult
{
    TQuestionFormat Format = TQuestionFormat::Gift;
    /// The questions in lesson notation, texts in UTF-8, but for a line break of a question,
    /// which is "\n" (a "/" is a slash), and a text's length, which has no limit but the item's
    /// (kMaxItemBytes in GIFT and Aiken; a lesson file cuts it, see NewLessonFile).
    std::vector<TLessonQuestion> Questions;
    /// The line of the file each question starts on, counted from 1.
    std::vector<std::int64_t> QuestionLines;
    /// Items that did not become a question and texts that were cut, in the order of the file.
    std::vector<TImportProblem> Problems;
    /// The encoding the file was read in.
    TextEncoding Encoding = TextEncoding::Utf8;
    bool ByteOrderMark = false;
    /// The file was UTF-16 (with its byte order mark), read as UTF-8.
    bool Utf16 = false;
    TImportLineEnds LineEnds;
    /// Lines of the file.
    std::int64_t LineCount = 0;
    /// The encoding a Moodle XML declaration names when it is none of those above (ISO-8859-1,
    /// KOI8-R), as written there; empty otherwise.
    std::string DeclaredEncoding;
};

/// The two answers an imported true/false question gets, in UTF-8. They are lesson content in the
/// learners' language, which the program names: the readers only put them in place.
struct TTrueFalseWords
{
    std::string_view TrueAnswer;
    std::string_view FalseAnswer;
};

/// Takes what a reader makes of a file as it reads it, item by item, so that nothing of the file
/// need be kept that the taker does not keep.
class TImportSink
{
public:
    virtual ~TImportSink() = default;
    /// A question in lesson notation, texts in UTF-8 (see TImportResult::Questions), starting on
    /// line of the file.
    virtual void Question(TLessonQuestion &&question, std::int64_t line) = 0;
    /// An item that did not become a question, or a text that changed, in the order of the file.
    virtual void Problem(TImportProblem &&problem) = 0;
    /// Forget everything taken so far: the file is read again from its start.
    virtual void Restart() = 0;
};

/// What a reading found out about the whole file.
struct TImportFacts
{
    TQuestionFormat Format = TQuestionFormat::Gift;
    TextEncoding Encoding = TextEncoding::Utf8;
    bool ByteOrderMark = false;
    bool Utf16 = false;
    TImportLineEnds LineEnds;
    std::int64_t LineCount = 0;
    /// See TImportResult::DeclaredEncoding.
    std::string DeclaredEncoding;
};

/// A sink that keeps every question and problem in a result.
class TImportCollector final : public TImportSink
{
public:
    explicit TImportCollector(TImportResult &result) noexcept
        : m_result(result)
    {}
    void Question(TLessonQuestion &&question, std::int64_t line) override;
    void Problem(TImportProblem &&problem) override;
    void Restart() override;

private:
    TImportResult &m_result;
};

/// Holds what a reader makes of one item and hands it on in the order of the file's lines: the
/// problems named at lines up to the question's, then the question, then the rest (those of its
/// answers' lines), so that what is said of the question when it is written comes in its place.
class TItemSink final : public TImportSink
{
public:
    explicit TItemSink(TImportSink &next) noexcept
        : m_next(next)
    {}
    void Question(TLessonQuestion &&question, std::int64_t line) override;
    void Problem(TImportProblem &&problem) override;
    /// An item is read whole or not at all: a reading that starts again starts between items.
    void Restart() override;
    bool HasQuestion() const noexcept { return m_line != 0; }
    /// Hands everything held to the next sink and forgets it.
    void Flush();

private:
    TImportSink &m_next;
    TLessonQuestion m_question;
    std::int64_t m_line = 0;
    std::vector<TImportProblem> m_problems;
};

/// Copies what a reading found out about the file into result.
void SetFacts(TImportResult &result, const TImportFacts &facts) noexcept;

/// Hands a GIFT or Aiken file's text to line as UTF-8, line by line, as it comes from source: a
/// line ends at CR LF, CR or LF, and is given without its end, with its number counted from 1
/// and its length in bytes. A line longer than kMaxItemBytes is given cut to its first
/// kMaxItemBytes bytes (and its whole length), so that no line is ever held whole.
/// The bytes are decoded as DecodeImportText decodes them. restart is called when a file that
/// looked like UTF-8 turns out not to be after lines were handed on: it is then read again from
/// its start as Windows-1251 (windows1251 says so from the start: an earlier reading found it).
/// The source's Finish comes last.
/// @return the facts of the text (its Format is left as it is).
/// @throws what the source throws.
using TImportLineHandler = std::function<void(std::string_view text, std::int64_t number, std::int64_t length)>;
TImportFacts ReadImportLines(TByteSource &source, const TImportLineHandler &line, const std::function<void()> &restart,
                             bool windows1251 = false);

/// The text of a GIFT or Aiken file as UTF-8, split into lines, with what the file showed.
struct TImportText
{
    std::string Utf8;
    /// Views into Utf8: the lines without their ends. A line ends at CR LF, CR or LF.
    std::vector<std::string_view> Lines;
    TextEncoding Encoding = TextEncoding::Utf8;
    bool ByteOrderMark = false;
    /// The file was UTF-16 (with its byte order mark), read as UTF-8.
    bool Utf16 = false;
    TImportLineEnds LineEnds;
};

/// Reads file bytes: a UTF-16 byte order mark (either byte order) means UTF-16, whose unpaired
/// surrogates and odd last byte become U+FFFD; a UTF-8 byte order mark or valid UTF-8 means UTF-8 (a byte sequence that
/// is not UTF-8 after a byte order mark becomes U+FFFD), anything else is Windows-1251.
TImportText DecodeImportText(std::string_view bytes);

/// UTF-8 text in which every byte sequence that is not UTF-8 became U+FFFD.
std::string RepairUtf8(std::string_view text);

/// Text without the spaces, tabs, NULs and vertical tabs at its ends.
std::string_view Trim(std::string_view text) noexcept;

/// Turns the questions and problems of a reader into a result: fills in the file's encoding
/// and line ends.
TImportResult MakeResult(TQuestionFormat format, const TImportText &text);

/// Checks an item that has a question text, its answers and the index of the right one, and
/// hands it to sink as a lesson question: line breaks in the question stay "\n", in an
/// answer they become a space (reported); control characters become spaces (reported). Items that a lesson
/// cannot hold are reported and skipped.
/// @param line the item's first line in the file
void AddQuestion(TImportSink &sink, std::int64_t line, std::string_view question,
                 const std::vector<std::string> &answers, std::size_t right);
/// The same of answers that are views.
void AddQuestion(TImportSink &sink, std::int64_t line, std::string_view question,
                 std::span<const std::string_view> answers, std::size_t right);

/// The changes that writing an import's questions into a lesson file made (NewLessonFile), named
/// among its problems at the lines of their questions (questionLines, see
/// TImportResult::QuestionLines); the problems stay in the order of the file.
void AddLessonChanges(std::vector<TImportProblem> &problems, std::span<const std::int64_t> questionLines,
                      std::span<const TLessonChange> changes);

} // namespace quenlark
