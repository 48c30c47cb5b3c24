// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the lesson reader against a plain read of the same file, and of rgen per call.

#include "BenchFiles.h"

#include "content/LessonCheck.h"
#include "content/LessonState.h"
#include "content/QuestionDisplay.h"
#include "content/QuestionPresenter.h"
#include "content/QuestionTable.h"
#include "runtime/Convert.h"
#include "runtime/Errors.h"
#include "runtime/FileSource.h"
#include "runtime/HugePages.h"
#include "runtime/Random.h"
#include "runtime/TextFile.h"
#include "settings/Settings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quenlark;

namespace {

/// LoadLesson of a generated lesson into a table that lives across the iterations, as the
/// program's one table does (each load reads into a new table that then replaces it).
void LoadLessonFile(benchmark::State &state)
{
    const std::string path = bench::LessonFile(static_cast<std::int32_t>(state.range(0)));
    TQuestionTable table;
    TLessonState lesson;
    for (auto _ : state) {
        LoadLesson(path, table, lesson);
        benchmark::DoNotOptimize(table[lesson.QuestionCount - 1].BlankCount);
    }
    if (lesson.QuestionCount != state.range(0))
        state.SkipWithError("the lesson did not load whole");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

/// The least any reader must do: read the same file into memory and find every line end
/// with memchr. With hugePages, the buffer gets the same advice that the table gives its
/// large blocks of texts and records, for a like-for-like comparison.
void ReadAndFindLineEnds(benchmark::State &state, bool hugePages)
{
    const std::string path = bench::LessonFile(static_cast<std::int32_t>(state.range(0)));
    std::int64_t lines = 0;
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info
        {};
        ::fstat(fd, &info);
        const auto size = static_cast<std::size_t>(info.st_size);
        const std::unique_ptr<char[]> bytes(new char[size]);
        if (hugePages)
            AdviseHugePages(bytes.get(), size);
        std::size_t got = 0;
        while (got < size) {
            const ssize_t n = ::read(fd, bytes.get() + got, size - got);
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        ::close(fd);

        lines = 0;
        const char *at = bytes.get();
        const char *const end = at + got;
        while (const auto *cr = static_cast<const char *>(std::memchr(at, '\r', static_cast<std::size_t>(end - at)))) {
            ++lines;
            at = cr + 1;
        }
        benchmark::DoNotOptimize(lines);
    }
    if (lines != state.range(0) * 6)
        state.SkipWithError("wrong number of lines");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

/// A window that takes what rgen shows and does nothing with it.
class NoScreen final : public TQuestionDisplay
{
public:
    void SetQuestionText(std::string_view text) override { benchmark::DoNotOptimize(text.data()); }
    void SetAnswerText(int, std::string_view text) override { benchmark::DoNotOptimize(text.data()); }
    void SetAnswerStyle(int, AnswerStyle) override {}
    void SetAnswerButtonVisible(int, bool) override {}
};

/// One rgen call on a question of a realistic lesson of 10,001 questions, in random order.
void Rgen(benchmark::State &state)
{
    TQuestionTable table;
    TLessonState lesson;
    LoadLesson(bench::LessonFile(kMinRecordCount), table, lesson);
    StdRandomSource random(1);
    NoScreen screen;
    for (auto _ : state)
        rgen(random.RandomBelow(lesson.QuestionCount), table, lesson, random, screen);
    benchmark::DoNotOptimize(lesson.CorrectSlot);
}

} // namespace

// CPU time (the process's, page faults included) is the measure: on a shared machine the
// wall-clock time also holds the time that other programs took.
BENCHMARK(LoadLessonFile)->Arg(10001)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadAndFindLineEnds, plain, false)->Arg(10001)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadAndFindLineEnds, huge_pages, true)->Arg(10001)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(Rgen)->Unit(benchmark::kNanosecond);

/// The check alone, as --check runs it: through the fixed buffer, keeping no record.
void CheckLessonFile(benchmark::State &state)
{
    const std::string path = bench::LessonFile(static_cast<std::int32_t>(state.range(0)));
    std::int64_t questions = 0;
    for (auto _ : state) {
        TFileSource source(path);
        questions = CheckLesson(source, {}, 1000).QuestionCount;
        benchmark::DoNotOptimize(questions);
    }
    if (questions != state.range(0))
        state.SkipWithError("the lesson was not read whole");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

/// What wc -l does: the file through a buffer of the same size, its LFs counted.
void ReadAndCountLines(benchmark::State &state)
{
    const std::string path = bench::LessonFile(static_cast<std::int32_t>(state.range(0)));
    const std::unique_ptr<char[]> buffer(new char[TFileSource::kBufferSize]);
    std::int64_t lines = 0;
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        lines = 0;
        for (ssize_t got; (got = ::read(fd, buffer.get(), TFileSource::kBufferSize)) > 0;)
            lines += std::count(buffer.get(), buffer.get() + got, '\n');
        ::close(fd);
        benchmark::DoNotOptimize(lines);
    }
    if (lines != state.range(0) * 6)
        state.SkipWithError("wrong number of lines");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

BENCHMARK(CheckLessonFile)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAndCountLines)->Arg(1000000)->Unit(benchmark::kMillisecond);

namespace {

/// A settings file of size bytes, "false" and then NULs (sparse), in a configuration folder of its
/// own that XDG_CONFIG_HOME names; removed when the run ends.
std::string SparseSettingsFile(std::int64_t size)
{
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "quenlark-settings-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
        ::setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
        std::filesystem::create_directories(pattern + "/quenlark");
        return pattern;
    }();
    const std::string path = SettingsPath();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "false";
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size));
    return path;
}

/// The settings reader on a file of one line of NULs: one pass keeping a few bytes.
void ReadSettingsFile(benchmark::State &state)
{
    SparseSettingsFile(state.range(0));
    TLessonState settings;
    for (auto _ : state) {
        try {
            ReadFromFile(settings);
        } catch (const ConvertError &) {
            // No line 2: the file ends with line 1.
        }
        benchmark::DoNotOptimize(settings.RandomFlag.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

/// The same file read as the settings reader read it when it held the whole file: all its bytes
/// in memory, its first two lines split from them, line 2 converted.
void ReadSettingsWhole(benchmark::State &state)
{
    const std::string path = SparseSettingsFile(state.range(0));
    std::string flag;
    for (auto _ : state) {
        const std::string bytes = ReadFileBytes(path);
        LineReader reader(bytes);
        flag = reader.ReadLine();
        try {
            benchmark::DoNotOptimize(StrToInt(reader.ReadLine()));
        } catch (const ConvertError &) {
            // As above.
        }
        benchmark::DoNotOptimize(flag.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(ReadSettingsFile)->Arg(std::int64_t {64} << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadSettingsWhole)->Arg(std::int64_t {64} << 20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
