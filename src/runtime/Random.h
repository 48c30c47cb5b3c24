// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <random>

namespace quenlark {

/// The random number source of the lesson.
class RandomSource
{
public:
    virtual ~RandomSource() = default;

    /// Seeds the source from the clock.
    virtual void Randomize() = 0;

    /// A uniformly distributed integer in 0 .. n-1; 0 when n is 0 or less.
    virtual std::int32_t RandomBelow(std::int32_t n) = 0;
};

/// The program's random number source: a Mersenne twister, seeded by hand or from the clock.
class StdRandomSource final : public RandomSource
{
public:
    explicit StdRandomSource(std::uint32_t seed = 0);

    void Seed(std::uint32_t seed);
    void Randomize() override;
    std::int32_t RandomBelow(std::int32_t n) override;

private:
    std::mt19937 m_engine;
};

} // namespace quenlark
