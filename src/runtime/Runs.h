// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>

namespace quenlark {

/// Runs work(run) for each run from 0 to runs - 1 at once: run 0 on this thread, each other on a
/// thread of its own, or on this one after run 0 when no thread can be started, and returns once
/// every run has ended.
/// @throws the exception of the first run, in the runs' order, that threw one, once all have
///         ended.
void RunAtOnce(std::size_t runs, const std::function<void(std::size_t)> &work);

/// How many runs a large piece of work is split into: half the processors, from 1 to at most.
std::size_t RunsFor(std::size_t atMost) noexcept;

} // namespace quenlark
