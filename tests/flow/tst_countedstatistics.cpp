// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics window's figures of what is due, taken from the window's count while the
// history and the day are the count's, and found again once either has changed.
#include "content/LessonState.h"
#include "content/QuestionTable.h"
#include "flow/DueQuestions.h"
#include "flow/LessonFlow.h"
#include "history/History.h"
#include "support/RecordingDisplay.h"
#include "support/ScriptedRandom.h"
#include "support/SettableClock.h"
#include "support/TestText.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <ctime>

using namespace quenlark;
using quenlark::test::RecordingDisplay;
using quenlark::test::ScriptedRandom;

namespace {

constexpr std::int64_t kDay = 86400;

/// count questions "<name> <i>", the right answer "@R<i>" first.
QByteArray Lesson(const QByteArray &name, int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        bytes += name + ' ' + n + "\r\n@R" + n + "\r\nW" + n + "\r\n#\r\n#\r\n#\r\n";
    }
    return bytes;
}

/// A trainer in a folder of its own with lessons a.qk (three questions) and b.qk (two), both
/// taken: b first, a three days later with its first question missed once.
struct Trainer
{
    Trainer()
    {
        quenlark::test::UseConfigFolder(dir);
        quenlark::test::WriteSettingsFile(dir, "false\r\n200\r\n");
        pathA = quenlark::test::WriteFile(dir, "a.qk", Lesson("A", 3));
        pathB = quenlark::test::WriteFile(dir, "b.qk", Lesson("B", 2));
        flow.UseHistory(history);
        flow.StartUp();
        flow.FirstActivation();
        flow.OpenLesson(pathB);
        Take({});
        clock.Pass(3 * kDay);
        flow.OpenLesson(pathA);
        Take({0});
    }

    /// Takes the open lesson: each question right at the first try but those in missed.
    void Take(const std::vector<std::int32_t> &missed)
    {
        flow.StartLesson();
        for (int guard = 0; guard < 100 && display.results.empty(); ++guard) {
            if (std::find(missed.begin(), missed.end(), state.CurrentIndex) != missed.end() && state.WrongCount == 0)
                flow.AnswerClick(state.CorrectSlot == 1 ? 2 : 1);
            flow.AnswerClick(state.CorrectSlot);
        }
        QCOMPARE(display.results.size(), std::size_t(1));
        display.results.clear();
    }

    /// What the window does with a count made on a thread of its own.
    void Count() { Count(flow); }
    void Count(TLessonFlow &to)
    {
        TDueCount count = CountDue(clock, database.toStdString(), history.KeptSchedule());
        history.AdoptSchedule(std::move(count.Schedule));
        to.DueCounted(count);
        due = count.Due;
    }

    QTemporaryDir dir;
    const QByteArray database = QFile::encodeName(dir.filePath("history.sqlite"));
    quenlark::test::SettableClock clock;
    THistory history {clock, database.toStdString()};
    TQuestionTable questions;
    TLessonState state;
    ScriptedRandom random;
    RecordingDisplay display;
    TLessonFlow flow {questions, state, random, display};
    std::string pathA;
    std::string pathB;
    std::int64_t due = -1;
};

/// The figures of what is due, one text each: every lesson's count, the lessons not found, the
/// forecast, the hardest questions.
QList<QByteArray> DueFigures(const TLessonStatistics &statistics)
{
    QList<QByteArray> figures;
    for (const TLessonEntry &lesson : statistics.Lessons)
        figures.append("lesson " + QByteArray::fromStdString(lesson.LessonPath).split('/').last() + " "
                       + (lesson.DueToday ? QByteArray::number(*lesson.DueToday) : QByteArray("?")));
    for (const TMissingLessonEntry &lesson : statistics.MissingLessons)
        figures.append("missing " + QByteArray::fromStdString(lesson.LessonPath).split('/').last() + " "
                       + QByteArray::number(lesson.Questions));
    QByteArray forecast = "forecast";
    for (const std::int64_t day : statistics.DueForecast)
        forecast += ' ' + QByteArray::number(day);
    figures.append(forecast);
    for (const TMissedQuestion &question : statistics.Hardest)
        figures.append("hardest " + QByteArray::number(question.QuestionIndex));
    figures.append("drill " + QByteArray::number(static_cast<qulonglong>(statistics.DrillQuestions)));
    return figures;
}

/// The history's lessons, one text each: path, last taken, share of the last lesson.
QList<QByteArray> LessonList(const std::vector<THistoryLesson> &lessons)
{
    QList<QByteArray> list;
    for (const THistoryLesson &lesson : lessons)
        list.append(QByteArray::fromStdString(lesson.LessonPath + " " + lesson.LessonSha256 + " " + lesson.LastTakenAt)
                    + " " + QByteArray::number(lesson.LastFirstTry) + "/" + QByteArray::number(lesson.LastClicked));
    return list;
}

} // namespace

class TestCountedStatistics final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void countGivesTheSameFigures_data();
    void countGivesTheSameFigures();
    void changedHistoryOrDayIsNotServedStale_data();
    void changedHistoryOrDayIsNotServedStale();
};

void TestCountedStatistics::initTestCase()
{
    // Local days are days in UTC here, whatever the machine's zone.
    qputenv("TZ", "UTC");
    ::tzset();
}

