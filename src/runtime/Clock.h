// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace quenlark {

/// The local time zone as the process uses it: by its name and by its rules, not by offsets it
/// happens to give. Two zones with the same offsets on some day (London and Paris in 1970) differ.
struct TZoneIdentity
{
    /// TZ when set (its leading ':' dropped), else the zone file /etc/localtime leads to, else
    /// "/etc/localtime" itself.
    std::string Name;
    /// The hex SHA-256 of the zone file's bytes; of the TZ text itself when it names no file
    /// (a rule such as "XYZ-9").
    std::string RulesDigest;
    bool operator==(const TZoneIdentity &) const = default;
};

/// What a clock reads at one moment: the wall clock and the two clocks that do not jump, in
/// milliseconds. Monotonic stops while the machine sleeps, Boot does not.
struct TClockReading
{
    std::int64_t WallMs = 0;
    std::int64_t MonotonicMs = 0;
    std::int64_t BootMs = 0;
};

/// The one source of time of the trainer: the instant now, the local zone and the local days of
/// instants. The program uses TSystemClock; tests set theirs.
class TClock
{
public:
    virtual ~TClock() = default;

    /// Seconds since the epoch, UTC.
    virtual std::int64_t Now() const = 0;
    /// The wall clock and the clocks that never jump, read together.
    virtual TClockReading Read() const = 0;
    /// The local zone in use now.
    virtual TZoneIdentity Zone() const = 0;
    /// The local calendar day of an instant (seconds since the epoch), as days since 1970-01-01.
    virtual std::int64_t LocalDay(std::int64_t secondsSinceEpoch) const = 0;
    /// The local offset from UTC at an instant, in seconds east.
    virtual std::int64_t LocalOffset(std::int64_t secondsSinceEpoch) const = 0;
    /// A clock that goes on from this one as it is now, for a thread that may outlive it.
    virtual std::unique_ptr<TClock> Copy() const = 0;

    /// Today's LocalDay.
    std::int64_t LocalToday() const { return LocalDay(Now()); }
    /// The first second of the next local day after the instant: its local midnight.
    std::int64_t NextLocalMidnight(std::int64_t secondsSinceEpoch) const;
};

/// The zone that TZ (unset: a null pointer) names, the zone files looked for under TZDIR or
/// /usr/share/zoneinfo.
TZoneIdentity ZoneIdentityOf(const char *tz);

/// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) noexcept;

/// The process's clocks and its time zone (TZ, else /etc/localtime), read again at every call so
/// that a zone changed while the trainer runs is seen.
class TSystemClock final : public TClock
{
public:
    std::int64_t Now() const override;
    TClockReading Read() const override;
    TZoneIdentity Zone() const override;
    std::int64_t LocalDay(std::int64_t secondsSinceEpoch) const override;
    std::int64_t LocalOffset(std::int64_t secondsSinceEpoch) const override;
    std::unique_ptr<TClock> Copy() const override;
};

/// What changed about time between two looks: each a reason to count again what is due.
enum class TClockChange {
    None,
    /// The local day is another one (midnight passed, or the clock was set to another day).
    Day,
    /// The wall clock moved against the monotonic one (set by hand, or by the network's time).
    WallJump,
    /// The machine slept: the boot clock ran on while the monotonic one stood still.
    Resumed,
    /// The local zone is another one, by name or by rules.
    Zone,
};

/// Watches a clock for what makes a count of due questions stale. Each Look compares the clock
/// with the last look and remembers it.
class TClockWatch final
{
public:
    /// How far the boot clock may drift from the monotonic one between two looks, or the wall
    /// clock from the boot one, before it counts as a sleep or a jump.
    static constexpr std::int64_t kToleranceMs = 5000;

    explicit TClockWatch(const TClock &clock);

    /// What changed since the last look (the first found of zone, sleep, jump, day); the clock
    /// as it is now becomes the next look's reference.
    TClockChange Look();
    /// Takes the clock as it is now as the reference, without comparing.
    void Reset();

private:
    const TClock &m_clock;
    TClockReading m_reading;
    TZoneIdentity m_zone;
    std::int64_t m_day = 0;
};

} // namespace quenlark
