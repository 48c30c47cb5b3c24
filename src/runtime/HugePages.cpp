// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/HugePages.h"

#include <cstdint>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

namespace quenlark {

// Shrinks the buffer to the whole 2 MB blocks inside it and advises only those; without
// MADV_HUGEPAGE it does nothing.
void AdviseHugePages([[maybe_unused]] void *data, [[maybe_unused]] std::size_t size) noexcept
{
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kHugePage = std::uintptr_t {1} << 21;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    // A buffer from 3 MB to 9 MB gives first 4 MB and last 8 MB.
    const std::uintptr_t last = (start + size) & ~(kHugePage - 1);
    // A refusal changes nothing but the speed.
    if (last > first)
        ::madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#endif
}

} // namespace quenlark
