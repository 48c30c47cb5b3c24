// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/Random.h"

#include <chrono>

namespace quenlark {

// Draws all numbers from one Mersenne twister, so the same seed and calls repeat the same
// sequence.
StdRandomSource::StdRandomSource(std::uint32_t seed)
    : m_engine(seed)
{}

void StdRandomSource::Seed(std::uint32_t seed)
{
    m_engine.seed(seed);
}

void StdRandomSource::Randomize()
{
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    // seed_seq takes 32-bit values, so the tick count goes in as two halves.
    std::seed_seq seq {static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32)};
    m_engine.seed(seq);
}

std::int32_t StdRandomSource::RandomBelow(std::int32_t n)
{
    // The distribution needs 0 <= n - 1.
    if (n <= 0)
        return 0;
    return std::uniform_int_distribution<std::int32_t>(0, n - 1)(m_engine);
}

} // namespace quenlark
