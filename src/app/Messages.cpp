// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Messages.h"

#include "content/LessonFormat.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quenlark {

namespace {

/// A mark of the lesson format in quotes: "@", "#".
std::string Quoted(std::string_view mark)
{
    // The view is copied into a std::string because a string_view cannot be joined to a literal
    // with +. It needs no terminating null, so callers may pass a view of a single char.
    return "\"" + std::string(mark) + "\"";
}

/// What is left of a text cut to the bytes a lesson line keeps.
std::string FirstKept()
{
    // The number comes from kMaxTextLength, so the lesson, import and export texts that end with
    // this phrase follow the constant together.
    return "only the first " + std::to_string(kMaxTextLength) + " are kept";
}

// Both report headers name the encoding through this. The byte order mark counts only when the
// encoding is not Windows-1251, where the flag is ignored.
std::string EncodingName(TextEncoding encoding, bool byteOrderMark)
{
    if (encoding == TextEncoding::Windows1251)
        return "Windows-1251";
    return byteOrderMark ? "UTF-8 with byte order mark" : "UTF-8";
}

/// What a system error number says of a file that was to be written.
std::string WriteCauseText(int err)
{
    // Zero does not mean success here. It stands for a refusal made without a system error, so it
    // has words of its own. ErrorText and OutFailureText both pass their numbers through this
    // switch, which keeps the causes worded alike.
    switch (err) {
    case 0: return "it is not a regular file, nor a link to one";
    case ENOENT: return "its folder or a link's target does not exist";
    case ENOTDIR: return "a part of its path is not a folder";
    case EACCES:
    case EPERM: return "permission denied";
    case EROFS: return "the file system is read-only";
    case EISDIR: return "it is a folder";
    case ENOSPC: return "the disk is full";
#ifdef EDQUOT
    // Not every platform defines EDQUOT, hence the guard. Where it is missing, such a number falls
    // to the default text.
    case EDQUOT: return "the disk quota is used up";
#endif
    case EFBIG: return "the file would pass the file size limit";
    case ELOOP: return "too many levels of symbolic links";
    case ENAMETOOLONG: return "the name is too long";
    case EMFILE:
    case ENFILE: return "too many open files";
    case EIO: return "input/output error";
    // The number stays in the text so that an unlisted cause can still be looked up: 200 gives
    // "system error 200".
    default: return "system error " + std::to_string(err);
    }
}

// The switch has no default, so a compiler that checks enumeration switches can point out an
// enumerator added without words here.
const char *LineEndName(TLineEndStyle style)
{
    switch (style) {
    case TLineEndStyle::None: return "no line ends";
    case TLineEndStyle::CrLf: return "CR LF line ends";
    case TLineEndStyle::Cr: return "CR line ends";
    case TLineEndStyle::Lf: return "LF line ends";
    case TLineEndStyle::Mixed: return "CR LF and CR line ends";
    }
    // Reached only by a value that is none of the enumerators above; the header then shows nothing
    // between its commas.
    return "";
}

/// What becomes of the slashes of a question written to a lesson file.
std::string SlashesText(std::int64_t count)
{
    // Only exactly 1 takes the singular. A count of 3 gives: 3 "/" in the question become line
    // breaks in the lesson.
    if (count == 1)
        return "the \"/\" in the question becomes a line break in the lesson";
    return std::to_string(count) + " \"/\" in the question become line breaks in the lesson";
}

} // namespace

