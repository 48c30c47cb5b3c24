// SPDX-License-Identifier: GPL-3.0-or-later
// Heap taken by the question table: empty (10,001 empty records), with a lesson of a million
// questions loaded, and with a million empty questions (bare line feeds), where the records are
// all there is. Every allocation of this program is counted.

#include "BenchFiles.h"

#include "content/LessonState.h"
#include "content/QuestionTable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <new>

#include <malloc.h>

namespace {

std::size_t g_live = 0;
std::size_t g_peak = 0;

void *Allocate(std::size_t size)
{
    void *block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    g_live += ::malloc_usable_size(block);
    g_peak = std::max(g_peak, g_live);
    return block;
}

/// Aligned blocks live, with the size asked for: the C library maps more for the alignment,
/// but what lies beyond a block is never touched, so the size asked for is what is counted.
struct AlignedBlock
{
    void *Block;
    std::size_t Size;
};
AlignedBlock g_aligned[4096];

void *AllocateAligned(std::size_t size, std::align_val_t alignment)
{
    void *block = std::aligned_alloc(static_cast<std::size_t>(alignment), size);
    if (block == nullptr)
        throw std::bad_alloc();
    AlignedBlock *free = std::find_if(std::begin(g_aligned), std::end(g_aligned),
                                      [](const AlignedBlock &entry) { return entry.Block == nullptr; });
    if (free == std::end(g_aligned))
        std::abort();
    *free = {block, size};
    g_live += size;
    g_peak = std::max(g_peak, g_live);
    return block;
}

void ReleaseAligned(void *block) noexcept
{
    for (AlignedBlock &entry : g_aligned) {
        if (entry.Block == block && block != nullptr) {
            g_live -= entry.Size;
            entry = {};
        }
    }
    std::free(block);
}

void Release(void *block) noexcept
{
    if (block == nullptr)
        return;
    g_live -= ::malloc_usable_size(block);
    std::free(block);
}

} // namespace

void *operator new(std::size_t size)
{
    return Allocate(size);
}
void *operator new[](std::size_t size)
{
    return Allocate(size);
}
void operator delete(void *block) noexcept
{
    Release(block);
}
void operator delete[](void *block) noexcept
{
    Release(block);
}
void operator delete(void *block, std::size_t) noexcept
{
    Release(block);
}
void operator delete[](void *block, std::size_t) noexcept
{
    Release(block);
}
void *operator new(std::size_t size, std::align_val_t alignment)
{
    return AllocateAligned(size, alignment);
}
void *operator new[](std::size_t size, std::align_val_t alignment)
{
    return AllocateAligned(size, alignment);
}
void operator delete(void *block, std::align_val_t) noexcept
{
    ReleaseAligned(block);
}
void operator delete[](void *block, std::align_val_t) noexcept
{
    ReleaseAligned(block);
}
void operator delete(void *block, std::size_t, std::align_val_t) noexcept
{
    ReleaseAligned(block);
}
void operator delete[](void *block, std::size_t, std::align_val_t) noexcept
{
    ReleaseAligned(block);
}

using namespace quenlark;

namespace {

/// A table as the program starts with it: 10,001 empty records.
void EmptyTable(benchmark::State &state)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::size_t before = g_live;
        auto table = std::make_unique<TQuestionTable>();
        benchmark::DoNotOptimize((*table)[kMinRecordCount - 1].BlankCount);
        if (table->Size() != kMinRecordCount)
            state.SkipWithError("the table does not hold 10,001 records");
        bytes = g_live - before;
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

/// The same table after a lesson of a million questions was loaded, and again once it is emptied.
void MillionQuestionTable(benchmark::State &state)
{
    const std::string path = bench::LessonFile(1000000);
    std::size_t loaded = 0;
    std::size_t peak = 0;
    std::size_t emptied = 0;
    for (auto _ : state) {
        const std::size_t before = g_live;
        g_peak = g_live;
        auto table = std::make_unique<TQuestionTable>();
        TLessonState lesson;
        LoadLesson(path, *table, lesson);
        loaded = g_live - before;
        peak = g_peak - before;
        table->Clear();
        emptied = g_live - before;
    }
    const auto fileBytes = static_cast<double>(std::filesystem::file_size(path));
    state.counters["bytes"] = static_cast<double>(loaded);
    state.counters["peak_bytes"] = static_cast<double>(peak);
    state.counters["file_bytes"] = fileBytes;
    state.counters["bytes_per_question"] = static_cast<double>(loaded) / 1e6;
    state.counters["bytes_after_clear"] = static_cast<double>(emptied);
}

/// A million questions of six empty lines each: 6,000,000 line feeds and no text to keep.
void MillionEmptyQuestions(benchmark::State &state)
{
    const std::string bytes(6000000, '\n');
    std::size_t loaded = 0;
    std::size_t peak = 0;
    for (auto _ : state) {
        const std::size_t before = g_live;
        g_peak = g_live;
        auto table = std::make_unique<TQuestionTable>();
        if (table->Read(bytes) != 1000000)
            state.SkipWithError("the lesson did not load whole");
        loaded = g_live - before;
        peak = g_peak - before;
    }
    state.counters["bytes"] = static_cast<double>(loaded);
    state.counters["peak_bytes"] = static_cast<double>(peak);
    state.counters["bytes_per_question"] = static_cast<double>(loaded) / 1e6;
}

} // namespace

BENCHMARK(EmptyTable)->Iterations(1);
BENCHMARK(MillionQuestionTable)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(MillionEmptyQuestions)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
