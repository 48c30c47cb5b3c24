// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include "content/LessonCheck.h"
#include "runtime/Errors.h"
#include "runtime/TextFile.h"

#include <ostream>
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
    "                   cannot be read.\n"
    "  --help           show this help\n"
    "  --version        show the version\n";

int CheckFiles(int argc, const char *const argv[], std::ostream &out, std::ostream &err)
{
    if (argc < 3) {
        err << "quenlark: --check needs at least one lesson file\n";
        return kUnreadable;
    }
    int status = kClean;
    for (int i = 2; i < argc; ++i) {
        const std::string_view name = argv[i];
        try {
            const TLessonReport report = CheckLesson(ReadFileBytes(std::string(name)));
            out << FormatReport(name, report);
            if (!report.Problems.empty() && status == kClean)
                status = kProblems;
        } catch (const Error &error) {
            out.flush();
            err << name << ": " << error.message() << "\n";
            status = kUnreadable;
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
