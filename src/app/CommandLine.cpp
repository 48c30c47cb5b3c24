// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include "app/Messages.h"

#include "content/LessonCheck.h"
#include "content/QuestionTable.h"
#include "formats/ImportText.h"
#include "formats/LessonFile.h"
#include "formats/QuestionFormats.h"
#include "formats/WordList.h"
#include "runtime/Errors.h"
#include "runtime/FileSource.h"
#include "runtime/TextFile.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark {

namespace {

constexpr int kClean = 0;
constexpr int kProblems = 1;
constexpr int kUnreadable = 2;

/// How many problems of a file are kept while it is checked. A file with more is read a
/// second time to print them as they are found, so no report grows with the file.
constexpr std::size_t kProblemsKept = 1000;

/// The path a file named on the command line is opened by: a relative name is found in folder
/// (the process's own folder when folder is empty). The name stays what reports say.
std::string InFolder(const std::filesystem::path &folder, std::string_view name)
{
    if (folder.empty() || name.empty() || name.front() == '/')
        return std::string(name);
    std::string path = folder.native();
    if (path.back() != '/')
        path += '/';
    return path.append(name);
}

/// Output that could not be written: the report is lost, and the check ends.
struct TReportLost final : std::exception
{
    explicit TReportLost(int number) noexcept
        : Errno(number)
    {}
    const char *what() const noexcept override { return "the report cannot be written"; }
    int Errno;
};

void Flush(std::ostream &out)
{
    errno = 0;
    if (!out.flush())
        throw TReportLost {errno};
}

void Write(std::ostream &out, const std::string &text)
{
    errno = 0;
    out << text;
    if (!out)
        throw TReportLost {errno};
}

/// Counts the questions and problems of a reading, keeps the first problems and hands each
/// question on.
class TCountingSink final : public TImportSink
{
public:
    /// @param restarted called when the reading starts again from the file's start
    explicit TCountingSink(std::function<void(TLessonQuestion &&, std::int64_t)> next = {},
                           std::function<void()> restarted = {}) noexcept
        : m_next(std::move(next))
        , m_restarted(std::move(restarted))
    {}

    void Question(TLessonQuestion &&question, std::int64_t line) override
    {
        ++Questions;
        if (m_next)
            m_next(std::move(question), line);
    }

    void Problem(TImportProblem &&problem) override
    {
        ++ProblemCount;
        if (Problems.size() < kProblemsKept)
            Problems.push_back(std::move(problem));
    }

    void Restart() override
    {
        Questions = 0;
        ProblemCount = 0;
        Problems.clear();
        if (m_restarted)
            m_restarted();
    }

    std::int64_t Questions = 0;
    std::int64_t ProblemCount = 0;
    std::vector<TImportProblem> Problems;

private:
    std::function<void(TLessonQuestion &&, std::int64_t)> m_next;
    std::function<void()> m_restarted;
};

/// What the trainer changes of a bank's texts when it runs the bank (NewLessonFile with
/// kTrainerLineBreak), question by question, named among the problems of the reading.
class TTrainerChanges final
{
public:
    explicit TTrainerChanges(TextEncoding encoding) noexcept
        : m_encoding(encoding)
        , m_writer(encoding, kTrainerLineBreak)
    {}

    /// Names the changes of the question that starts on line.
    /// @throws TLessonNeedsUtf8 as TLessonWriter does.
    void Add(const TLessonQuestion &question, std::int64_t line, TImportSink &sink)
    {
        m_bytes.clear();
        m_changes.clear();
        m_writer.Add(question, m_index++, m_bytes, m_changes);
        for (const TLessonChange &change : m_changes) {
            sink.Problem({change.Kind == TLessonChangeKind::TextCut ? TImportIssue::TextCut : TImportIssue::SlashBreaks,
                          line,
                          change.Count,
                          {}});
        }
    }