// The kind decides what the data fields mean. Number, for one, is a question number, a wait in
// seconds, a system error number, a byte limit or a file limit. A new kind needs a case here that
// reads the fields as the place that raises it fills them. The texts carry no line end and no
// program name, so a caller has to add them.
std::string ErrorText(const Error &error)
{
    const TErrorData &data = error.data();
    switch (error.kind()) {
    // Errors of these kinds already carry their full wording, so it is passed on unchanged and the
    // data fields are not read.
    case TErrorKind::InOut:
    case TErrorKind::Convert:
    case TErrorKind::NotRegularFile:
    case TErrorKind::FileChanged:
    case TErrorKind::SizeMismatch:
    case TErrorKind::TooManyQuestions: return error.message();
    case TErrorKind::NotInEncoding:
        return "Question " + std::to_string(data.Number) + " holds characters that Windows-1251 has no byte for";
    case TErrorKind::HistoryDamaged: return "The history file " + data.Path + " is damaged; lessons are not recorded";
    case TErrorKind::HistoryBusy:
        return "The history file " + data.Path + " stayed locked for " + std::to_string(data.Number)
               + " s; the lesson is not recorded";
    case TErrorKind::HistoryReadOnly:
        return "The history file " + data.Path + " is read-only; lessons are not recorded";
    // Text and Detail both go into the brackets, parted by a colon, while the two "cannot be made"
    // cases below give Detail alone.
    case TErrorKind::HistoryUnusable:
        return "The history file " + data.Path + " cannot be used (" + data.Text + ": " + data.Detail
               + "); the lesson is not recorded";
    case TErrorKind::HistoryNoHome: return "No home folder to keep the history in; lessons are not recorded";
    case TErrorKind::HistoryNoFolder:
        return "The history folder " + data.Path + " cannot be made (" + data.Detail + "); lessons are not recorded";
    case TErrorKind::HistoryNoFile:
        return "The history file " + data.Path + " cannot be made (" + data.Detail + "); lessons are not recorded";
    case TErrorKind::HistoryNewer:
        return "The history file " + data.Path + " was written by a newer version; lessons are not recorded";
    case TErrorKind::HistoryNotMoved:
        return "The damaged history file " + data.Path + " cannot be moved to " + data.Text + " (" + data.Detail + ")";
    case TErrorKind::HistoryNotRestarted: return "No new history can be started in " + data.Path;
    case TErrorKind::HistoryLink:
        return "The history file " + data.Path
               + " is a symbolic link, which is never followed; lessons are not recorded";
    case TErrorKind::HistoryForeign:
        return "The file " + data.Path + " is another program's database, left as it is; lessons are not recorded";
    // This text starts with a verb, so it reads as a sentence only after a file name that the
    // caller puts before it.
    case TErrorKind::SameFile: return "is the input file itself; write to another file";
    case TErrorKind::NotMoodleXml: return "not a Moodle XML quiz: its root element is <" + data.Text + ">";
    // Text works as a tag here: exactly "backup" picks "The backup", anything else "The file".
    // Number is the system error. With "backup", the path a.qk and ENOSPC, the result is "The
    // backup a.qk was not written: the disk is full".
    case TErrorKind::WriteFailed:
        return (data.Text == "backup" ? "The backup " : "The file ") + data.Path
               + " was not written: " + WriteCauseText(static_cast<int>(data.Number));
    case TErrorKind::PackageDamaged: return "not a readable Anki package: " + data.Detail;
    // Number is the limit that was passed, not the size of the collection; the next case uses it
    // the same way for files.
    case TErrorKind::PackageTooLarge:
        return "refused: its Anki collection unpacks to more than " + std::to_string(data.Number)
               + " bytes (a zip bomb?)";
    case TErrorKind::PackageTooManyFiles:
        return "refused: the Anki package holds more than " + std::to_string(data.Number) + " files";
    case TErrorKind::PackageNoCollection:
        return "a zip without an Anki collection (collection.anki2, collection.anki21 or collection.anki21b)";
    }
    // A kind without a case above still gets a text, the exception's own.
    return error.what();
}

