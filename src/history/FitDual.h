// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Forward-mode differentiation for the fit of FSRS-6's parameters: a value with its derivatives by
// the parameters the fit trains, and the arithmetic the memory model needs of it.

#include <array>
#include <cmath>
#include <cstddef>

namespace quenlark::fsrsfit {

/// With whole-day intervals and no learning steps the short-term parameters w17 to w19 never act
/// but through the floor of a lapse's stability; fsrs-rs freezes them at 0 and, with them, the
/// initial stabilities w0 to w3, which the search before the training sets. The rest is trained.
inline constexpr std::array<std::size_t, 14> kTrained {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20};
inline constexpr std::size_t kGradients = kTrained.size();

/// A value with its derivatives by the trained parameters (forward-mode differentiation).
struct TDual
{
    double V = 0;
    std::array<double, kGradients> D {};

    TDual() = default;
    TDual(double value) noexcept
        : V(value)
    {}
};

inline TDual operator+(TDual a, const TDual &b) noexcept
{
    a.V += b.V;
    for (std::size_t i = 0; i < kGradients; ++i)
        a.D[i] += b.D[i];
    return a;
}

inline TDual operator-(TDual a, const TDual &b) noexcept
{
    a.V -= b.V;
    for (std::size_t i = 0; i < kGradients; ++i)
        a.D[i] -= b.D[i];
    return a;
}

inline TDual operator*(const TDual &a, const TDual &b) noexcept
{
    TDual r;
    r.V = a.V * b.V;
    for (std::size_t i = 0; i < kGradients; ++i)
        r.D[i] = a.D[i] * b.V + b.D[i] * a.V;
    return r;
}

inline TDual operator/(const TDual &a, const TDual &b) noexcept
{
    TDual r;
    r.V = a.V / b.V;
    const double inverse = 1 / b.V;
    for (std::size_t i = 0; i < kGradients; ++i)
        r.D[i] = (a.D[i] - r.V * b.D[i]) * inverse;
    return r;
}

/// f(a) from f's value and slope at a.
inline TDual Chain(const TDual &a, double value, double slope) noexcept
{
    TDual r;
    r.V = value;
    for (std::size_t i = 0; i < kGradients; ++i)
        r.D[i] = a.D[i] * slope;
    return r;
}

inline TDual exp(const TDual &a) noexcept
{
    const double value = std::exp(a.V);
    return Chain(a, value, value);
}

inline TDual log(const TDual &a) noexcept
{
    return Chain(a, std::log(a.V), 1 / a.V);
}

inline TDual pow(const TDual &a, const TDual &b) noexcept
{
    return exp(b * log(a));
}

inline double Value(double x) noexcept
{
    return x;
}

inline double Value(const TDual &x) noexcept
{
    return x.V;
}

} // namespace quenlark::fsrsfit
