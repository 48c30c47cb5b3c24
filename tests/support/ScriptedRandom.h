// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A random number source that gives the draws a test asks for, then falls back to a seeded one.

#include "runtime/Random.h"

#include <deque>
#include <vector>

namespace quenlark::test {

class ScriptedRandom final : public RandomSource
{
public:
    explicit ScriptedRandom(std::deque<std::int32_t> draws = {}, std::uint32_t seed = 1)
        : m_draws(std::move(draws))
        , m_fallback(seed)
    {}

    void Randomize() override { ++randomized; }

    std::int32_t RandomBelow(std::int32_t n) override
    {
        arguments.push_back(n);
        if (m_draws.empty())
            return m_fallback.RandomBelow(n);
        const std::int32_t value = m_draws.front();
        m_draws.pop_front();
        return value;
    }

    void Queue(std::initializer_list<std::int32_t> draws) { m_draws.insert(m_draws.end(), draws); }

    int randomized = 0;
    std::vector<std::int32_t> arguments;

private:
    std::deque<std::int32_t> m_draws;
    StdRandomSource m_fallback;
};

} // namespace quenlark::test