void TestCountedStatistics::countGivesTheSameFigures_data()
{
    QTest::addColumn<int>("daysLater");
    QTest::addColumn<bool>("lessonOpen");
    QTest::addColumn<bool>("bMoved");

    // The day a was taken, two days and two weeks later; a lesson file moved away leaves its
    // questions missing.
    QTest::newRow("the same day") << 0 << true << false;
    QTest::newRow("two days later") << 2 << true << false;
    QTest::newRow("two weeks later") << 14 << true << false;
    QTest::newRow("two weeks later, no lesson open") << 14 << false << false;
    QTest::newRow("two weeks later, b moved") << 14 << true << true;
}

void TestCountedStatistics::countGivesTheSameFigures()
{
    QFETCH(int, daysLater);
    QFETCH(bool, lessonOpen);
    QFETCH(bool, bMoved);

    Trainer trainer;
    trainer.clock.Pass(daysLater * kDay);
    if (bMoved)
        QVERIFY(QFile::rename(trainer.dir.filePath("b.qk"), trainer.dir.filePath("elsewhere.qk")));
    // Without a lesson open, a flow of its own over the same history.
    TQuestionTable questions;
    TLessonState state;
    RecordingDisplay display;
    TLessonFlow bare {questions, state, trainer.random, display};
    bare.UseHistory(trainer.history);
    TLessonFlow &flow = lessonOpen ? trainer.flow : bare;
    // Found on the window's thread, as before any count.
    const TLessonStatistics found = flow.Statistics();
    QVERIFY(found.ScheduleKnown);
    QCOMPARE(found.DueForecast.size(), kForecastDays);
    QCOMPARE(found.Hardest.empty(), !lessonOpen);

    trainer.Count(flow);
    const TLessonStatistics counted = flow.Statistics();
    QCOMPARE(DueFigures(counted), DueFigures(found));
    QCOMPARE(counted.Today, found.Today);
    // The menu's count is the forecast's today, and the lessons' counts add up to it.
    QCOMPARE(trainer.due, counted.DueForecast.front());
    std::int64_t byLesson = 0;
    for (const TLessonEntry &lesson : counted.Lessons)
        byLesson += lesson.DueToday.value_or(0);
    QCOMPARE(byLesson, trainer.due);
    // The day a was taken its questions fall due on later days of the forecast.
    if (daysLater == 0)
        QVERIFY(std::any_of(counted.DueForecast.begin() + 1, counted.DueForecast.end(),
                            [](std::int64_t day) { return day > 0; }));
    if (daysLater == 14)
        QVERIFY(trainer.due > 0);
    QCOMPARE(counted.MissingLessons.size(), std::size_t(bMoved ? 1 : 0));
}

void TestCountedStatistics::changedHistoryOrDayIsNotServedStale_data()
{
    QTest::addColumn<QByteArray>("change");
    QTest::addColumn<bool>("countHolds");

    QTest::newRow("nothing") << QByteArray() << true;
    QTest::newRow("the next day") << QByteArray("day") << false;
    QTest::newRow("a lesson recorded") << QByteArray("lesson") << false;
    QTest::newRow("another retention") << QByteArray("rule") << false;
    // The lesson files change where the history does not see it.
    QTest::newRow("a lesson file moved") << QByteArray("move") << false;
    QTest::newRow("a lesson file edited") << QByteArray("edit") << false;
    QTest::newRow("a lesson file back") << QByteArray("back") << false;
}

void TestCountedStatistics::changedHistoryOrDayIsNotServedStale()
{
    QFETCH(QByteArray, change);
    QFETCH(bool, countHolds);

    Trainer trainer;
    trainer.flow.OpenLesson(trainer.pathB);
    trainer.clock.Pass(14 * kDay);
    const QString elsewhere = trainer.dir.filePath("elsewhere.qk");
    if (change == "back")
        QVERIFY(QFile::rename(trainer.dir.filePath("a.qk"), elsewhere));
    TDueCount count = CountDue(trainer.clock, trainer.database.toStdString(), trainer.history.KeptSchedule());
    trainer.history.AdoptSchedule(std::move(count.Schedule));
    TDueStatistics kept;
    kept.Counted(count);

    if (change == "day") {
        trainer.clock.Pass(kDay);
    } else if (change == "lesson") {
        trainer.Take({1});
    } else if (change == "rule") {
        TScheduleRule rule = trainer.history.ScheduleRule();
        rule.DesiredRetention = 0.8;
        trainer.history.SetScheduleRule(rule);
    } else if (change == "move") {
        QVERIFY(QFile::rename(trainer.dir.filePath("a.qk"), elsewhere));
    } else if (change == "edit") {
        quenlark::test::WriteFile(trainer.dir, "a.qk", Lesson("A", 3).replace("@R1", "@R1 again"));
    } else if (change == "back") {
        QVERIFY(QFile::rename(elsewhere, trainer.dir.filePath("a.qk")));
    }
    TLessonStatistics statistics = trainer.flow.Statistics(false);
    statistics.Today = trainer.clock.LocalToday();
    TLessonStatistics fresh = statistics;
    QCOMPARE(kept.Fill(trainer.history, statistics), countHolds);
    // What is given is what a statistics without any count finds.
    QCOMPARE(TDueStatistics().Fill(trainer.history, fresh), false);
    QCOMPARE(DueFigures(statistics), DueFigures(fresh));
    // The lessons listed are the history's as they are now, whatever changed.
    QCOMPARE(LessonList(kept.Lessons(trainer.history)), LessonList(trainer.history.Lessons()));
    QCOMPARE(statistics.MissingLessons.size(), std::size_t(change == "move" || change == "edit" ? 1 : 0));
}

QTEST_GUILESS_MAIN(TestCountedStatistics)
#include "tst_countedstatistics.moc"
