// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Clock.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quenlark {

/// A point in time as UTC ISO 8601 to the second: "2026-12-15T10:42:07Z".
std::string UtcTimestamp(std::int64_t secondsSinceEpoch);
/// The same in ISO 8601's basic form, fit for a file name: "20261215T104207Z".
std::string UtcBasicTimestamp(std::int64_t secondsSinceEpoch);
/// The seconds since the epoch of a timestamp as UtcTimestamp writes it; 0 when it is not one.
std::int64_t ParseUtcTimestamp(std::string_view timestamp) noexcept;

/// The clock's local day (TClock::LocalDay) of a timestamp as UtcTimestamp writes it.
std::int64_t LocalDayOf(const TClock &clock, std::string_view timestamp);

/// A LocalDay as "2026-12-15".
std::string DayText(std::int64_t day);

} // namespace quenlark