    /// @throws TLessonNeedsUtf8 as TLessonWriter does.
    void Finish() { m_writer.Finish(); }

    void Restart()
    {
        m_writer = TLessonWriter(m_encoding, kTrainerLineBreak);
        m_index = 0;
    }

    TextEncoding Encoding() const noexcept { return m_encoding; }

private:
    TextEncoding m_encoding;
    TLessonWriter m_writer;
    std::size_t m_index = 0;
    std::string m_bytes;
    std::vector<TLessonChange> m_changes;
};

/// Writes each problem of a reading to out as it is found.
class TPrintingSink final : public TImportSink
{
public:
    /// @param lesson as WriteBankProblems takes it
    TPrintingSink(std::ostream &out, std::optional<TextEncoding> lesson, TQuestionFormat format) noexcept
        : m_out(out)
        , m_format(format)
    {
        if (lesson)
            m_changes.emplace(*lesson);
    }

    void Question(TLessonQuestion &&question, std::int64_t line) override
    {
        if (m_changes)
            m_changes->Add(question, line, *this);
    }
    void Problem(TImportProblem &&problem) override
    {
        ++Printed;
        Write(m_out, FormatImportProblem(problem, m_format));
    }
    // The reading that prints knows the file's encoding from the first: it never starts again.
    void Restart() override { throw Error(TErrorKind::FileChanged); }