// Count has a different meaning for each kind: marked answers, blank lines, bytes, lines present
// or characters. Several kinds do not use it at all. The text has neither place nor line end;
// FormatProblem adds both.
std::string DescribeProblem(const TLessonProblem &problem)
{
    const std::string count = std::to_string(problem.Count);
    switch (problem.Kind) {
    // kRightMark is a single char, so the view is built with its length of 1. Built from the
    // pointer alone, it would read on in search of a terminating null.
    case TProblemKind::NoMarkedAnswer: return "no answer is marked with " + Quoted({&kRightMark, 1});
    case TProblemKind::SeveralMarkedAnswers:
        return count + " answers are marked with " + Quoted({&kRightMark, 1}) + "; only the last of them counts";
    // The total comes from kAnswerSlots, while the 3 is part of the wording and does not follow
    // any constant.
    case TProblemKind::TooManyBlanks:
        return count + " of the " + std::to_string(kAnswerSlots) + " answer lines are " + Quoted(kBlankSlot)
               + "; at most 3 may be";
    case TProblemKind::EmptyQuestion: return "the question line is empty";
    case TProblemKind::LineCut: return "the line has " + count + " bytes; " + FirstKept();
    // Count is the number of lines the last group does have, not the number it lacks.
    case TProblemKind::ShortLastGroup:
        return "the file ends after " + count + " of the question's " + std::to_string(kGroupLines) + " lines";
    case TProblemKind::NotInEncoding:
        return "the line holds " + count + " characters that Windows-1251 has no byte for";
    case TProblemKind::EmptyLesson: return "the file holds no question";
    case TProblemKind::InvalidUtf8:
        return "the file starts with a UTF-8 byte order mark, but from this line on its text is not UTF-8";
    case TProblemKind::MixedLineEnds:
        return "this line ends with CR, the lines before it with LF alone: the line ends are mixed, "
               "and every line is read as ending at CR";
    }
    return {};
}

// Builds one line from left to right: name, questions, encoding, line ends, problems. A lesson
// with one question and no problem gives "a.qk: 1 question, UTF-8, LF line ends, no problems".
std::string FormatReportHeader(std::string_view fileName, const TLessonReport &report)
{
    std::string text(fileName);
    text += ": " + std::to_string(report.QuestionCount) + (report.QuestionCount == 1 ? " question, " : " questions, ");
    text += EncodingName(report.Encoding, report.ByteOrderMark);
    text += ", ";
    text += LineEndName(report.LineEnds);
    // The number is taken from ProblemCount and the Problems list is not read, so the header can
    // be written apart from the list.
    if (report.ProblemCount == 0)
        return text + ", no problems\n";
    return text + ", " + std::to_string(report.ProblemCount)
           + (report.ProblemCount == 1 ? " problem\n" : " problems\n");
}

// Gives one indented line of the report, complete with its line end, so that lines can be joined
// or written one at a time.
std::string FormatProblem(const TLessonProblem &problem)
{
    std::string text = "  ";
    if (problem.Question > 0)
        text += "question " + std::to_string(problem.Question) + ", ";
    if (problem.Line > 0)
        text += "line " + std::to_string(problem.Line) + ": ";
    return text + DescribeProblem(problem) + "\n";
}

std::string FormatReport(std::string_view fileName, const TLessonReport &report)
{
    std::string text = FormatReportHeader(fileName, report);
    // The problems are written in the order they stand in the report; nothing is sorted or dropped
    // here.
    for (const TLessonProblem &problem : report.Problems)
        text += FormatProblem(problem);
    return text;
}

// The views point to string literals, so they stay valid for the whole run and a caller may keep
// them. A value outside the enumerators gives an empty view.
std::string_view FormatName(TQuestionFormat format) noexcept
{
    switch (format) {
    case TQuestionFormat::Lesson: return "lesson";
    case TQuestionFormat::Gift: return "GIFT";
    case TQuestionFormat::Aiken: return "Aiken";
    case TQuestionFormat::MoodleXml: return "Moodle XML";
    case TQuestionFormat::Csv: return "word list";
    case TQuestionFormat::Kvtml: return "KVTML";
    case TQuestionFormat::AnkiPackage: return "Anki package";
    }
    return {};
}

// Imports record each kind of line end as a flag of its own, so any mixture can be named, where
// LineEndName picks one fixed text for a style. CrLf and Lf both set give "CR LF and LF line
// ends".
std::string LineEndNames(const TImportLineEnds &ends)
{
    std::string names;
    // Appends to names by reference. The " and " goes in only when a name is already there, so the
    // result never starts or ends with it.
    const auto add = [&](bool present, std::string_view name) {
        if (!present)
            return;
        if (!names.empty())
            names += " and ";
        names += name;
    };
    add(ends.CrLf, "CR LF");
    add(ends.Cr, "CR");
    add(ends.Lf, "LF");
    return names.empty() ? "no line ends" : names + " line ends";
}

