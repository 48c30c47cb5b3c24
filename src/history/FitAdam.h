// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/FitDual.h"
#include "history/Fsrs.h"

#include <array>

namespace quenlark::fsrsfit {

/// Adam with fsrs-rs's (PyTorch's) constants, over the trained parameters (kTrained).
class TAdam
{
public:
    /// Moves the trained parameters of `weights` against `gradient` (by kTrained's order) at `rate`.
    void Step(TFsrsWeights &weights, const std::array<double, kGradients> &gradient, double rate) noexcept;

private:
    std::array<double, kGradients> m_mean {};
    std::array<double, kGradients> m_square {};
    int m_step = 0;
};

} // namespace quenlark::fsrsfit
