// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/Calendar.h"

#include <ctime>

namespace quenlark {

namespace {

/// The instant in UTC, written by strftime in that form.
std::string UtcText(std::int64_t secondsSinceEpoch, const char *form)
{
    const auto time = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm utc {};
    ::gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof text, form, &utc);
    return text;
}

} // namespace

std::string UtcTimestamp(std::int64_t secondsSinceEpoch)
{
    return UtcText(secondsSinceEpoch, "%Y-%m-%dT%H:%M:%SZ");
}

std::string UtcBasicTimestamp(std::int64_t secondsSinceEpoch)
{
    return UtcText(secondsSinceEpoch, "%Y%m%dT%H%M%SZ");
}

std::int64_t ParseUtcTimestamp(std::string_view timestamp) noexcept
{
    std::tm utc {};
    const std::string text(timestamp);
    const char *end = ::strptime(text.c_str(), "%Y-%m-%dT%H:%M:%SZ", &utc);
    if (end == nullptr || *end != '\0')
        return 0;
    return static_cast<std::int64_t>(::timegm(&utc));
}

std::int64_t LocalDayOf(const TClock &clock, std::string_view timestamp)
{
    return clock.LocalDay(ParseUtcTimestamp(timestamp));
}

std::string DayText(std::int64_t day)
{
    // Noon UTC of that day has the same calendar date in UTC.
    const std::string stamp = UtcTimestamp(day * 86400 + 43200);
    return stamp.substr(0, 10);
}

} // namespace quenlark