// Count and Detail are read as the issue demands, and in some cases Count is a limit or even a
// line number. Texts that start with "skipped:" tell of something not taken into the lesson; the
// others tell of a change, an ignored line or a file read no further.
std::string DescribeImportProblem(const TImportProblem &problem)
{
    const std::string count = std::to_string(problem.Count);
    switch (problem.Issue) {
    case TImportIssue::Description: return "skipped: text without an answer block";
    case TImportIssue::Essay: return "skipped: an essay question (empty answer block)";
    case TImportIssue::ShortAnswer: return "skipped: a short-answer question";
    case TImportIssue::Numerical: return "skipped: a numerical question";
    case TImportIssue::Matching: return "skipped: a matching question";
    case TImportIssue::BadBraces: return "skipped: the braces of the answer block do not pair up";
    case TImportIssue::TooFewAnswers: return "skipped: fewer than two answers";
    case TImportIssue::TooManyAnswers:
        return "skipped: " + count + " answers; a lesson question holds at most " + std::to_string(kAnswerSlots);
    case TImportIssue::NoRightAnswer: return "skipped: no answer is marked right with \"=\"";
    case TImportIssue::WeightsOnly: return "skipped: the answers carry weights but none gets full credit";
    case TImportIssue::SeveralRight:
        return "skipped: " + count + " answers are right; a lesson question has exactly one";
    case TImportIssue::EmptyQuestion: return "skipped: the question has no text";
    case TImportIssue::EmptyAnswer: return "skipped: an answer has no text";
    case TImportIssue::WrongAnswerAt:
        return "skipped: a wrong answer starts with " + Quoted({&kRightMark, 1})
               + ", which marks the right answer in a lesson";
    case TImportIssue::AnswerIsBlankMark: return "skipped: an answer is \"#\", which is an empty slot in a lesson";
    case TImportIssue::NotStarted: return "question not started; the line is ignored";
    case TImportIssue::NotFinished: return "skipped: question not finished before the next question started";
    // Detail is what follows ANSWER: and Count is the number of options. Detail "F" with Count 4
    // gives: skipped: "ANSWER: F" names no option (the question has 4).
    case TImportIssue::UnknownLetter:
        return "skipped: \"ANSWER: " + problem.Detail + "\" names no option (the question has " + count + ")";
    case TImportIssue::EndsUnfinished: return "skipped: the file ends before the question's ANSWER line";
    case TImportIssue::TextCut: return "a text takes " + count + " bytes in the lesson; " + FirstKept();
    case TImportIssue::OtherType: return "skipped: a question of type \"" + problem.Detail + "\"";
    case TImportIssue::MultipleSelect: return "skipped: a multiple-choice question that takes several answers";
    case TImportIssue::EmptyAnswerDropped:
        return problem.Count > 1 ? count + " answers without text are left out" : "an answer without text is left out";
    case TImportIssue::PartialCredit: return "an answer of partial credit becomes a wrong answer";
    case TImportIssue::XmlError: return "the rest of the file is not well-formed XML: " + problem.Detail;
    case TImportIssue::AnswerBreakToSpace: return "a line break in an answer becomes a space";
    // Detail is the entity's name without its "&" and ";", which are added here. One problem can
    // stand for several entities: Detail then names the first and Count tells how many there are.
    case TImportIssue::UnknownEntity:
        return problem.Count == 1
                   ? "the HTML entity &" + problem.Detail + "; is not known and stays as written"
                   : count + " HTML entities are not known (the first: &" + problem.Detail + ";) and stay as written";
    case TImportIssue::SlashBreaks: return SlashesText(problem.Count);
    // Here Detail is shown exactly as it stands, with no "&" or ";" added, because it may be a
    // reference or a character.
    case TImportIssue::NoCharacter:
        return problem.Count == 1
                   ? problem.Detail + " in the HTML is no character a text can hold and is left out"
                   : count + " references and characters in the HTML are none a text can hold (the first: "
                         + problem.Detail + ") and are left out";
    case TImportIssue::ControlToSpace:
        return problem.Count == 1 ? "a tab or control character becomes a space"
                                  : count + " tabs or control characters become spaces";
    // Count is the size the question really has and the limit comes from kMaxItemBytes. In the two
    // "refused" cases below, Count is the limit itself.
    case TImportIssue::ItemTooLong:
        return "skipped: the question takes " + count + " bytes; one of more than " + std::to_string(kMaxItemBytes)
               + " is not read";
    case TImportIssue::XmlTooManyAttributes:
        return "refused: an element with more than " + count + " attributes; the file is read no further";
    case TImportIssue::XmlMarkupTooLong:
        return "refused: a tag or document type declaration of more than " + count
               + " bytes; the file is read no further";
    // Count is a line number here: the line where reading stopped, as opposed to the problem's own
    // Line, which FormatImportProblem puts in front.
    case TImportIssue::XmlQuestionCut:
        return "skipped: the question is cut off on line " + count + ", where the file is read no further";
    case TImportIssue::DtdEntity:
        return problem.Count == 1
                   ? "the reference to the entity &" + problem.Detail + "; of the document type is left out"
                   : count + " references to entities of the document type (the first: &" + problem.Detail
                         + ";) are left out";
    // Count is the limit, used twice in the sentence; the full length of the text is not told.
    case TImportIssue::XmlTextCut:
        return "a text of more than " + count + " bytes is read only to its first " + count + " bytes";
    case TImportIssue::HtmlTooManyAttributes:
        return "skipped: an HTML element in a text has more than " + count + " attributes";
    case TImportIssue::NoWrongAnswer:
        return "skipped: the list holds no other answer to be a wrong answer to \"" + problem.Detail + "\"";
    case TImportIssue::BlankRow: return "a row without text is passed over";
    case TImportIssue::ShortRow: return "skipped: a row of one cell, without an answer";
    case TImportIssue::LongRow: return "a row of " + count + " cells; those past the sixth are left out";
    case TImportIssue::UnclosedQuote: return "skipped: the file ends inside a quoted cell that starts here";
    // A single problem stands for all inactive entries. Its Line is that of the first, which is
    // why the plural says "the first here".
    case TImportIssue::InactiveEntries:
        return problem.Count == 1 ? "skipped: an entry marked inactive"
                                  : "skipped: " + count + " entries marked inactive, the first here";
    case TImportIssue::NoComment:
        return "skipped: \"" + problem.Detail + "\" has no comment to ask it by in a list of one language";
    // An empty Detail means the entry has no text to name it by. Otherwise Detail is the one side
    // that was found.
    case TImportIssue::EmptyEntry:
        return problem.Detail.empty() ? "skipped: an entry without text"
                                      : "skipped: \"" + problem.Detail + "\" has no other side";
    case TImportIssue::NotKvtml: return "skipped: the document is \"" + problem.Detail + "\", no KVTML word list";
    case TImportIssue::ClozeNote: return "skipped: a cloze note (note type \"" + problem.Detail + "\")";
    case TImportIssue::OneFieldNote:
        return "skipped: a note of fewer than two fields (note type \"" + problem.Detail + "\")";
    case TImportIssue::UnknownNoteType: return "skipped: a note of a note type the collection does not hold";
    case TImportIssue::MediaLeftOut:
        return problem.Count == 1 ? "the sound or image " + problem.Detail + " is left out"
                                  : count + " sounds and images (the first: " + problem.Detail + ") are left out";
    case TImportIssue::Image: {
        // The name brings its own leading space, so an empty Detail leaves no double space: "the
        // image is not shown" against "the image cat.png is not shown".
        const std::string name = problem.Detail.empty() ? std::string() : " " + problem.Detail;
        return problem.Count == 1 ? "the image" + name + " is not shown, as a lesson shows none; the question stays"
                                  : count + " images (the first:" + name
                                        + ") are not shown, as a lesson shows none; the question stays";
    }
    }
    return {};
}

