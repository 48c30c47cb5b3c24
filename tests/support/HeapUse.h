// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The heap a piece of work takes in this process, to the byte: HeapUse.cpp stands in for the C
// library's malloc family (as heap profilers do) and counts what is allocated, so that a test
// can bound the memory of work it runs in its own process on a small input, where a process's
// resident memory would say more of page sizes and libraries than of the work.

#include <cstddef>

namespace quenlark::test {

/// Whether this program counts its heap (not under AddressSanitizer, which keeps its own).
bool HeapCounted();

/// The bytes of heap in use now.
std::ptrdiff_t HeapInUse();

/// Starts a new peak from what is in use now.
void ResetHeapPeak();

/// The most bytes of heap in use since the last ResetHeapPeak.
std::ptrdiff_t HeapPeak();

} // namespace quenlark::test
