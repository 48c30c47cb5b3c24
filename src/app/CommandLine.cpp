// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include "app/Messages.h"

#include "content/LessonCheck.h"
#include "content/QuestionTable.h"
#include "formats/QuestionFormats.h"
#include "runtime/Errors.h"
#include "runtime/FileSource.h"

#include <cerrno>
#include <csignal>
#include <cstring>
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

constexpr std::string_view kUsage =
    "Usage: quenlark [LESSON.qk]\n"
    "       quenlark --check FILE...\n"
    "       quenlark --convert IN OUT [--to qk|gift|aiken]\n"
    "\n"
    "Quenlark trains multiple-choice language tests. Without options it opens its window,\n"
    "and the lesson file when one is named; a GIFT or Aiken file (Moodle's question\n"
    "formats, recognised by their content) opens as a lesson too.\n"
    "\n"
    "  --check FILE...  check lesson, GIFT and Aiken files without opening the window:\n"
    "                   questions, encoding, line ends, and every problem with its line.\n"
    "                   Exit status 0: all clean; 1: a file has problems; 2: a file\n"
    "                   cannot be read, or the report cannot be written.\n"
    "                   cannot be read.\n"
    "  --convert IN OUT [--to qk|gift|aiken]\n"
    "                   convert a lesson, GIFT or Aiken file; the output format comes\n"
    "                   from --to or from OUT's extension (.qk, .gift; .txt is Aiken).\n"
    "                   Exit status 0: all converted; 1: something was left out (listed);\n"
    "                   2: IN cannot be read or OUT cannot be written (OUT stays as it was).\n"
    "  --help           show this help\n"
    "  --version        show the version\n";

/// How many problems of a file are kept while it is checked. A file with more is read a
/// second time to print them as they are found, so no report grows with the file.
constexpr std::size_t kProblemsKept = 1000;

/// Output that could not be written: the report is lost, and the check ends.
struct TReportLost
{
    int Errno;
};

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
    TLessonReport report;
    {
        TFileSource source(name);
        report = CheckLesson(source, {}, kProblemsKept);
    }
    Write(out, FormatReportHeader(name, report));
    if (report.ProblemCount <= static_cast<std::int64_t>(report.Problems.size())) {
        for (const TLessonProblem &problem : report.Problems)
            Write(out, FormatProblem(problem));
    } else {
        TFileSource again(name);
        const TLessonReport second = CheckLesson(
            again, [&out](const TLessonProblem &problem) { Write(out, FormatProblem(problem)); }, 0, &report);
        if (second.ProblemCount != report.ProblemCount)
            throw Error(TErrorKind::FileChanged);
    }
    errno = 0;
    if (!out.flush())
        throw TReportLost {errno};
    return report.ProblemCount > 0;
}

int CheckFiles(int argc, const char *const argv[], std::ostream &out, std::ostream &err)
{
    if (argc < 3) {
        err << "quenlark: --check needs at least one lesson file\n";
        return kUnreadable;
    }
    // A reader that went away is a report that cannot be written, not the end of the program.
    std::signal(SIGPIPE, SIG_IGN);
    int status = kClean;
    for (int i = 2; i < argc; ++i) {
        const std::string name = argv[i];
        try {
            bool problems = false;
            if (const std::optional<TImportResult> bank = ReadQuestionBankFile(name)) {
                Write(out, FormatImportReport(name, *bank));
                problems = !bank->Problems.empty();
            } else {
                problems = CheckFile(name, out);
            }
            if (problems && status == kClean)
                status = kProblems;
        } catch (const Error &error) {
            out.flush();
            err << name << ": " << ErrorText(error) << "\n";
            status = kUnreadable;
        } catch (const TReportLost &lost) {
            err << "quenlark: the report cannot be written";
            if (lost.Errno != 0)
                err << ": " << std::strerror(lost.Errno);
            err << "\n";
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
    return std::nullopt;
}

/// The output format that a file name's extension stands for.
std::optional<TQuestionFormat> FormatOfExtension(std::string_view path)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos)
        return std::nullopt;
    std::string extension(path.substr(dot + 1));
    for (char &c : extension)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (extension == "txt")
        return TQuestionFormat::Aiken;
    if (extension == "qk" || extension == "gift")
        return FormatNamed(extension);
    return std::nullopt;
}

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
            err << "quenlark: --to needs qk, gift or aiken\n";
            return kUnreadable;
        }
        ++i;
    }
    if (files.size() != 2) {
        err << "quenlark: --convert needs an input file and an output file\n";
        return kUnreadable;
    }
    const std::string_view in = files[0];
    const std::string_view outName = files[1];
    if (!target)
        target = FormatOfExtension(outName);
    if (!target) {
        err << "quenlark: " << outName << ": the extension names no format; add --to qk, gift or aiken\n";
        return kUnreadable;
    }

    std::string bytes;
    try {
        bytes = ReadFileBytes(std::string(in));
    } catch (const Error &error) {
        err << in << ": " << ErrorText(error) << "\n";
        return kUnreadable;
    }
    const TQuestionFormat source = DetectFormat(in, bytes);
    std::vector<TLessonQuestion> questions;
    bool leftOut = false;
    if (source == TQuestionFormat::Lesson) {
        TQuestionTable table;
        table.Read(std::move(bytes));
        questions = TableQuestions(table);
        out << in << ": lesson, " << questions.size() << (questions.size() == 1 ? " question\n" : " questions\n");
    } else {
        TImportResult result = ReadImport(bytes, source);
        out << FormatImportReport(in, result);
        leftOut = !result.Problems.empty();
        questions = std::move(result.Questions);
    }

    const TExportResult written = WriteQuestions(questions, *target);
    try {
        ReplaceFileContents(std::string(outName), written.Bytes);
    } catch (const Error &error) {
        out.flush();
        err << outName << ": " << ErrorText(error) << "\n";
        return kUnreadable;
    }
    out << outName << ": " << FormatName(*target) << ", " << written.Written
        << (written.Written == 1 ? " question written" : " questions written");
    if (written.Problems.empty()) {
        out << "\n";
    } else {
        out << ", " << written.Problems.size() << " left out\n";
        for (const TExportProblem &problem : written.Problems)
            out << "  question " << problem.Question << ": " << DescribeExportProblem(problem) << "\n";
    }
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
        out << kUsage;
        return kClean;
    }
    if (first == "--version") {
        out << "quenlark " << QUENLARK_VERSION << "\n";
        return kClean;
    }
    if (first.starts_with("--")) {
        err << "quenlark: unknown option " << first << "\n" << kUsage;
        return kUnreadable;
    }
    return std::nullopt;
}

} // namespace quenlark