// The counts come as parameters, not as lists, so the header can be written by a caller that holds
// only the numbers. FormatImportReport passes the sizes of its lists.
std::string FormatImportHeader(std::string_view fileName, const TImportFacts &facts, std::int64_t questions,
                               std::int64_t problems)
{
    std::string text(fileName);
    text += ": ";
    text += FormatName(facts.Format);
    text += ", " + std::to_string(questions) + (questions == 1 ? " question, " : " questions, ");
    // The first that applies wins: UTF-16, then the encoding the file declares for itself, then
    // the one in Encoding. A UTF-16 file is therefore named "UTF-16" whatever it declares, and the
    // byte order mark is mentioned only in the last case.
    text += facts.Utf16                       ? std::string("UTF-16")
            : !facts.DeclaredEncoding.empty() ? facts.DeclaredEncoding
                                              : EncodingName(facts.Encoding, facts.ByteOrderMark);
    text += ", " + LineEndNames(facts.LineEnds);
    if (problems == 0)
        return text + ", no problems\n";
    return text + ", " + std::to_string(problems) + (problems == 1 ? " problem\n" : " problems\n");
}

std::string FormatImportProblem(const TImportProblem &problem, TQuestionFormat format)
{
    return (format == TQuestionFormat::AnkiPackage ? "  note " : "  line ") + std::to_string(problem.Line) + ": "
           + DescribeImportProblem(problem) + "\n";
}

