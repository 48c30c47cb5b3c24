// SPDX-License-Identifier: GPL-3.0-or-later
// The clock: a zone known by its rules, local midnights by real zone files, and what the window's
// watch counts as a reason to count again.
#include "runtime/Clock.h"
#include "support/SettableClock.h"

#include <QtTest>

#include <cstdlib>
#include <ctime>

using namespace quenlark;
using quenlark::test::SettableClock;

class TestClock final : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void zoneIdentity_data();
    void zoneIdentity();
    void nextLocalMidnight_data();
    void nextLocalMidnight();
    void watch_data();
    void watch();
    void systemClockFollowsTheZone();
};

void TestClock::cleanup()
{
    ::setenv("TZ", "UTC", 1);
    ::tzset();
}

void TestClock::zoneIdentity_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<bool>("same");

    // Both an hour east of UTC through 1970, by different rules since.
    QTest::newRow("London and Paris") << QByteArray("Europe/London") << QByteArray("Europe/Paris") << false;
    QTest::newRow("a colon changes nothing") << QByteArray(":Europe/Paris") << QByteArray("Europe/Paris") << true;
    QTest::newRow("a zone file by its path")
        << QByteArray("/usr/share/zoneinfo/Europe/Paris") << QByteArray("Europe/Paris") << false;
    QTest::newRow("two rules written out") << QByteArray("XYZ-1") << QByteArray("XYZ-2") << false;
    QTest::newRow("UTC and a rule of no offset") << QByteArray("UTC") << QByteArray("UTC0") << false;
}

void TestClock::zoneIdentity()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(bool, same);

    const TZoneIdentity a = ZoneIdentityOf(first.constData());
    const TZoneIdentity b = ZoneIdentityOf(second.constData());
    QCOMPARE(a == b, same);
    QCOMPARE(a.RulesDigest.size(), std::size_t(64));
    // A zone file's rules are its bytes: the same file by its path has the same rules.
    if (QByteArray(QTest::currentDataTag()) == "a zone file by its path")
        QCOMPARE(a.RulesDigest, b.RulesDigest);
    if (QByteArray(QTest::currentDataTag()) == "London and Paris")
        QVERIFY(a.RulesDigest != b.RulesDigest);
}

void TestClock::nextLocalMidnight_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<qint64>("now");
    QTest::addColumn<qint64>("midnight");

    // 2027-03-10T12:00:00Z.
    QTest::newRow("UTC at noon") << QByteArray("UTC") << qint64(1804680000) << qint64(1804723200);
    QTest::newRow("a second before") << QByteArray("UTC") << qint64(1804723199) << qint64(1804723200);
    QTest::newRow("at midnight, the next one") << QByteArray("UTC") << qint64(1804723200) << qint64(1804809600);
    // Paris at 12:00 UTC is 13:00; its midnight is 23:00 UTC.
    QTest::newRow("Paris") << QByteArray("Europe/Paris") << qint64(1804680000) << qint64(1804719600);
    // Clocks go forward on 2027-03-28 in Paris (a day of 23 hours): its next midnight is 22:00 UTC.
    QTest::newRow("Paris on a short day") << QByteArray("Europe/Paris") << qint64(1806228000) << qint64(1806271200);
    // Kiritimati skipped 1994-12-31 whole: the day after the 30th is 1995-01-01.
    QTest::newRow("a day skipped") << QByteArray("Pacific/Kiritimati") << qint64(788824800) << qint64(788868000);
}

void TestClock::nextLocalMidnight()
{
    QFETCH(QByteArray, zone);
    QFETCH(qint64, now);
    QFETCH(qint64, midnight);

    SettableClock clock(now, zone.toStdString());
    QCOMPARE(clock.NextLocalMidnight(now), midnight);
    QVERIFY(clock.LocalDay(midnight) > clock.LocalDay(now));
    QCOMPARE(clock.LocalDay(midnight - 1), clock.LocalDay(now));
    // Midnight by the local clock.
    QCOMPARE((midnight + clock.LocalOffset(midnight)) % 86400, qint64(0));
}

void TestClock::watch_data()
{
    QTest::addColumn<QByteArray>("steps");
    QTest::addColumn<int>("change");

    // What happens between two looks (noon UTC): "pass s" time runs, "set s" the wall clock is
    // set by s, "sleep s" the machine sleeps, "zone z" the zone changes.
    QTest::newRow("a minute runs") << QByteArray("pass 60") << int(TClockChange::None);
    QTest::newRow("midnight passes") << QByteArray("pass 43260") << int(TClockChange::Day);
    QTest::newRow("the wall clock set ahead") << QByteArray("set 3600") << int(TClockChange::WallJump);
    QTest::newRow("the wall clock set back") << QByteArray("set -3600") << int(TClockChange::WallJump);
    QTest::newRow("a drift the network's time corrects") << QByteArray("set 2") << int(TClockChange::None);
    QTest::newRow("a sleep") << QByteArray("sleep 600") << int(TClockChange::Resumed);
    QTest::newRow("a sleep over midnight") << QByteArray("sleep 50000") << int(TClockChange::Resumed);
    QTest::newRow("another zone, same offsets in 1970") << QByteArray("zone Europe/London") << int(TClockChange::Zone);
    QTest::newRow("the same zone again") << QByteArray("zone Europe/Paris") << int(TClockChange::None);
}

void TestClock::watch()
{
    QFETCH(QByteArray, steps);
    QFETCH(int, change);

    SettableClock clock(SettableClock::kDefaultNow, "Europe/Paris");
    // 12:00 UTC is 13:00 in Paris; midnight passes at 23:00 UTC: before it, the same day.
    clock.Set(SettableClock::kDefaultNow - 3600);
    TClockWatch watch(clock);
    const QList<QByteArray> parts = steps.split(' ');
    if (parts[0] == "pass")
        clock.Pass(parts[1].toLongLong());
    else if (parts[0] == "set")
        clock.Set(clock.Now() + parts[1].toLongLong());
    else if (parts[0] == "sleep")
        clock.Sleep(parts[1].toLongLong());
    else if (parts[0] == "zone")
        clock.SetZone(parts[1].toStdString());
    QCOMPARE(int(watch.Look()), change);
    // Each change is told once: the next look starts from it.
    QCOMPARE(int(watch.Look()), int(TClockChange::None));
}

void TestClock::systemClockFollowsTheZone()
{
    // The system's clock reads TZ again at each look: a zone changed while the trainer runs is
    // seen, and the local days follow it.
    const TSystemClock clock;
    ::setenv("TZ", "Europe/London", 1);
    const TZoneIdentity london = clock.Zone();
    QCOMPARE(london.Name, std::string("Europe/London"));
    // 2027-03-10T23:30:00Z: the 10th in London, the 11th in Paris.
    const std::int64_t lateEvening = 1804721400;
    const std::int64_t day = clock.LocalDay(lateEvening);
    ::setenv("TZ", "Europe/Paris", 1);
    const TZoneIdentity paris = clock.Zone();
    QCOMPARE(paris.Name, std::string("Europe/Paris"));
    QVERIFY(paris != london);
    QCOMPARE(clock.LocalDay(lateEvening), day + 1);
    QCOMPARE(clock.LocalOffset(lateEvening), std::int64_t(3600));
}

QTEST_APPLESS_MAIN(TestClock)
#include "tst_clock.moc"