    std::int64_t Printed = 0;

private:
    std::ostream &m_out;
    TQuestionFormat m_format;
    std::optional<TTrainerChanges> m_changes;
};

/// Writes the problems of a lesson's report; when it kept fewer than it found, reads the file
/// again to write them all as they are found.
void WriteLessonProblems(TByteSource &source, const TLessonReport &report, std::ostream &out)
{
    if (report.ProblemCount <= static_cast<std::int64_t>(report.Problems.size())) {
        for (const TLessonProblem &problem : report.Problems)
            Write(out, FormatProblem(problem));
        return;
    }
    source.Rewind();
    const TLessonReport second = CheckLesson(
        source, [&out](const TLessonProblem &problem) { Write(out, FormatProblem(problem)); }, 0, &report);
    if (second.ProblemCount != report.ProblemCount)
        throw Error(TErrorKind::FileChanged);
}

/// The same for a question bank.
/// @param lesson the encoding of the lesson the trainer makes of the bank, whose changes are
///        among the problems; nothing when they are not.
void WriteBankProblems(TByteSource &source, TQuestionFormat format, const TImportFacts &facts,
                       const TCountingSink &counted, std::optional<TextEncoding> lesson, std::ostream &out,
                       const TWordListOptions &wordList = {})
{
    if (counted.ProblemCount <= static_cast<std::int64_t>(counted.Problems.size())) {
        for (const TImportProblem &problem : counted.Problems)
            Write(out, FormatImportProblem(problem, format));
        return;
    }
    source.Rewind();
    TPrintingSink printing(out, lesson, format);
    ReadImport(source, format, printing, ConvertedTrueFalseWords(), facts.Encoding == TextEncoding::Windows1251,
               wordList);
    if (printing.Printed != counted.ProblemCount)
        throw Error(TErrorKind::FileChanged);
}

/// Checks one lesson file and writes its report to out.
/// @return whether the file has problems.
bool CheckFile(const std::string &name, TFileSource &source, std::ostream &out)
{
    // One descriptor for both readings: a file renamed in between is not mixed with another.
    const TLessonReport report = CheckLesson(source, {}, kProblemsKept);
    Write(out, FormatReportHeader(name, report));
    WriteLessonProblems(source, report, out);
    Flush(out);
    return report.ProblemCount > 0;
}

/// Checks one question bank and writes its report to out.
/// @return whether the file has problems.
bool CheckBank(const std::string &name, TFileSource &source, TQuestionFormat format, std::ostream &out)
{
    // What the trainer cuts of the texts when it runs the file is said too, in its place: the
    // lesson starts in Windows-1251 and is made again in UTF-8 when it cannot stay so.
    TCountingSink counted;
    TImportFacts facts;
    TextEncoding lesson = TextEncoding::Windows1251;
    for (;;) {
        TTrainerChanges changes(lesson);
        counted =
            TCountingSink([&](TLessonQuestion &&question, std::int64_t line) { changes.Add(question, line, counted); },
                          [&] { changes.Restart(); });
        try {
            facts = ReadImport(source, format, counted, ConvertedTrueFalseWords());
            changes.Finish();
            break;
        } catch (const TLessonNeedsUtf8 &) {
            source.Rewind();
            lesson = TextEncoding::Utf8;
        }
    }
    Write(out, FormatImportHeader(name, facts, counted.Questions, counted.ProblemCount));
    WriteBankProblems(source, format, facts, counted, lesson, out);
    Flush(out);
    return counted.ProblemCount > 0;
}

int CheckFiles(std::span<const std::string_view> arguments, std::ostream &out, std::ostream &err,
               const std::filesystem::path &folder)
{
    if (arguments.size() < 2) {
        err << ArgumentErrorText(TArgumentError::CheckNeedsFiles);
        return kUnreadable;
    }
    int status = kClean;
    for (const std::string_view argument : arguments.subspan(1)) {
        const std::string name(argument);
        try {
            // Some of the system's files never end: none is read past its size.
            TFileSource source(InFolder(folder, name), TFileLength::AtMostItsSize);
            const std::optional<TQuestionFormat> bank = QuestionBankFormat(name, source);
            const bool problems = bank ? CheckBank(name, source, *bank, out) : CheckFile(name, source, out);
            if (problems && status == kClean)
                status = kProblems;
        } catch (const Error &error) {
            out.flush();
            err << name << ": " << CommandLineErrorText(error) << "\n";
            status = kUnreadable;
        } catch (const std::bad_alloc &) {
            out.flush();
            err << name << ": " << kOutOfMemoryText << "\n";
            status = kUnreadable;
        } catch (const TReportLost &lost) {
            err << ReportLostText(lost.Errno);
            return kUnreadable;
        }
    }
    return status;
}

std::optional<TQuestionFormat> FormatNamed(std::string_view name)
{
    if (name == "qk")
        return TQuestionFormat::Lesson;
    if (name == "gift")
        return TQuestionFormat::Gift;
    if (name == "aiken")
        return TQuestionFormat::Aiken;
    if (name == "xml")
        return TQuestionFormat::MoodleXml;
    return std::nullopt;
}

/// The output format that a file name's extension stands for.
std::optional<TQuestionFormat> FormatOfExtension(std::string_view path)
{
    if (NameExtension(path) == "txt")
        return TQuestionFormat::Aiken;
    // A word list is read, never written.
    const std::optional<TQuestionFormat> format = FormatOfName(path);
    if (format == TQuestionFormat::Csv || format == TQuestionFormat::Kvtml || format == TQuestionFormat::AnkiPackage)
        return std::nullopt;
    return format;
}

int Convert(const std::string &in, const std::string &outName, TQuestionFormat target, const TWordListOptions &wordList,
            const std::filesystem::path &folder, std::ostream &out, std::ostream &err);

std::optional<TWordDirection> DirectionNamed(std::string_view name)
{
    if (name == "forward")
        return TWordDirection::Forward;
    if (name == "backward")
        return TWordDirection::Backward;
    if (name == "both")
        return TWordDirection::Both;
    return std::nullopt;
}

int ConvertFile(std::span<const std::string_view> arguments, std::ostream &out, std::ostream &err,
                const std::filesystem::path &folder)
{
    std::vector<std::string_view> files;
    std::optional<TQuestionFormat> target;
    TWordListOptions wordList;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--direction") {
            const std::optional<TWordDirection> direction =
                i + 1 < arguments.size() ? DirectionNamed(arguments[i + 1]) : std::nullopt;
            if (!direction) {
                err << ArgumentErrorText(TArgumentError::DirectionNeedsWay);
                return kUnreadable;
            }
            wordList.Direction = *direction;
            ++i;
            continue;
        }
        if (argument == "--answers") {
            const std::string_view count = i + 1 < arguments.size() ? arguments[i + 1] : "";
            if (count.size() != 1 || count[0] < '0' + kMinWordAnswers || count[0] > '0' + kMaxWordAnswers) {
                err << ArgumentErrorText(TArgumentError::AnswersNeedsCount);
                return kUnreadable;
            }
            wordList.Answers = count[0] - '0';
            ++i;
            continue;
        }
        if (argument != "--to") {
            files.push_back(argument);
            continue;
        }
        if (i + 1 >= arguments.size() || !(target = FormatNamed(arguments[i + 1]))) {
            err << ArgumentErrorText(TArgumentError::ToNeedsFormat);
            return kUnreadable;
        }
        ++i;
    }
    if (files.size() != 2) {
        err << ArgumentErrorText(TArgumentError::ConvertNeedsTwoFiles);
        return kUnreadable;
    }
    const std::string_view in = files[0];
    const std::string_view outName = files[1];
    if (!target)
        target = FormatOfExtension(outName);
    if (!target) {
        err << ArgumentErrorText(TArgumentError::NoFormatForExtension, outName);
        return kUnreadable;
    }

    try {
        return Convert(std::string(in), std::string(outName), *target, wordList, folder, out, err);
    } catch (const std::bad_alloc &) {
        out.flush();
        err << in << ": " << kOutOfMemoryText << "\n";
        return kUnreadable;
    }
}