std::string FormatImportReport(std::string_view fileName, const TImportResult &result)
{
    // The facts are filled by position, so this order must match the fields of TImportFacts.
    // ByteOrderMark and Utf16 stand side by side as flags, and swapping them would still compile
    // while the header named the wrong encoding.
    const TImportFacts facts {result.Format,   result.Encoding,  result.ByteOrderMark,   result.Utf16,
                              result.LineEnds, result.LineCount, result.DeclaredEncoding};
    std::string text = FormatImportHeader(fileName, facts, static_cast<std::int64_t>(result.Questions.size()),
                                          static_cast<std::int64_t>(result.Problems.size()));
    for (const TImportProblem &problem : result.Problems)
        text += FormatImportProblem(problem, result.Format);
    return text;
}

// Unlike the import texts, these put "skipped" at the end, since the line already starts with the
// question's place.
std::string DescribeExportProblem(const TExportProblem &problem)
{
    // Text 0 is the question itself and the answers count from 1, so Text 2 reads "answer 2 has no
    // text and is left out".
    const std::string text = problem.Text == 0 ? "the question" : "answer " + std::to_string(problem.Text);
    switch (problem.Issue) {
    case TExportIssue::NoRightAnswer: return "no answer is marked with " + Quoted({&kRightMark, 1}) + "; skipped";
    case TExportIssue::SeveralRight:
        return std::to_string(problem.Count) + " answers are marked with " + Quoted({&kRightMark, 1}) + "; skipped";
    case TExportIssue::TooFewAnswers: return "fewer than two answers; skipped";
    case TExportIssue::QuestionTooShort:
        return "the question is shorter than two characters, which Aiken ignores; skipped";
    case TExportIssue::LooksLikeOption: return "the question starts like an Aiken option or ANSWER line; skipped";
    case TExportIssue::TextCut: return text + " takes " + std::to_string(problem.Count) + " bytes; " + FirstKept();
    case TExportIssue::SlashBreaks: return SlashesText(problem.Count);
    case TExportIssue::EmptyAnswerDropped: return text + " has no text and is left out";
    case TExportIssue::Trimmed: return "the spaces at the ends of " + text + " are dropped";
    case TExportIssue::BreakToSpace: return "the line breaks of the question become spaces";
    case TExportIssue::ControlToSpace:
        return problem.Count == 1
                   ? "a tab or control character of " + text + " becomes a space"
                   : std::to_string(problem.Count) + " tabs or control characters of " + text + " become spaces";
    case TExportIssue::NotACharacter:
        // The brackets around the choice are needed: + binds more tightly than ?:, so without them
        // the U+FFFD ending would join only the plural text.
        return (problem.Count == 1
                    ? "a character of " + text + " that the file cannot hold becomes"
                    : std::to_string(problem.Count) + " characters of " + text + " that the file cannot hold become")
               + " U+FFFD (a byte that is no UTF-8, or U+FFFE or U+FFFF in XML)";
    case TExportIssue::EndBreaksDropped:
        // The slash is shown because a line break in a lesson's question is written as "/", which
        // is what the user will find there.
        return problem.Count == 1
                   ? "the line break (\"/\") at an end of the question is dropped, as the format reads none there"
                   : std::to_string(problem.Count)
                         + " line breaks (\"/\") at the ends of the question are dropped, as the format "
                           "reads none there";
    }
    return {};
}

