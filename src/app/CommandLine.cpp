// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include "app/Messages.h"

#include "content/LessonCheck.h"
#include "content/QuestionTable.h"
#include "formats/ImportText.h"
#include "formats/LessonFile.h"
#include "formats/QuestionFormats.h"
#include "runtime/Errors.h"
#include "runtime/FileSource.h"
#include "runtime/TextFile.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <new>
#include <optional>
#include <ostream>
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

/// Output that could not be written: the report is lost, and the check ends.
struct TReportLost
{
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

/// Checks one lesson file and writes its report to out.
/// @return whether the file has problems.
bool CheckFile(const std::string &name, std::ostream &out)
{
    // One descriptor for both readings: a file renamed in between is not mixed with another.
    TFileSource source(name);
    const TLessonReport report = CheckLesson(source, {}, kProblemsKept);
    Write(out, FormatReportHeader(name, report));
    if (report.ProblemCount <= static_cast<std::int64_t>(report.Problems.size())) {
        for (const TLessonProblem &problem : report.Problems)
            Write(out, FormatProblem(problem));
    } else {
        source.Rewind();
        const TLessonReport second = CheckLesson(
            source, [&out](const TLessonProblem &problem) { Write(out, FormatProblem(problem)); }, 0, &report);
        if (second.ProblemCount != report.ProblemCount)
            throw Error(TErrorKind::FileChanged);
    }
    Flush(out);
    return report.ProblemCount > 0;
}

int CheckFiles(int argc, const char *const argv[], std::ostream &out, std::ostream &err)
{
    if (argc < 3) {
        err << ArgumentErrorText(TArgumentError::CheckNeedsFiles);
        return kUnreadable;
    }
    // A reader that went away is a report that cannot be written, not the end of the program.
    std::signal(SIGPIPE, SIG_IGN);
    int status = kClean;
    for (int i = 2; i < argc; ++i) {
        const std::string name = argv[i];
        try {
            bool problems = false;
            if (std::optional<TImportResult> bank = ReadQuestionBankFile(name)) {
                // What the trainer cuts of the texts when it runs the file is said too.
                AddLessonChanges(bank->Problems, bank->QuestionLines,
                                 NewLessonFile(bank->Questions, kTrainerLineBreak).Changes);
                Write(out, FormatImportReport(name, *bank));
                Flush(out);
                problems = !bank->Problems.empty();
            } else {
                problems = CheckFile(name, out);
            }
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
    const std::size_t dot = path.rfind('.');
    if (dot != std::string_view::npos && path.find('/', dot) == std::string_view::npos) {
        std::string extension(path.substr(dot + 1));
        for (char &c : extension)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (extension == "txt")
            return TQuestionFormat::Aiken;
    }
    return FormatOfName(path);
}

int Convert(const std::string &in, const std::string &outName, TQuestionFormat target, std::ostream &out,
            std::ostream &err);

int ConvertFile(int argc, const char *const argv[], std::ostream &out, std::ostream &err)
{
    std::vector<std::string_view> files;
    std::optional<TQuestionFormat> target;
    for (int i = 2; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument != "--to") {
            files.push_back(argument);
            continue;
        }
        if (i + 1 >= argc || !(target = FormatNamed(argv[i + 1]))) {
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
        return Convert(std::string(in), std::string(outName), *target, out, err);
    } catch (const std::bad_alloc &) {
        out.flush();
        err << in << ": " << kOutOfMemoryText << "\n";
        return kUnreadable;
    }
}

int Convert(const std::string &in, const std::string &outName, TQuestionFormat target, std::ostream &out,
            std::ostream &err)
{
    std::string bytes;
    TFileIdentity input;
    try {
        if (const auto identity = FileIdentity(in))
            input = identity->first;
        bytes = ReadFileBytes(in);
    } catch (const Error &error) {
        err << in << ": " << CommandLineErrorText(error) << "\n";
        return kUnreadable;
    }
    const TQuestionFormat source = DetectFormat(in, bytes);
    std::vector<TLessonQuestion> questions;
    // The line of the file each question starts on.
    std::vector<std::int64_t> lines;
    bool leftOut = false;
    if (source == TQuestionFormat::Lesson) {
        // What --check would report of this file is reported here too, and counts as left out.
        const TLessonReport report = CheckLesson(bytes);
        if (report.ProblemCount > 0) {
            out << FormatReportHeader(in, report);
            for (const TLessonProblem &problem : report.Problems)
                out << FormatProblem(problem);
            leftOut = true;
        }
        TQuestionTable table;
        table.Read(std::move(bytes));
        questions = TableQuestions(table);
        if (!leftOut)
            out << LessonCountText(in, questions.size());
    } else {
        TImportResult result = ReadImport(bytes, source);
        out << FormatImportReport(in, result);
        leftOut = !result.Problems.empty();
        questions = std::move(result.Questions);
        lines = std::move(result.QuestionLines);
    }

    const TExportResult written = WriteQuestions(questions, target);
    try {
        WriteFile(outName, written.Bytes, {.ReplaceLink = false, .Mode = {}, .Keep = input});
    } catch (const Error &error) {
        out.flush();
        err << outName << ": " << CommandLineErrorText(error) << "\n";
        return kUnreadable;
    }
    out << FormatExportReport(outName, target, written, lines);
    return leftOut || !written.Problems.empty() ? kProblems : kClean;
}

} // namespace

std::optional<int> RunCommandLine(int argc, const char *const argv[], std::ostream &out, std::ostream &err)
{
    if (argc < 2)
        return std::nullopt;
    const std::string_view first = argv[1];
    if (first == "--check")
        return CheckFiles(argc, argv, out, err);
    if (first == "--convert")
        return ConvertFile(argc, argv, out, err);
    if (first == "--help" || first == "-h") {
        out << kUsageText;
        return kClean;
    }
    if (first == "--version") {
        out << VersionText(QUENLARK_VERSION);
        return kClean;
    }
    if (first.starts_with("--")) {
        err << ArgumentErrorText(TArgumentError::UnknownOption, first) << kUsageText;
        return kUnreadable;
    }
    return std::nullopt;
}

} // namespace quenlark