int Convert(const std::string &in, const std::string &outName, TQuestionFormat target, const TWordListOptions &wordList,
            const std::filesystem::path &folder, std::ostream &out, std::ostream &err)
{
    std::optional<TFileSource> source;
    TQuestionFormat format = TQuestionFormat::Lesson;
    TFileIdentity input;
    try {
        if (const auto identity = FileIdentity(InFolder(folder, in)))
            input = identity->first;
        source.emplace(InFolder(folder, in), TFileLength::AtMostItsSize);
        format = DetectFormat(in, *source);
    } catch (const Error &error) {
        err << in << ": " << CommandLineErrorText(error) << "\n";
        return kUnreadable;
    }
    // When OUT cannot be written, IN is still read to report on it, and OUT's failure comes last.
    std::optional<TPendingFile> pending;
    std::optional<std::string> outFailure;
    try {
        pending.emplace(InFolder(folder, outName),
                        TWriteRules {.ReplaceLink = false, .Mode = {}, .Keep = input, .Owner = {}});
    } catch (const Error &error) {
        outFailure = OutFailureText(error);
    }

    // OUT is written as IN is read, so that neither is held whole. A lesson starts in
    // Windows-1251 and is written again in UTF-8 when a character does not fit.
    TLessonReport lesson;
    TImportFacts facts;
    TCountingSink counted;
    std::optional<TQuestionWriter> writer;
    // Starts OUT again from its start.
    const auto startWriting = [&](bool utf8) {
        try {
            if (pending)
                pending->Restart();
        } catch (const Error &error) {
            outFailure = OutFailureText(error);
            pending.reset();
        }
        writer.emplace(
            target,
            [&](std::string_view piece) {
                if (!pending)
                    return;
                try {
                    pending->Write(piece);
                } catch (const Error &error) {
                    outFailure = OutFailureText(error);
                    pending.reset();
                }
            },
            utf8, kProblemsKept);
    };
    try {
        for (bool utf8 = false;; utf8 = true) {
            try {
                startWriting(utf8);
                if (format == TQuestionFormat::Lesson) {
                    // What --check would report of this file is reported here too, and counts as left out.
                    lesson = CheckLesson(*source, {}, kProblemsKept);
                    source->Rewind();
                    ReadLessonQuestions(*source, lesson, [&](TLessonQuestion &&question) { writer->Add(question); });
                } else {
                    counted = TCountingSink(
                        [&](TLessonQuestion &&question, std::int64_t line) { writer->Add(question, line); },
                        [&] { startWriting(utf8); });
                    facts = ReadImport(*source, format, counted, ConvertedTrueFalseWords(), false, wordList);
                }
                writer->Finish();
                break;
            } catch (const TLessonNeedsUtf8 &) {
                source->Rewind();
            }
        }
    } catch (const Error &error) {
        out.flush();
        err << in << ": " << CommandLineErrorText(error) << "\n";
        return kUnreadable;
    }

    try {
        if (pending)
            pending->Commit();
    } catch (const Error &error) {
        outFailure = OutFailureText(error);
    }

    // OUT is complete (or untouched) before a line of the report is written: a report that cannot
    // be written is said, and the status is that of a failure, but OUT stays.
    bool leftOut = false;
    try {
        if (format == TQuestionFormat::Lesson) {
            if (lesson.ProblemCount > 0) {
                Write(out, FormatReportHeader(in, lesson));
                WriteLessonProblems(*source, lesson, out);
                leftOut = true;
            } else {
                Write(out, LessonCountText(in, static_cast<std::size_t>(lesson.QuestionCount)));
            }
        } else {
            Write(out, FormatImportHeader(in, facts, counted.Questions, counted.ProblemCount));
            WriteBankProblems(*source, format, facts, counted, std::nullopt, out, wordList);
            leftOut = counted.ProblemCount > 0;
        }
        if (outFailure) {
            // OUT's failure is said whether or not the report was written: the status is 2 anyway.
            out.flush();
            err << outName << ": " << *outFailure << "\n";
            return kUnreadable;
        }
        Write(out, FormatExportReport(outName, target, writer->Written(), writer->LeftOutCount(),
                                      writer->ProblemCount() - writer->LeftOutCount(), writer->Problems()));
        Flush(out);
    } catch (const TReportLost &lost) {
        err << ReportLostText(lost.Errno);
        return kUnreadable;
    } catch (const Error &error) {
        out.flush();
        err << in << ": " << CommandLineErrorText(error) << "\n";
        return kUnreadable;
    }
    return leftOut || writer->ProblemCount() > 0 ? kProblems : kClean;
}