// Only a link loop gets words of its own here, the same ones WriteCauseText uses; everything else
// goes on to ErrorText.
std::string CommandLineErrorText(const Error &error)
{
    // The cast to a pointer gives null for an error of another class instead of throwing, so the
    // test also covers errors that have no code(). It looks at code(), not at systemError().
    if (const auto *io = dynamic_cast<const InOutError *>(&error); io != nullptr && io->code() == ELOOP)
        return "too many levels of symbolic links";
    return ErrorText(error);
}

std::string OutFailureText(const Error &error)
{
    // Both conditions end in WriteCauseText. A system error of ENOSPC gives "not written: the disk
    // is full"; code 5 without a system error passes 0 and gives "not written: it is not a regular
    // file, nor a link to one".
    if (const auto *io = dynamic_cast<const InOutError *>(&error); io != nullptr) {
        // A code given without a system error is a refusal of what stands at OUT; any other
        // code of its own (none today) keeps its words.
        if (io->systemError() != 0 || io->code() == 5)
            return "not written: " + WriteCauseText(io->systemError());
    }
    // Takes errors of other classes, and also an InOutError that has neither a system error nor
    // code 5.
    return CommandLineErrorText(error);
}

// These texts are complete lines with program name and line end, ready to be written as they are,
// unlike those of ErrorText. The argument is read only for a missing format and an unknown option;
// for the rest it may be empty.
std::string ArgumentErrorText(TArgumentError error, std::string_view argument)
{
    switch (error) {
    case TArgumentError::CheckNeedsFiles: return "quenlark: --check needs at least one lesson file\n";
    case TArgumentError::ToNeedsFormat: return "quenlark: --to needs qk, gift, aiken or xml\n";
    case TArgumentError::ConvertNeedsTwoFiles: return "quenlark: --convert needs an input file and an output file\n";
    case TArgumentError::NoFormatForExtension:
        return "quenlark: " + std::string(argument)
               + ": the extension names no format; add --to qk, gift, aiken or xml\n";
    case TArgumentError::UnknownOption: return "quenlark: unknown option " + std::string(argument) + "\n";
    case TArgumentError::DirectionNeedsWay: return "quenlark: --direction needs forward, backward or both\n";
    case TArgumentError::AnswersNeedsCount: return "quenlark: --answers needs a number from 2 to 5\n";
    }
    return {};
}

std::string VersionText(std::string_view version)
{
    return "quenlark " + std::string(version) + "\n";
}

std::string ReportLostText(int systemError)
{
    std::string text = "quenlark: the report cannot be written";
    // Zero means the cause is not known, and the colon is left out with it. The text of strerror
    // is copied at once because a later call may overwrite its buffer.
    if (systemError != 0)
        text += ": " + std::string(std::strerror(systemError));
    return text + "\n";
}

std::string LessonCountText(std::string_view fileName, std::size_t questions)
{
    return std::string(fileName) + ": lesson, " + std::to_string(questions)
           + (questions == 1 ? " question\n" : " questions\n");
}

