// SPDX-License-Identifier: GPL-3.0-or-later
// A count of what is due stopped at each of its long steps gives nothing and leaves the history
// as it was; a query of the history stopped while it runs ends at once.
#include "flow/DueQuestions.h"
#include "history/History.h"
#include "support/SettableClock.h"
#include "support/SqliteQuery.h"
#include "support/TestText.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <initializer_list>
#include <stop_token>

using namespace quenlark;
using quenlark::test::Query;

namespace {

/// Sessions and answers of the fixture: enough that a query over them takes SQLite many steps.
constexpr int kSessions = 40;
constexpr int kAnswersPerSession = 100;

/// A history at folder/history.sqlite of a lesson file a.qk that is there unchanged: its answers
/// alternate between those with an identity and those recorded before identities were kept, so
/// a count fills identities in, replays the schedule and keeps it.
struct StoppedCountFolder
{
    StoppedCountFolder()
    {
        const QByteArray lesson = "\xEF\xBB\xBFСлово один\r\n@один\r\nдва\r\n#\r\n#\r\n#\r\n"
                                  "Слово два\r\n@два\r\nтри\r\n#\r\n#\r\n#\r\n";
        lessonPath = quenlark::test::WriteFile(dir, "a.qk", lesson);
        const std::string digest = QCryptographicHash::hash(lesson, QCryptographicHash::Sha256).toHex().toStdString();
        THistory history(clock, database.toStdString());
        for (int s = 0; s < kSessions; ++s) {
            THistorySession session;
            session.LessonPath = lessonPath;
            session.LessonSha256 = digest;
            session.OrderMode = "GoLesson";
            session.StartedAt = session.EndedAt = UtcTimestamp(clock.Now() - (kSessions - s) * 86400);
            for (int a = 0; a < kAnswersPerSession; ++a) {
                const std::int32_t index = a % 2;
                session.Answers.push_back({index, index == 0 ? "Слово один" : "Слово два", a % 3 == 0 ? 1 : 0, true,
                                           s % 2 == 0 ? std::string() : "key" + std::to_string(index), 2});
            }
            history.Record(session);
        }
    }

    /// The rows a query gives on the history, one query after another.
    QList<QByteArray> Rows(std::initializer_list<const char *> queries) const
    {
        QList<QByteArray> rows;
        for (const char *sql : queries)
            rows += Query(database, sql);
        return rows;
    }
    /// What the count may write: the answers' identities and numbers (one write for the lesson)...
    QList<QByteArray> Answers() const
    {
        return Rows({"SELECT COUNT(*), COUNT(question_key), COUNT(answer_count) FROM answers",
                     "SELECT group_concat(quote(question_key)) FROM answers", "SELECT * FROM edits",
                     "PRAGMA user_version"});
    }
    /// ... and the schedule it keeps (another).
    QList<QByteArray> Schedule() const
    {
        return Rows({"SELECT group_concat(question_key || ' ' || due_day) FROM schedule",
                     "SELECT COUNT(*) FROM schedule_stamp"});
    }

    QTemporaryDir dir;
    const QByteArray database = QFile::encodeName(dir.filePath("history.sqlite"));
    quenlark::test::SettableClock clock;
    std::string lessonPath;
};

} // namespace

class TestStoppedCount final : public QObject
{
    Q_OBJECT

private slots:
    void stoppedCountGivesAndWritesNothing_data();
    void stoppedCountGivesAndWritesNothing();
    void queryStoppedWhileItRuns();
};

