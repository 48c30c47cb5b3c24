// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quenlark::fsrsfit {

/// fsrs-rs's learning rate: a cosine from the start down to 0 over all the steps.
class TCosineRate
{
public:
    TCosineRate(double steps, double start) noexcept;

    /// The rate of the next step.
    double Next() noexcept;

private:
    double m_steps;
    double m_start;
    double m_rate;
    double m_step = -1;
};

} // namespace quenlark::fsrsfit
