// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include "content/LessonCheck.h"
#include "runtime/Errors.h"
#include "runtime/FileSource.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

namespace quenlark {

namespace {

constexpr int kClean = 0;
constexpr int kProblems = 1;
constexpr int kUnreadable = 2;

constexpr std::string_view kUsage =
    "Usage: quenlark [LESSON.qk]\n"
    "       quenlark --check LESSON.qk...\n"
    "\n"
    "Quenlark trains multiple-choice language tests. Without options it opens its window,\n"
    "and the lesson file when one is named.\n"
    "\n"
    "  --check FILE...  check lesson files without opening the window: questions, encoding,\n"
    "                   line ends, and every question that breaks the lesson format.\n"
    "                   Exit status 0: all clean; 1: a file has problems; 2: a file\n"
    "                   cannot be read, or the report cannot be written.\n"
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
        throw TReportLost{errno};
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
        const TLessonReport second =
            CheckLesson(again, [&out](const TLessonProblem &problem) { Write(out, FormatProblem(problem)); }, 0, &report);
        if (second.ProblemCount != report.ProblemCount)
            throw Error(std::string(kFileChangedMessage));
    }
    errno = 0;
    if (!out.flush())
        throw TReportLost{errno};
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
            if (CheckFile(name, out) && status == kClean)
                status = kProblems;
        } catch (const Error &error) {
            out.flush();
            err << name << ": " << error.message() << "\n";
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

} // namespace

std::optional<int> RunCommandLine(int argc, const char *const argv[], std::ostream &out, std::ostream &err)
{
    if (argc < 2)
        return std::nullopt;
    const std::string_view first = argv[1];
    if (first == "--check")
        return CheckFiles(argc, argv, out, err);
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
