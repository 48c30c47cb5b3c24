// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/FitAdam.h"

#include <cmath>

namespace quenlark::fsrsfit {

// Takes one Adam step on the trained weights, with running averages kept from call to call;
// kTrained maps each gradient to its weight.
void TAdam::Step(TFsrsWeights &weights, const std::array<double, kGradients> &gradient, double rate) noexcept
{
    constexpr double beta1 = 0.9;
    constexpr double beta2 = 0.999;
    constexpr double epsilon = 1e-8;
    // Counted before use: at step 0 both corrections would be 0 and divide by zero.
    m_step += 1;
    const double bias1 = 1 - std::pow(beta1, m_step);
    const double bias2 = 1 - std::pow(beta2, m_step);
    for (std::size_t i = 0; i < kGradients; ++i) {
        m_mean[i] = beta1 * m_mean[i] + (1 - beta1) * gradient[i];
        m_square[i] = beta2 * m_square[i] + (1 - beta2) * gradient[i] * gradient[i];
        weights[kTrained[i]] -= rate * (m_mean[i] / bias1) / (std::sqrt(m_square[i] / bias2) + epsilon);
    }
}

} // namespace quenlark::fsrsfit
