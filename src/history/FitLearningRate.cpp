// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/FitLearningRate.h"

#include <cmath>
#include <numbers>

namespace quenlark::fsrsfit {

TCosineRate::TCosineRate(double steps, double start) noexcept
    : m_steps(steps)
    , m_start(start)
    , m_rate(start)
{}

double TCosineRate::Next() noexcept
{
    m_step += 1;
    const double pi = std::numbers::pi;
    // The first call returns the start. The later ratios multiply up to start * (1 + cos(pi *
    // m_step / m_steps)) / 2; the middle case avoids dividing by 0 just after the rate has reached
    // 0.
    if (m_step == 0)
        m_rate = m_start;
    else if (std::fmod(m_step - 1 - m_steps, 2 * m_steps) == 0)
        m_rate = m_start * (1 - std::cos(pi / m_steps)) / 2;
    else
        m_rate = (1 + std::cos(pi * m_step / m_steps)) / (1 + std::cos(pi * (m_step - 1) / m_steps)) * m_rate;
    return m_rate;
}

} // namespace quenlark::fsrsfit
