// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/Clock.h"

#include "runtime/DigestingSource.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace quenlark {

namespace {

/// The bytes of a regular file, links followed; nothing when it cannot be read.
std::optional<std::string> FileBytes(const std::filesystem::path &path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::int64_t Milliseconds(clockid_t id) noexcept
{
    timespec time {};
    ::clock_gettime(id, &time);
    return static_cast<std::int64_t>(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
}

} // namespace

std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) noexcept
{
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

std::int64_t TClock::NextLocalMidnight(std::int64_t secondsSinceEpoch) const
{
    // Local days are at most 26 hours long and at least 22 (a zone's rules moved): the first
    // second of the next day is found by halving between an instant of this day and one past it.
    const std::int64_t day = LocalDay(secondsSinceEpoch);
    std::int64_t before = secondsSinceEpoch;
    std::int64_t after = secondsSinceEpoch + 27 * 3600;
    while (LocalDay(after) <= day)
        after += 24 * 3600;
    while (after - before > 1) {
        const std::int64_t middle = before + (after - before) / 2;
        (LocalDay(middle) > day ? after : before) = middle;
    }
    return after;
}

TZoneIdentity ZoneIdentityOf(const char *tz)
{
    TZoneIdentity zone;
    const char *folderVariable = std::getenv("TZDIR");
    const std::filesystem::path folder =
        folderVariable != nullptr && *folderVariable != '\0' ? folderVariable : "/usr/share/zoneinfo";
    std::filesystem::path file;
    if (tz == nullptr) {
        // The system's zone: /etc/localtime, which is named by the zone file it leads to.
        const std::filesystem::path local = "/etc/localtime";
        std::error_code error;
        const std::filesystem::path target = std::filesystem::canonical(local, error);
        zone.Name = error ? local.string() : target.string();
        const std::string text = zone.Name;
        if (text.starts_with(folder.string() + "/"))
            zone.Name = text.substr(folder.string().size() + 1);
        file = local;
    } else {
        std::string name = tz;
        if (name.starts_with(':'))
            name.erase(0, 1);
        // An empty TZ is UTC to the C library.
        zone.Name = name.empty() ? std::string("Universal") : name;
        file = !name.empty() && name.front() == '/' ? std::filesystem::path(name) : folder / zone.Name;
    }
    // A zone is known by its rules: a zone file's bytes, or the rule written out in TZ.
    const std::optional<std::string> bytes = FileBytes(file);
    zone.RulesDigest = Sha256Hex(bytes ? *bytes : zone.Name);
    return zone;
}

std::int64_t TSystemClock::Now() const
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

TClockReading TSystemClock::Read() const
{
    TClockReading reading;
    reading.MonotonicMs = Milliseconds(CLOCK_MONOTONIC);
    reading.BootMs = Milliseconds(CLOCK_BOOTTIME);
    reading.WallMs = Milliseconds(CLOCK_REALTIME);
    return reading;
}

TZoneIdentity TSystemClock::Zone() const
{
    // The C library reads TZ and /etc/localtime again, so the local days follow a change.
    ::tzset();
    return ZoneIdentityOf(std::getenv("TZ"));
}

std::int64_t TSystemClock::LocalDay(std::int64_t secondsSinceEpoch) const
{
    const auto time = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local {};
    ::localtime_r(&time, &local);
    return DaysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                         static_cast<unsigned>(local.tm_mday));
}

std::int64_t TSystemClock::LocalOffset(std::int64_t secondsSinceEpoch) const
{
    const auto time = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local {};
    ::localtime_r(&time, &local);
    return local.tm_gmtoff;
}

std::unique_ptr<TClock> TSystemClock::Copy() const
{
    return std::make_unique<TSystemClock>();
}

TClockWatch::TClockWatch(const TClock &clock)
    : m_clock(clock)
{
    Reset();
}

void TClockWatch::Reset()
{
    m_zone = m_clock.Zone();
    m_reading = m_clock.Read();
    m_day = m_clock.LocalDay(m_reading.WallMs / 1000);
}

TClockChange TClockWatch::Look()
{
    const TZoneIdentity zone = m_clock.Zone();
    const TClockReading reading = m_clock.Read();
    const std::int64_t day = m_clock.LocalDay(reading.WallMs / 1000);
    // The boot clock runs on while the machine sleeps, when the monotonic one does not; the wall
    // clock runs as the boot clock does, unless it was set.
    const std::int64_t sleep = (reading.BootMs - reading.MonotonicMs) - (m_reading.BootMs - m_reading.MonotonicMs);
    const std::int64_t wallDrift = (reading.WallMs - reading.BootMs) - (m_reading.WallMs - m_reading.BootMs);
    TClockChange change = TClockChange::None;
    if (zone != m_zone)
        change = TClockChange::Zone;
    else if (sleep > kToleranceMs)
        change = TClockChange::Resumed;
    else if (std::llabs(wallDrift) > kToleranceMs)
        change = TClockChange::WallJump;
    else if (day != m_day)
        change = TClockChange::Day;
    m_zone = zone;
    m_reading = reading;
    m_day = day;
    return change;
}

} // namespace quenlark