// Works out the totals and the line numbers, then leaves the wording to the overload below.
// questionLines holds the line of each question in order; when it is empty, no line is filled in
// here.
std::string FormatExportReport(std::string_view fileName, TQuestionFormat format, const TExportResult &result,
                               std::span<const std::int64_t> questionLines)
{
    std::int64_t leftOut = 0;
    // The result is const, so the problems are copied before their lines are filled in.
    std::vector<TExportProblem> named(result.Problems.begin(), result.Problems.end());
    for (TExportProblem &problem : named) {
        // Each problem counts once, either as a question left out or as a text changed, as
        // IsLeftOut decides.
        leftOut += IsLeftOut(problem.Issue) ? 1 : 0;
        // Questions count from 1 and the span from 0, so question 3 reads questionLines[2]. A
        // Question of 0 gives -1, which the cast turns into a huge index; the range check below
        // then refuses it and Line stays as it was.
        const auto index = static_cast<std::size_t>(problem.Question - 1);
        if (index < questionLines.size())
            problem.Line = questionLines[index];
    }
    // What does not leave a question out is a change: 5 problems with 2 left out make 3 changed.
    const auto changed = static_cast<std::int64_t>(named.size()) - leftOut;
    // All problems are passed as kept, so leftOut + changed equals their number and the closing
    // "and N more" line does not appear on this path.
    return FormatExportReport(fileName, format, result.Written, leftOut, changed, named);
}

// The totals and the list are separate, so a caller may keep only some of the problems and still
// report the full numbers. kept must hold no more than leftOut + changed problems for the closing
// line to count right.
std::string FormatExportReport(std::string_view fileName, TQuestionFormat format, std::int64_t written,
                               std::int64_t leftOut, std::int64_t changed, std::span<const TExportProblem> kept)
{
    std::string text(fileName);
    text += ": ";
    text += FormatName(format);
    text += ", " + std::to_string(written) + (written == 1 ? " question written" : " questions written");
    // Zero totals are left out altogether, so a plain export ends after "questions written".
    if (leftOut > 0)
        text += ", " + std::to_string(leftOut) + " left out";
    if (changed > 0)
        text += ", " + std::to_string(changed) + (changed == 1 ? " text changed" : " texts changed");
    text += "\n";
    for (const TExportProblem &problem : kept) {
        text += "  ";
        // A line in the source file is the better place to look, so it goes first; without one the
        // number of the question is given.
        if (problem.Line > 0)
            text += "line " + std::to_string(problem.Line);
        else
            text += "question " + std::to_string(problem.Question);
        text += ": " + DescribeExportProblem(problem) + "\n";
    }
    // Tells how many problems the list does not show: 4 left out and 6 changed with 8 kept leave 2
    // more. Nothing is added when all are listed.
    if (const auto more = leftOut + changed - static_cast<std::int64_t>(kept.size()); more > 0) {
        text += "  and " + std::to_string(more);
        // With no text changed, the unlisted ones can only be questions left out. Otherwise the
        // totals do not tell which kind is missing from the list, so the words name both.
        if (changed == 0)
            text += more == 1 ? " more question left out\n" : " more questions left out\n";
        else
            text +=
                more == 1 ? " more question left out or text changed\n" : " more questions left out or texts changed\n";
    }
    return text;
}

std::string NoOwnFileText(std::string_view reason)
{
    return "quenlark: cannot find the program's own file: " + std::string(reason) + "\n";
}

std::string NoDisplayText()
{
    return "quenlark: no display can be opened for the window (DISPLAY and WAYLAND_DISPLAY are not set); "
           "--check and --convert need none\n";
}

std::string NoPlatformText()
{
    return "quenlark: no display can be opened for the window (Qt's platform plugin did not start); "
           "--check and --convert need none\n";
}

std::string WindowNotLoadedText(std::string_view reason)
{
    return "quenlark: cannot load the window: " + std::string(reason) + "\n";
}

// The two Russian words are given by position, the one for "true" first; the order must match the
// fields of TTrueFalseWords, or right and wrong would change places.
TTrueFalseWords ConvertedTrueFalseWords() noexcept
{
    return {"Верно", "Неверно"};
}

} // namespace quenlark
