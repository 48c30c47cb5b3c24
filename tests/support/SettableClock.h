// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Clock.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>

namespace quenlark::test {

/// A clock a test sets: the instant, the time that passes, a sleep of the machine and the local
/// zone, which it makes the process's (TZ) so that local days come from real zone rules.
class SettableClock final : public TClock
{
public:
    /// 2027-03-10T12:00:00Z, a Wednesday, in UTC.
    static constexpr std::int64_t kDefaultNow = 1804680000;

    explicit SettableClock(std::int64_t now = kDefaultNow, const std::string &zone = "UTC")
        : m_wallMs(now * 1000)
    {
        SetZone(zone);
    }

    /// The same clock as it is now, the process's zone left as it is.
    SettableClock(const SettableClock &other)
    {
        const std::lock_guard lock(other.m_mutex);
        m_wallMs = other.m_wallMs;
        m_monotonicMs = other.m_monotonicMs;
        m_bootMs = other.m_bootMs;
        m_zone = other.m_zone;
    }
    SettableClock &operator=(const SettableClock &) = delete;

    std::unique_ptr<TClock> Copy() const override { return std::make_unique<SettableClock>(*this); }

    std::int64_t Now() const override
    {
        const std::lock_guard lock(m_mutex);
        return m_wallMs / 1000;
    }
    TClockReading Read() const override
    {
        const std::lock_guard lock(m_mutex);
        return {m_wallMs, m_monotonicMs, m_bootMs};
    }
    TZoneIdentity Zone() const override
    {
        const std::lock_guard lock(m_mutex);
        return m_zone;
    }
    std::int64_t LocalDay(std::int64_t secondsSinceEpoch) const override
    {
        const auto time = static_cast<std::time_t>(secondsSinceEpoch);
        std::tm local {};
        ::localtime_r(&time, &local);
        return DaysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                             static_cast<unsigned>(local.tm_mday));
    }
    std::int64_t LocalOffset(std::int64_t secondsSinceEpoch) const override
    {
        const auto time = static_cast<std::time_t>(secondsSinceEpoch);
        std::tm local {};
        ::localtime_r(&time, &local);
        return local.tm_gmtoff;
    }

    /// The wall clock set to an instant, as by hand: the monotonic clock does not move.
    void Set(std::int64_t now)
    {
        const std::lock_guard lock(m_mutex);
        m_wallMs = now * 1000;
    }
    /// Time passes: every clock moves on.
    void Pass(std::int64_t seconds)
    {
        const std::lock_guard lock(m_mutex);
        m_wallMs += seconds * 1000;
        m_monotonicMs += seconds * 1000;
        m_bootMs += seconds * 1000;
    }
    /// The machine sleeps: the wall and boot clocks move on, the monotonic one stands.
    void Sleep(std::int64_t seconds)
    {
        const std::lock_guard lock(m_mutex);
        m_wallMs += seconds * 1000;
        m_bootMs += seconds * 1000;
    }
    /// The local zone by name (a zone file under /usr/share/zoneinfo, or a TZ rule).
    void SetZone(const std::string &zone)
    {
        ::setenv("TZ", zone.c_str(), 1);
        ::tzset();
        const std::lock_guard lock(m_mutex);
        m_zone = ZoneIdentityOf(zone.c_str());
    }

private:
    mutable std::mutex m_mutex;
    std::int64_t m_wallMs = 0;
    std::int64_t m_monotonicMs = 1000000;
    std::int64_t m_bootMs = 1000000;
    TZoneIdentity m_zone;
};

} // namespace quenlark::test