/// Writes a text that is the whole of what a command says, and tells whether it was written.
int WriteWhole(std::ostream &out, std::ostream &err, const std::string &text)
{
    try {
        Write(out, text);
        Flush(out);
    } catch (const TReportLost &lost) {
        err << ReportLostText(lost.Errno);
        return kUnreadable;
    }
    return kClean;
}

} // namespace

bool IsCommand(std::span<const std::string_view> arguments) noexcept
{
    if (arguments.empty())
        return false;
    const std::string_view first = arguments.front();
    return first == "--check" || first == "--convert" || first == "--help" || first == "-h" || first == "--version";
}

std::optional<int> RunCommandLine(std::span<const std::string_view> arguments, std::ostream &out, std::ostream &err,
                                  const std::filesystem::path &folder)
{
    if (arguments.empty())
        return std::nullopt;
    const std::string_view first = arguments.front();
    if (first == "--check")
        return CheckFiles(arguments, out, err, folder);
    if (first == "--convert")
        return ConvertFile(arguments, out, err, folder);
    if (first == "--help" || first == "-h")
        return WriteWhole(out, err, std::string(kUsageText));
    if (first == "--version")
        return WriteWhole(out, err, VersionText(QUENLARK_VERSION));
    if (first.starts_with("--")) {
        err << ArgumentErrorText(TArgumentError::UnknownOption, first) << kUsageText;
        return kUnreadable;
    }
    return std::nullopt;
}

} // namespace quenlark
