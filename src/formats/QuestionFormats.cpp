// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/QuestionFormats.h"

#include "content/Encoding.h"
#include "content/LessonCheck.h"
#include "content/QuestionTable.h"
#include "formats/AnkiPackage.h"
#include "formats/Kvtml.h"
#include "formats/MoodleXml.h"
#include "runtime/FileSource.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace quenlark {

namespace {

/// Whether a line is an "ANSWER:" line (in any case) or an option line ("A) " or "a. "): Aiken
/// written by hand, which the reader then names the faults of.
void SeeAikenLine(std::string_view raw, bool &option, bool &answer)
{
    const std::string_view line = Trim(raw);
    // Two characters are the least an option mark needs, and line[1] is read below.
    if (line.size() < 2)
        return;
    const char letter = static_cast<char>(line[0] >= 'a' && line[0] <= 'z' ? line[0] - 'a' + 'A' : line[0]);
    if (line.size() >= 7) {
        std::string head(line.substr(0, 7));
        for (char &c : head)
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        // The first seven bytes are compared in capitals, so "Answer: b" counts and "Answer : b"
        // does not.
        answer = answer || head == "ANSWER:";
    }
    // Both flags are only ever set, so one pair can gather over all lines of a file. A plain line
    // such as "U.S. history" sets option too, which is why DetectFormat asks for both flags.
    option = option || (letter >= 'A' && letter <= 'Z' && (line[1] == ')' || line[1] == '.'));
}

/// Whether a line starts with a GIFT title, "::name::".
bool IsGiftTitleLine(std::string_view raw)
{
    const std::string_view line = Trim(raw);
    // The search starts after the opening colons, so they cannot pass for the closing ones:
    // "::Cats:: text" is a title, "::Cats" is not.
    return line.starts_with("::") && line.find("::", 2) != std::string_view::npos;
}

} // namespace

TImportResult ReadImport(std::string_view bytes, TQuestionFormat format, const TTrueFalseWords &words,
                         const TWordListOptions &wordList)
{
    TMemorySource source(bytes);
    TImportResult result;
    TImportCollector collector(result);
    // The collector is given result to fill during the reading; the facts are set once the reading
    // has returned them.
    SetFacts(result, ReadImport(source, format, collector, words, false, wordList));
    return result;
}

TImportFacts ReadImport(TByteSource &source, TQuestionFormat format, TImportSink &sink, const TTrueFalseWords &words,
                        bool windows1251, const TWordListOptions &wordList)
{
    // Each reader gets just the settings it takes: words go to GIFT and Moodle XML, wordList to
    // the three word list formats, windows1251 to Aiken, CSV and GIFT.
    switch (format) {
    case TQuestionFormat::Aiken: return ReadAiken(source, sink, windows1251);
    case TQuestionFormat::MoodleXml: return ReadMoodleXml(source, sink, words);
    case TQuestionFormat::Csv: return ReadCsvWordList(source, sink, wordList, windows1251);
    case TQuestionFormat::Kvtml: return ReadKvtml(source, sink, wordList);
    case TQuestionFormat::AnkiPackage: return ReadAnkiPackage(source, sink, wordList);
    case TQuestionFormat::Gift:
    // A lesson has no reader of its own here and would be read as GIFT, so a caller sorts lessons
    // out first, as ReadQuestionBankFile does.
    case TQuestionFormat::Lesson: break;
    }
    return ReadGift(source, sink, words, windows1251);
}

TQuestionFormat DetectFormat(std::string_view path, std::string_view bytes)
{
    TMemorySource source(bytes);
    return DetectFormat(path, source);
}