void TestStoppedCount::stoppedCountGivesAndWritesNothing_data()
{
    QTest::addColumn<QByteArray>("step");
    QTest::addColumn<bool>("filledBefore");
    // The start of each long step of a count, by a statement it starts with; none runs the count
    // to its end. A step after the identities were filled in finds that write done, whole.
    QTest::newRow("not stopped") << QByteArray() << true;
    QTest::newRow("the opening's schema") << QByteArray("FROM sqlite_schema") << false;
    QTest::newRow("lessons without identities") << QByteArray("UNION SELECT s.lesson_path") << false;
    QTest::newRow("reading what to fill in") << QByteArray("UNION SELECT a.question_index") << false;
    QTest::newRow("filling identities in") << QByteArray("UPDATE answers SET question_key") << false;
    QTest::newRow("the schedule's replay") << QByteArray("a.question_text, s.lesson_path") << true;
    QTest::newRow("keeping the schedule") << QByteArray("DELETE FROM schedule") << true;
}

void TestStoppedCount::stoppedCountGivesAndWritesNothing()
{
    QFETCH(QByteArray, step);
    QFETCH(bool, filledBefore);
    const StoppedCountFolder folder;
    const QList<QByteArray> answersBefore = folder.Answers();
    const QList<QByteArray> scheduleBefore = folder.Schedule();
    QCOMPARE(scheduleBefore, (QList<QByteArray> {"", "0"}));

    std::stop_source stop;
    QList<QByteArray> afterStop;
    const TStatementWatch watch = [&](std::string_view sql) {
        if (stop.stop_requested())
            afterStop += QByteArray(sql.data(), static_cast<qsizetype>(sql.size()));
        else if (!step.isEmpty() && sql.find(step.constData()) != std::string_view::npos)
            stop.request_stop();
    };
    const TDueCount count = CountDue(folder.clock, folder.database.toStdString(), {}, stop.get_token(), watch);

    // The identities, all of them or none.
    const QList<QByteArray> answers = folder.Answers();
    QCOMPARE(answers != answersBefore, filledBefore);
    QCOMPARE(answers.first(), QByteArray(filledBefore ? "4000|4000|4000" : "4000|2000|4000"));
    if (step.isEmpty()) {
        // The fixture makes the count write: the schedule kept, of the two questions filled in
        // and the two recorded with made-up identities (not found in the file).
        QVERIFY(count.Schedule.Stamp);
        QCOMPARE(count.Schedule.Questions.size(), std::size_t(4));
        QVERIFY(count.Due > 0);
        QCOMPARE(folder.Schedule().last(), QByteArray("1"));
        return;
    }
    QVERIFY2(stop.stop_requested(), "the count never reached the step");
    QCOMPARE(count.Due, std::int64_t(0));
    QVERIFY(!count.Schedule.Stamp);
    QVERIFY(count.Schedule.Questions.empty());
    QVERIFY(!count.Failure);
    QVERIFY(count.Unread.empty());
    // Nothing begun is kept, and nothing but the end of a transaction follows the stop.
    QCOMPARE(folder.Schedule(), scheduleBefore);
    for (const QByteArray &sql : afterStop)
        QVERIFY2(sql == "ROLLBACK" || sql == "COMMIT", sql.constData());
}

void TestStoppedCount::queryStoppedWhileItRuns()
{
    const StoppedCountFolder folder;
    {
        THistory history(folder.clock, folder.database.toStdString());
        QCOMPARE(history.LessonsWithoutKeys().size(), std::size_t(1));
    }
    // Stopped as the query starts, it ends in SQLite's steps, before its first row: an empty
    // history's answer, and no failure.
    std::stop_source stop;
    THistory history(folder.clock, folder.database.toStdString());
    history.StopWhen(stop.get_token());
    history.WatchStatements([&stop](std::string_view sql) {
        if (sql.find("UNION SELECT s.lesson_path") != std::string_view::npos)
            stop.request_stop();
    });
    QVERIFY(history.LessonsWithoutKeys().empty());
    QVERIFY(stop.stop_requested());
    QVERIFY(!history.PendingFailure());
    // Nothing opens the history again.
    QVERIFY(history.Lessons().empty());
}

QTEST_GUILESS_MAIN(TestStoppedCount)
#include "tst_stoppedcount.moc"
