// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/HeapUse.h"

#include <atomic>

#include <malloc.h>

namespace {

// Keeps a running total and a high-water mark of the process's heap by replacing the allocation
// functions. Allocating calls go to the C library's __libc_ entry points, and the block's size is
// then added to the total, which may raise the mark. Both numbers are atomics shared between
// threads; a measurement resets the mark before the work and reads it afterwards.
std::atomic<std::ptrdiff_t> &InUse()
{
    // Constant-initialized, so it is ready for allocations made before other static constructors
    // run.
    static std::atomic<std::ptrdiff_t> bytes {0};
    return bytes;
}

std::atomic<std::ptrdiff_t> &Peak()
{
    static std::atomic<std::ptrdiff_t> bytes {0};
    return bytes;
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)

bool quenlark::test::HeapCounted()
{
    // Nothing is counted in this build, so both figures stay at 0.
    return false;
}

#else

extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *data, std::size_t size);
void *__libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void *data);
}

namespace {

void *Counted(void *data)
{
    if (data != nullptr) {
        // fetch_add returns the old total, so the size is added again. The usable size, not the
        // requested one, is what Uncount can look up later.
        const auto now = InUse().fetch_add(static_cast<std::ptrdiff_t>(::malloc_usable_size(data)))
                         + static_cast<std::ptrdiff_t>(::malloc_usable_size(data));
        std::ptrdiff_t peak = Peak().load();
        // A failed exchange reloads peak, so the loop ends once another thread has stored a mark
        // at least as high.
        while (now > peak && !Peak().compare_exchange_weak(peak, now)) {}
    }
    return data;
}

void Uncount(void *data)
{
    if (data != nullptr)
        InUse().fetch_sub(static_cast<std::ptrdiff_t>(::malloc_usable_size(data)));
}

} // namespace

// The C library lets a program replace malloc, calloc, realloc and free (and the aligned
// allocations); every allocation of the process, the C library's own included, comes here.
extern "C" {

void *malloc(std::size_t size)
{
    return Counted(__libc_malloc(size));
}

void *calloc(std::size_t count, std::size_t size)
{
    return Counted(__libc_calloc(count, size));
}

void *realloc(void *data, std::size_t size)
{
    // Must come before the call, which may free the old block and leave its size unreadable.
    Uncount(data);
    void *moved = __libc_realloc(data, size);
    if (moved == nullptr && size != 0 && data != nullptr) {
        // Not moved: the old block stays.
        Counted(data);
        return nullptr;
    }
    return Counted(moved);
}

void free(void *data)
{
    Uncount(data);
    __libc_free(data);
}

void *memalign(std::size_t alignment, std::size_t size)
{
    return Counted(__libc_memalign(alignment, size));
}

void *aligned_alloc(std::size_t alignment, std::size_t size)
{
    return Counted(__libc_memalign(alignment, size));
}

int posix_memalign(void **data, std::size_t alignment, std::size_t size)
{
    // 24 passes the first test on a 64-bit system but fails the second, as 24 & 23 is 16.
    if (alignment % sizeof(void *) != 0 || (alignment & (alignment - 1)) != 0)
        return 22; // EINVAL
    void *block = Counted(__libc_memalign(alignment, size));
    if (block == nullptr)
        return 12; // ENOMEM
    *data = block;
    return 0;
}

void *valloc(std::size_t size)
{
    return Counted(__libc_memalign(4096, size));
}

void *pvalloc(std::size_t size)
{
    // Rounds up to whole 4096-byte pages: 5000 becomes 8192.
    return Counted(__libc_memalign(4096, (size + 4095) & ~std::size_t {4095}));
}

} // extern "C"

bool quenlark::test::HeapCounted()
{
    return true;
}

#endif

std::ptrdiff_t quenlark::test::HeapInUse()
{
    return InUse().load();
}

void quenlark::test::ResetHeapPeak()
{
    Peak().store(InUse().load());
}

std::ptrdiff_t quenlark::test::HeapPeak()
{
    return Peak().load();
}