// Goes from the cheapest evidence to the dearest: the name, the first bytes, a check as a lesson,
// then a scan of the lines. The first match wins, so the order of the tests is part of the result.
// The source must stand at its start, and each pass rewinds it for the next one and for the
// caller.
TQuestionFormat DetectFormat(std::string_view path, TByteSource &source)
{
    if (IsLessonFileName(path))
        return TQuestionFormat::Lesson;
    if (const std::optional<TQuestionFormat> named = FormatOfName(path))
        return *named;
    // The start of the file tells Moodle XML; a UTF-16 file's start is told in UTF-8.
    std::string head;
    // UTF-16 spends two bytes on an ASCII character, so twice the prefix is gathered to have
    // enough left after decoding. Each piece is cut to the room left in head, and an empty piece
    // means the end of the file.
    for (std::string_view piece = source.Next(); !piece.empty() && head.size() < 2 * kMoodleXmlPrefix;
         piece = source.Next())
        head += piece.substr(0, 2 * kMoodleXmlPrefix - head.size());
    source.Rewind();
    if (LooksLikeMoodleXml(head))
        return TQuestionFormat::MoodleXml;
    if (LooksLikeKvtml(head))
        return TQuestionFormat::Kvtml;
    if (LooksLikeAnkiPackage(head))
        return TQuestionFormat::AnkiPackage;
    // These are the byte order marks of UTF-16, little endian and big endian; without one, head is
    // not decoded.
    if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) {
        if (LooksLikeMoodleXml(DecodeImportText(head).Utf8))
            return TQuestionFormat::MoodleXml;
    }
    // Only whether there is a problem matters here: none is kept.
    const TLessonReport lesson = CheckLesson(source, {}, 0);
    source.Rewind();
    // A file without questions can have no problems either, so the count must be above zero. A
    // single problem sends the file on to the scan below.
    if (lesson.QuestionCount > 0 && lesson.ProblemCount == 0)
        return TQuestionFormat::Lesson;
    // One pass over the lines: Aiken's lines, GIFT's titles and answer blocks.
    bool option = false;
    bool answer = false;
    bool title = false;
    bool answerBlock = false;
    // A word list: Anki's header first, or a tab in every line that has text.
    std::int64_t textLines = 0;
    std::int64_t tabbedLines = 0;
    bool ankiHeader = false;
    ForEachGiftItem(
        source, [&](std::int64_t, const std::string &item) { answerBlock = answerBlock || ShowsGiftAnswerBlock(item); },
        [&](std::string_view line) {
            SeeAikenLine(line, option, answer);
            title = title || IsGiftTitleLine(line);
            // Blank lines are left out of both counts, or one between two tabbed lines would spoil
            // the word list test.
            if (Trim(line).empty())
                return;
            // Must come before the count goes up: the header is looked for in the first line with
            // text alone.
            ankiHeader = ankiHeader || (textLines == 0 && IsAnkiHeaderLine(line));
            ++textLines;
            tabbedLines += line.find('\t') != std::string_view::npos ? 1 : 0;
        });
    source.Rewind();
    // Aiken is tested before GIFT, so a file with an option line and an answer line is Aiken even
    // if another line looks like a GIFT title.
    if (option && answer)
        return TQuestionFormat::Aiken;
    if (title || answerBlock)
        return TQuestionFormat::Gift;
    // Without the test for text, a file of blank lines would pass as a word list, 0 being equal to
    // 0. With three text lines of which two hold a tab, the file is no word list.
    if (ankiHeader || (textLines > 0 && tabbedLines == textLines))
        return TQuestionFormat::Csv;
    return TQuestionFormat::Lesson;
}

std::optional<TQuestionFormat> FormatOfName(std::string_view path) noexcept
{
    const std::size_t dot = path.rfind('.');
    // A slash after the last dot means that the dot belongs to a folder: "bank.gift/notes" has no
    // extension.
    if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos)
        return std::nullopt;
    std::string extension(path.substr(dot + 1));
    for (char &c : extension)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (extension == "qk")
        return TQuestionFormat::Lesson;
    if (extension == "gift")
        return TQuestionFormat::Gift;
    if (extension == "xml")
        return TQuestionFormat::MoodleXml;
    if (extension == "csv" || extension == "tsv")
        return TQuestionFormat::Csv;
    if (extension == "kvtml")
        return TQuestionFormat::Kvtml;
    if (extension == "apkg" || extension == "colpkg")
        return TQuestionFormat::AnkiPackage;
    // Names such as "bank.txt" or "bank." end here, and DetectFormat then goes by the content.
    return std::nullopt;
}

