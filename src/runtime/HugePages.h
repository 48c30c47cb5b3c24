// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace quenlark {

/// Asks the system for huge pages (2 MB) behind the whole 2 MB blocks of a buffer that is
/// about to be filled. Filling a large buffer otherwise costs a page fault per 4 KB page, and
/// for a lesson of a hundred megabytes those faults take more time than the reading itself.
/// Only advice: where the system has no huge pages, or gives them unasked, nothing changes.
void AdviseHugePages(void *data, std::size_t size) noexcept;

} // namespace quenlark
