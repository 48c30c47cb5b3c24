// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/Runs.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace quenlark {

// Spreads work over threads and holds each run's exception in its own slot until all have been
// joined.
void RunAtOnce(std::size_t runs, const std::function<void(std::size_t)> &work)
{
    std::vector<std::exception_ptr> errors(runs);
    const auto guarded = [&work, &errors](std::size_t run) {
        try {
            work(run);
        } catch (...) {
            // No lock is needed: each run touches only its own element. An exception escaping a
            // thread would terminate the program.
            errors[run] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    std::vector<std::size_t> here {0};
    for (std::size_t run = 1; run < runs; ++run) {
        try {
            threads.emplace_back(guarded, run);
        } catch (const std::system_error &) {
            // No thread to be had: the run waits for this one.
            here.push_back(run);
        }
    }
    for (const std::size_t run : here)
        guarded(run);
    for (std::thread &thread : threads)
        thread.join();
    for (const std::exception_ptr &error : errors) {
        if (error)
            std::rethrow_exception(error);
    }
}

std::size_t RunsFor(std::size_t atMost) noexcept
{
    // With 16 processors and atMost 4, 8 is clamped to 4. An unknown processor count, reported as
    // 0, gives 1; the inner max keeps the bounds ordered when atMost is 0.
    return std::clamp<std::size_t>(std::thread::hardware_concurrency() / 2, 1, std::max<std::size_t>(atMost, 1));
}

} // namespace quenlark