std::span<const TReadFormat> ReadFormats() noexcept
{
    // Aiken has no extension of its own: Moodle's examples end in ".txt", as GIFT files and word
    // lists often do. KVTML and Anki packages are told by their names and content alone.
    static constexpr std::array<TReadFormat, 7> kFormats {{
        {TQuestionFormat::Lesson, "Quenlark", "*.qk", true},
        {TQuestionFormat::Gift, "GIFT", "*.gift *.txt", true},
        {TQuestionFormat::Aiken, "Aiken", "*.txt", true},
        {TQuestionFormat::MoodleXml, "Moodle XML", "*.xml", true},
        {TQuestionFormat::Csv, "CSV", "*.csv *.tsv *.txt", true},
        {TQuestionFormat::Kvtml, "KVTML", "*.kvtml", false},
        {TQuestionFormat::AnkiPackage, "Anki", "*.apkg *.colpkg", false},
    }};
    // The array is static, so the span stays valid after the return.
    return kFormats;
}

std::vector<TLessonQuestion> TableQuestions(const TQuestionTable &table)
{
    std::vector<TLessonQuestion> questions;
    questions.reserve(static_cast<std::size_t>(table.LoadedCount()));
    for (std::int32_t i = 0; i < table.LoadedCount(); ++i) {
        const TQuestionRecord record = table.FileOrder(i);
        TLessonQuestion &question = questions.emplace_back();
        question.Question = ToUtf8(record.QuestionText, table.Encoding());
        // Replaced after the conversion, byte by byte. With "/" as the mark, "Translate:/cat" gets
        // a line break before "cat", and no multi-byte character is touched, as its bytes are all
        // 0x80 or above. Answers keep the mark as it is.
        std::replace(question.Question.begin(), question.Question.end(), table.LineBreak(), '\n');
        // Each answer keeps its slot number, so a record must not have more slots than
        // TLessonQuestion.
        for (std::size_t k = 0; k < record.Answers.size(); ++k)
            question.Answers[k] = ToUtf8(record.Answers[k], table.Encoding());
    }
    return questions;
}

bool IsLessonFileName(std::string_view path) noexcept
{
    constexpr std::string_view kExtension = ".qk";
    // On a shorter path the subtraction below would wrap round and substr would throw, which ends
    // the program in a noexcept function.
    if (path.size() < kExtension.size())
        return false;
    const std::string_view tail = path.substr(path.size() - kExtension.size());
    // Only the path's letters are folded, so kExtension has to stay in lower case.
    return std::equal(tail.begin(), tail.end(), kExtension.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

std::optional<TQuestionFormat> QuestionBankFormat(const std::string &path, TFileSource &source)
{
    if (IsLessonFileName(path))
        return std::nullopt;
    // A .gift or .xml name makes the file a bank whatever its size.
    if (!FormatOfName(path) && source.Size() > kMaxQuestionBankSize)
        return std::nullopt;
    // Reached by a file with a known extension or one of at most 64 MiB, as telling a format by
    // content can read the whole source more than once.
    const TQuestionFormat format = DetectFormat(path, source);
    if (format == TQuestionFormat::Lesson)
        return std::nullopt;
    return format;
}

std::optional<TImportResult> ReadQuestionBankFile(const std::string &path, const TTrueFalseWords &words,
                                                  const TWordListOptions &wordList)
{
    // Tested before the source is made, so a file named as a lesson is not opened here.
    if (IsLessonFileName(path))
        return std::nullopt;
    TFileSource source(path);
    const std::optional<TQuestionFormat> format = QuestionBankFormat(path, source);
    if (!format)
        return std::nullopt;
    TImportResult result;
    TImportCollector collector(result);
    // Reads from the start again, which relies on QuestionBankFormat having left the source
    // rewound.
    SetFacts(result, ReadImport(source, *format, collector, words, false, wordList));
    return result;
}

} // namespace quenlark
