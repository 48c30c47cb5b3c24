// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/LessonState.h"
#include "content/QuestionTable.h"
#include "flow/DueQuestions.h"
#include "flow/LessonFlow.h"
#include "history/History.h"
#include "support/RecordingDisplay.h"
#include "support/ScriptedRandom.h"
#include "support/SettableClock.h"
#include "support/SqliteQuery.h"
#include "support/TestText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <ctime>
#include <numeric>

using namespace quenlark;
using quenlark::test::Query;
using quenlark::test::RecordingDisplay;
using quenlark::test::ScriptedRandom;

namespace {

/// The day the replayed answers start on, 2026-01-05, as days since 1970-01-01.
constexpr std::int64_t kFirstDay = 20458;

/// Runs sql on the database at path through a connection of its own, as another program would.
void Exec(const QByteArray &path, const char *sql)
{
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    char *error = nullptr;
    const int code = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    const QByteArray message = error != nullptr ? QByteArray(error) : QByteArray();
    sqlite3_free(error);
    sqlite3_close(db);
    QVERIFY2(code == SQLITE_OK, message.constData());
}

/// Three questions in Windows-1251, "Вопрос 0" to "Вопрос 2", the right answer "@R<i>" first.
QByteArray Windows1251Lesson()
{
    QByteArray bytes;
    for (int i = 0; i < 3; ++i) {
        const QByteArray n = QByteArray::number(i);
        bytes += "\xC2\xEE\xEF\xF0\xEE\xF1 " + n + "\r\n@R" + n + "\r\nW" + n + "\r\n#\r\n#\r\n#\r\n";
    }
    return bytes;
}

/// Two questions in UTF-8 with a byte order mark.
QByteArray Utf8Lesson(const QByteArray &first = "Слово один\r\n@один\r\nдва\r\n#\r\n#\r\n#\r\n",
                      const QByteArray &second = "Слово два\r\n@два\r\nтри\r\n#\r\n#\r\n#\r\n")
{
    return "\xEF\xBB\xBF" + first + second;
}

struct Lessons
{
    TQuestionTable questions;
    TLessonState state;
    ScriptedRandom random;
    RecordingDisplay display;
    TLessonFlow flow {questions, state, random, display};
};

/// Takes the open lesson from start to end: each question right at the first try, except those
/// whose index is in missed, which get one wrong click first.
void TakeLesson(Lessons &lessons, const std::vector<std::int32_t> &missed)
{
    lessons.flow.StartLesson();
    for (int guard = 0; guard < 100 && lessons.display.results.empty(); ++guard) {
        const TLessonState &state = lessons.state;
        if (std::find(missed.begin(), missed.end(), state.CurrentIndex) != missed.end() && state.WrongCount == 0)
            lessons.flow.AnswerClick(state.CorrectSlot == 1 ? 2 : 1);
        lessons.flow.AnswerClick(state.CorrectSlot);
    }
    QCOMPARE(lessons.display.results.size(), std::size_t(1));
    lessons.display.results.clear();
}

/// A trainer in a folder of its own: settings in file order, lesson a.qk (Windows1251Lesson) and
/// a history in the folder, not yet started.
struct TrainerFolder
{
    TrainerFolder()
    {
        quenlark::test::UseConfigFolder(dir);
        quenlark::test::WriteSettingsFile(dir, "false\r\n200\r\n");
        pathA = quenlark::test::WriteFile(dir, "a.qk", Windows1251Lesson());
    }

    /// Start-up and the first activation, recording into the history.
    void Start()
    {
        lessons.flow.UseHistory(history);
        lessons.flow.StartUp();
        lessons.flow.FirstActivation();
    }

    QTemporaryDir dir;
    const QByteArray database = QFile::encodeName(dir.filePath("history.sqlite"));
    quenlark::test::SettableClock clock;
    THistory history {clock, database.toStdString()};
    Lessons lessons;
    std::string pathA;
};

/// Records a lesson of /lessons/a.qk with these answers at 09:00 UTC on the first day and three
/// days later; gives the session as recorded last.
THistorySession RecordTwoDays(THistory &history, std::vector<THistoryAnswer> answers)
{
    THistorySession session;
    session.LessonPath = "/lessons/a.qk";
    session.LessonSha256 = "a";
    session.OrderMode = "GoLesson";
    session.Answers = std::move(answers);
    for (const int day : {0, 3}) {
        session.StartedAt = session.EndedAt = UtcTimestamp((kFirstDay + day) * 86400 + 9 * 3600);
        history.Record(session);
    }
    return session;
}

} // namespace

class TestReviewSchedule final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void replay_data();
    void replay();
    void questionKeyNormalises_data();
    void questionKeyNormalises();
    void answersBeforeIdentitiesAreMigrated();
    void answersBeforeTheirNumberAreMigrated();
    void reviewLogForAFit();
    void scheduleKeptUntilTheHistoryChanges_data();
    void scheduleKeptUntilTheHistoryChanges();
    void persistedScheduleAdoptedUntilTheHistoryChanges_data();
    void persistedScheduleAdoptedUntilTheHistoryChanges();
    void ownLessonCarriesTheSchedule_data();
    void ownLessonCarriesTheSchedule();
    void reviewAcrossLessons_data();
    void reviewAcrossLessons();
    void statisticsByDayForecastAndHardest();
    void closingRecordsTheLessonAsAborted_data();
    void closingRecordsTheLessonAsAborted();
    void everyRoundEndsInAKnownState_data();
    void everyRoundEndsInAKnownState();
    void hardestKeepTheirLinesAndSlashes_data();
    void hardestKeepTheirLinesAndSlashes();
    void movedLessonFollowedByContent_data();
    void movedLessonFollowedByContent();
    void leftOutToldOncePerChange();

private:
    void MakeChange(const QByteArray &change, const QByteArray &path, THistorySession session);

    quenlark::test::SettableClock m_clock;
};

void TestReviewSchedule::initTestCase()
{
    // Local days are days in UTC here, whatever the machine's zone.
    qputenv("TZ", "UTC");
    ::tzset();
}

void TestReviewSchedule::cleanup()
{
    // A row that moved the clock to another zone leaves it in UTC for the next.
    m_clock.SetZone("UTC");
}

void TestReviewSchedule::replay_data()
{
    QTest::addColumn<QByteArray>("answers");
    QTest::addColumn<double>("stability");
    QTest::addColumn<int>("dueAfter");
    QTest::addColumn<int>("misses");
    QTest::addColumn<QByteArray>("lastPlace");

    // One question's answers, one lesson each: "<file><day>:<wrong clicks>:<answered right>",
    // the day counted from the first. Expected: the stability of the ts-fsrs reference table,
    // the due day counted from the first, all-time misses, and the file last answered in.
    QTest::newRow("right at the first try") << QByteArray("a0:0:1") << 2.3065 << 3 << 0 << QByteArray("a");
    QTest::newRow("a wrong click") << QByteArray("a0:1:1") << 0.212 << 1 << 1 << QByteArray("a");
    QTest::newRow("aborted after a wrong click") << QByteArray("a0:1:0") << 0.212 << 1 << 1 << QByteArray("a");
    QTest::newRow("Good three days later") << QByteArray("a0:0:1 a3:0:1") << 13.82690327 << 17 << 0 << QByteArray("a");
    QTest::newRow("Again three days later") << QByteArray("a0:0:1 a3:2:1") << 0.63685069 << 4 << 1 << QByteArray("a");
    QTest::newRow("a repeat the same day does not count")
        << QByteArray("a0:0:1 a0:1:1") << 2.3065 << 3 << 1 << QByteArray("a");
    QTest::newRow("no click counts not at all") << QByteArray("a0:0:0 a2:0:1") << 2.3065 << 5 << 0 << QByteArray("a");
    QTest::newRow("no click after the first day") << QByteArray("a0:0:1 a3:0:0") << 2.3065 << 3 << 0 << QByteArray("a");
    QTest::newRow("the same question in another file")
        << QByteArray("a0:0:1 b3:0:1") << 13.82690327 << 17 << 0 << QByteArray("b");
}

void TestReviewSchedule::replay()
{
    QFETCH(QByteArray, answers);
    QFETCH(double, stability);
    QFETCH(int, dueAfter);
    QFETCH(int, misses);
    QFETCH(QByteArray, lastPlace);

    QTemporaryDir dir;
    THistory history(m_clock, QFile::encodeName(dir.filePath("history.sqlite")).toStdString());
    const std::string key = QuestionKey("Q", {"@A", "B", "#", "#", "#"});
    for (const QByteArray &answer : answers.split(' ')) {
        const QList<QByteArray> parts = answer.mid(1).split(':');
        THistorySession session;
        session.LessonPath = "/lessons/" + answer.left(1).toStdString() + ".qk";
        session.LessonSha256 = answer.left(1).toStdString();
        session.EndedAt = UtcTimestamp((kFirstDay + parts[0].toInt()) * 86400 + 9 * 3600);
        session.StartedAt = session.EndedAt;
        session.OrderMode = "GoLesson";
        session.Answers.push_back({0, "Q", parts[1].toInt(), parts[2].toInt() != 0, key});
        history.Record(session);
    }
    const std::vector<TScheduledQuestion> schedule = history.Schedule();
    QCOMPARE(schedule.size(), std::size_t(1));
    const TScheduledQuestion &question = schedule.front();
    QCOMPARE(question.Key, key);
    QVERIFY2(qAbs(question.State.Stability - stability) < 1e-6, QByteArray::number(question.State.Stability, 'f', 8));
    QCOMPARE(question.DueDay - kFirstDay, std::int64_t(dueAfter));
    QCOMPARE(question.Misses, std::int64_t(misses));
    QCOMPARE(QByteArray::fromStdString(question.LessonSha256), lastPlace);
    QCOMPARE(question.LastMissedAt.empty(), misses == 0);
}

void TestReviewSchedule::questionKeyNormalises_data()
{
    QTest::addColumn<QByteArray>("question");
    QTest::addColumn<QByteArray>("rightAnswer");
    QTest::addColumn<bool>("same");

    // Against "Слово один" with "@один": white space at the ends and in runs does not tell
    // questions apart; any other change does.
    QTest::newRow("the same") << QByteArray("Слово один") << QByteArray("@один") << true;
    QTest::newRow("outer and doubled spaces") << QByteArray("  Слово \t один ") << QByteArray("@один ") << true;
    QTest::newRow("another question") << QByteArray("Слово два") << QByteArray("@один") << false;
    QTest::newRow("another answer") << QByteArray("Слово один") << QByteArray("@одна") << false;
    QTest::newRow("the mark moved") << QByteArray("Слово один") << QByteArray("один") << false;
    QTest::newRow("letter case") << QByteArray("слово один") << QByteArray("@один") << false;
}

void TestReviewSchedule::questionKeyNormalises()
{
    QFETCH(QByteArray, question);
    QFETCH(QByteArray, rightAnswer);
    QFETCH(bool, same);
    const std::string reference = QuestionKey("Слово один", {"@один", "два", "#", "#", "#"});
    const std::string key = QuestionKey(question.toStdString(), {rightAnswer.toStdString(), "два", "#", "#", "#"});
    QCOMPARE(key.size(), std::size_t(64));
    QCOMPARE(key == reference, same);
}

void TestReviewSchedule::answersBeforeIdentitiesAreMigrated()
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("history.sqlite"));
    // A history of the first schema, as trainers before identities wrote it.
    Exec(path, R"sql(
CREATE TABLE sessions(id INTEGER PRIMARY KEY, lesson_path TEXT NOT NULL, lesson_sha256 TEXT NOT NULL,
    started_at TEXT NOT NULL, ended_at TEXT NOT NULL, order_mode TEXT NOT NULL, repeat_round INTEGER NOT NULL,
    right_count INTEGER NOT NULL, wrong_count INTEGER NOT NULL, attempt_count INTEGER NOT NULL,
    aborted INTEGER NOT NULL);
CREATE TABLE answers(session_id INTEGER NOT NULL REFERENCES sessions(id), position INTEGER NOT NULL,
    question_index INTEGER NOT NULL, question_text TEXT NOT NULL, wrong_clicks INTEGER NOT NULL,
    answered_right INTEGER NOT NULL);
CREATE INDEX sessions_by_lesson ON sessions(lesson_sha256, ended_at);
CREATE INDEX answers_by_session ON answers(session_id, position);
INSERT INTO sessions VALUES (1, '/l/a.qk', 'aaaa', '2026-01-05T09:00:00Z', '2026-01-05T09:10:00Z', 'GoLesson', 0,
    2, 1, 3, 0);
INSERT INTO answers VALUES (1, 0, 0, 'Q0', 1, 1), (1, 1, 1, 'Q1', 0, 1);
PRAGMA user_version = 1;
)sql");

    THistory history(m_clock, path.toStdString());
    // The answers are kept, but without their lesson file nothing tells what they answered.
    QVERIFY(history.Schedule().empty());
    QCOMPARE(Query(path, "PRAGMA user_version"), QList<QByteArray> {"6"});
    QCOMPARE(Query(path, "SELECT question_index, question_text, question_key IS NULL FROM answers ORDER BY position"),
             (QList<QByteArray> {"0|Q0|1", "1|Q1|1"}));
    // The session's counts come from its answers: Q1 right at the first try, both clicked.
    QCOMPARE(Query(path, "SELECT first_try_count, clicked_count FROM sessions"), QList<QByteArray> {"1|2"});
    QCOMPARE(history.LessonsWithoutKeys(), (std::vector<std::pair<std::string, std::string>> {{"/l/a.qk", "aaaa"}}));

    // Another lesson's digest fills nothing; the file's own does.
    history.FillQuestionKeys("bbbb", [](std::int32_t index) { return "wrong" + std::to_string(index); });
    history.FillQuestionFacts("aaaa", [](std::int32_t index) {
        return TQuestionFacts {"key" + std::to_string(index), 2};
    });
    QCOMPARE(Query(path, "SELECT question_key FROM answers ORDER BY position"), (QList<QByteArray> {"key0", "key1"}));
    QVERIFY(history.LessonsWithoutKeys().empty());
    const std::vector<TScheduledQuestion> schedule = history.Schedule();
    QCOMPARE(schedule.size(), std::size_t(2));
    QCOMPARE(schedule[0].Key, std::string("key0"));
    QCOMPARE(schedule[0].DueDay - kFirstDay, std::int64_t(1));
    QCOMPARE(schedule[1].DueDay - kFirstDay, std::int64_t(3));
}

void TestReviewSchedule::answersBeforeTheirNumberAreMigrated()
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("history.sqlite"));
    // Question 0 shows two answers, question 1 four.
    const QByteArray lesson = Utf8Lesson("Слово один\r\n@один\r\nдва\r\n#\r\n#\r\n#\r\n",
                                         "Слово два\r\n@два\r\nтри\r\nпять\r\nсемь\r\n#\r\n");
    const std::string lessonPath = quenlark::test::WriteFile(dir, "a.qk", lesson);
    const QByteArray digest = QCryptographicHash::hash(lesson, QCryptographicHash::Sha256).toHex();
    // A history of schema version 3, as trainers before the number of answers wrote it: a lesson
    // of a.qk as it is now (one answer still without its identity), and one of the file before
    // an edit.
    Exec(path, (R"sql(
CREATE TABLE sessions(id INTEGER PRIMARY KEY, lesson_path TEXT NOT NULL, lesson_sha256 TEXT NOT NULL,
    started_at TEXT NOT NULL, ended_at TEXT NOT NULL, order_mode TEXT NOT NULL, repeat_round INTEGER NOT NULL,
    right_count INTEGER NOT NULL, wrong_count INTEGER NOT NULL, attempt_count INTEGER NOT NULL,
    aborted INTEGER NOT NULL, first_try_count INTEGER NOT NULL DEFAULT 0, clicked_count INTEGER NOT NULL DEFAULT 0);
CREATE TABLE answers(session_id INTEGER NOT NULL REFERENCES sessions(id), position INTEGER NOT NULL,
    question_index INTEGER NOT NULL, question_text TEXT NOT NULL, wrong_clicks INTEGER NOT NULL,
    answered_right INTEGER NOT NULL, question_key TEXT);
CREATE INDEX sessions_by_lesson ON sessions(lesson_sha256, ended_at);
CREATE INDEX answers_by_session ON answers(session_id, position);
CREATE INDEX answers_without_key ON answers(session_id) WHERE question_key IS NULL;
CREATE TABLE edits(count INTEGER NOT NULL);
INSERT INTO edits VALUES (0);
CREATE TRIGGER sessions_updated AFTER UPDATE ON sessions BEGIN UPDATE edits SET count = count + 1; END;
CREATE TRIGGER sessions_deleted AFTER DELETE ON sessions BEGIN UPDATE edits SET count = count + 1; END;
CREATE TRIGGER answers_updated AFTER UPDATE ON answers BEGIN UPDATE edits SET count = count + 1; END;
CREATE TRIGGER answers_deleted AFTER DELETE ON answers BEGIN UPDATE edits SET count = count + 1; END;
INSERT INTO sessions VALUES (1, ')sql"
                + QByteArray(lessonPath.c_str()) + "', '" + digest + R"sql(', '2026-01-05T09:00:00Z',
    '2026-01-05T09:10:00Z', 'GoLesson', 0, 2, 0, 2, 0, 2, 2);
INSERT INTO sessions VALUES (2, ')sql"
                + QByteArray(lessonPath.c_str()) + R"sql(', 'before', '2026-01-05T10:00:00Z',
    '2026-01-05T10:10:00Z', 'GoLesson', 0, 1, 0, 1, 0, 1, 1);
INSERT INTO answers VALUES (1, 0, 0, 'Слово один', 0, 1, NULL), (1, 1, 1, 'Слово два', 0, 1, 'k1'),
    (2, 0, 0, 'Слово один', 0, 1, 'k0');
PRAGMA user_version = 3;
)sql")
                   .constData());

    THistory history(m_clock, path.toStdString());
    // Migrated: the answers are kept, none knows its number yet, so all are plain FSRS-6.
    const std::vector<TScheduledQuestion> before = history.Schedule();
    QCOMPARE(Query(path, "PRAGMA user_version"), QList<QByteArray> {"6"});
    QCOMPARE(Query(path, "SELECT COUNT(*) FROM answers WHERE answer_count IS NULL"), QList<QByteArray> {"3"});
    QCOMPARE(before.size(), std::size_t(2));
    for (const TScheduledQuestion &question : before)
        QCOMPARE(question.Answers, 0);
    QCOMPARE(history.LessonsWithoutKeys().size(), std::size_t(2));

    // Reading the lesson files again fills in what the file whose digest matches tells: the
    // identity only where it was missing, the number of answers of each; the answers of the file
    // before its edit keep theirs unknown.
    QVERIFY(FillMissingKeys(history).empty());
    QCOMPARE(Query(path, "SELECT session_id, question_index, answer_count, question_key = 'k1' FROM answers "
                         "ORDER BY session_id, position"),
             (QList<QByteArray> {"1|0|2|0", "1|1|4|1", "2|0||0"}));
    QCOMPARE(Query(path, "SELECT COUNT(*) FROM answers WHERE question_key IS NULL"), QList<QByteArray> {"0"});
    QCOMPARE(history.LessonsWithoutKeys(), (std::vector<std::pair<std::string, std::string>> {{lessonPath, "before"}}));
    // Nothing left to fill in the file: reading it again writes nothing.
    const QList<QByteArray> edits = Query(path, "SELECT count FROM edits");
    QVERIFY(FillMissingKeys(history).empty());
    QCOMPARE(Query(path, "SELECT count FROM edits"), edits);

    // The schedule is replayed with them: k1 falls due by the rule of four answers.
    const std::vector<TScheduledQuestion> after = history.Schedule();
    const auto k1 = std::find_if(after.begin(), after.end(), [](const auto &q) { return q.Key == "k1"; });
    QVERIFY(k1 != after.end());
    QCOMPARE(k1->Answers, 4);
    QCOMPARE(k1->State.IntervalDays, TFsrs().First(TFsrsRating::Good, 4).IntervalDays);
}

void TestReviewSchedule::reviewLogForAFit()
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("history.sqlite"));
    THistory history(m_clock, path.toStdString());
    THistorySession session;
    session.LessonPath = "/l/a.qk";
    session.LessonSha256 = "a";
    session.OrderMode = "GoLesson";
    // Day 0: q0 right (4 answers), q1 wrong then right again the same day (counts once, Again),
    // q2 left on screen without a click. Day 2: q0 wrong, q2 without a known number. Then a lesson
    // that ended earlier in the day but was recorded later.
    const auto record = [&](std::int64_t day, int hour, std::vector<THistoryAnswer> answers) {
        session.StartedAt = session.EndedAt = UtcTimestamp((kFirstDay + day) * 86400 + hour * 3600);
        session.Answers = std::move(answers);
        history.Record(session);
    };
    record(0, 9, {{0, "Q0", 0, true, "q0", 4}, {1, "Q1", 1, true, "q1", 2}, {2, "Q2", 0, false, "q2", 3}});
    record(0, 10, {{1, "Q1", 0, true, "q1", 2}});
    record(2, 12, {{0, "Q0", 2, true, "q0", 4}, {2, "Q2", 0, true, "q2", 0}});
    record(2, 8, {{0, "Q0", 0, true, "q0", 4}});

    const std::vector<TQuestionReviews> log = history.ReviewLog();
    QCOMPARE(log.size(), std::size_t(3));
    const auto reviews = [&log](std::size_t q) {
        QStringList text;
        for (const TLoggedReview &review : log[q].Reviews)
            text << QStringLiteral("%1:%2:%3")
                        .arg(review.Day - kFirstDay)
                        .arg(static_cast<int>(review.Rating))
                        .arg(review.Answers);
        return text.join(QLatin1Char(' '));
    };
    QCOMPARE(log[0].Key, std::string("q0"));
    // In the order of the lessons' ends: the lesson that ended at 08:00 on day 2 is its first.
    QCOMPARE(reviews(0), QStringLiteral("0:3:4 2:3:4"));
    QCOMPARE(log[1].Key, std::string("q1"));
    QCOMPARE(reviews(1), QStringLiteral("0:1:2"));
    QCOMPARE(log[2].Key, std::string("q2"));
    QCOMPARE(reviews(2), QStringLiteral("2:3:0"));
}

namespace {

/// The changes to what the schedule depends on, and whether each makes it replayed: the rows of
/// the schedule kept in memory and of the one kept in the database alike. "zone A" moves the
/// clock to zone A after the lessons; "zone A B" records them in A and then moves to B.
void AddStampChanges()
{
    QTest::addColumn<QByteArray>("change");
    QTest::addColumn<bool>("replayed");

    QTest::newRow("nothing") << QByteArray() << false;
    QTest::newRow("another trainer's lesson") << QByteArray("record") << true;
    QTest::newRow("times moved back") << QByteArray("UPDATE sessions SET ended_at = '2026-01-01T09:00:00Z' "
                                                    "WHERE id = 2")
                                      << true;
    QTest::newRow("a lesson removed") << QByteArray("DELETE FROM answers WHERE session_id = 2; "
                                                    "DELETE FROM sessions WHERE id = 2")
                                      << true;
    QTest::newRow("an identity forgotten") << QByteArray("UPDATE answers SET question_key = NULL "
                                                         "WHERE session_id = 2")
                                           << true;
    QTest::newRow("nine hours east") << QByteArray("zone XYZ-9") << true;
    // The rule the schedule was made by: the parameters and the desired retention.
    QTest::newRow("the same rule again") << QByteArray("rule") << false;
    QTest::newRow("another desired retention") << QByteArray("rule retention") << true;
    QTest::newRow("parameters fitted with the guess term") << QByteArray("rule fitted") << true;
    QTest::newRow("other parameters") << QByteArray("rule weights") << true;
    QTest::newRow("the guess term off") << QByteArray("rule plain") << true;
    // An hour moves no day of these answers, but could move another's.
    QTest::newRow("an hour east") << QByteArray("zone XYZ-1") << true;
    // Both an hour east of UTC in 1970 (the offsets a zone was once known by), with other rules.
    QTest::newRow("London to Paris") << QByteArray("zone Europe/London Europe/Paris") << true;
    QTest::newRow("the same zone again") << QByteArray("zone Europe/Paris Europe/Paris") << false;
}

/// The rule of a rule change ("rule" followed by what changes), the default one otherwise.
TScheduleRule RuleOf(const QByteArray &change)
{
    TScheduleRule rule;
    if (change == "rule retention")
        rule.DesiredRetention = 0.85;
    else if (change == "rule fitted")
        rule.Parameters.FittedWithGuess = true;
    else if (change == "rule weights")
        rule.Parameters.Weights[2] = 3;
    else if (change == "rule plain")
        rule.GuessTerm = false;
    return rule;
}

/// The first zone of a zone change (the one the lessons are recorded in), UTC when none.
QByteArray ZoneBefore(const QByteArray &change)
{
    const QList<QByteArray> parts = change.split(' ');
    return change.startsWith("zone ") && parts.size() == 3 ? parts[1] : QByteArray("UTC");
}

} // namespace

void TestReviewSchedule::scheduleKeptUntilTheHistoryChanges_data()
{
    // A schedule replayed through another connection is given again while nothing it depends on
    // has changed, and replayed after any such change.
    AddStampChanges();
}

/// Makes the change to what the schedule depends on, as another trainer, a hand or the clock
/// would.
void TestReviewSchedule::MakeChange(const QByteArray &change, const QByteArray &path, THistorySession session)
{
    if (change == "record") {
        session.StartedAt = session.EndedAt = UtcTimestamp((kFirstDay + 20) * 86400);
        THistory(m_clock, path.toStdString()).Record(session);
    } else if (change.startsWith("zone ")) {
        m_clock.SetZone(change.split(' ').constLast().toStdString());
    } else if (change.startsWith("rule")) {
        // The rule is the trainer's own: it is set where the history is used.
    } else if (!change.isEmpty()) {
        Exec(path, change.constData());
    }
}

void TestReviewSchedule::scheduleKeptUntilTheHistoryChanges()
{
    QFETCH(QByteArray, change);
    QFETCH(bool, replayed);

    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("history.sqlite"));
    m_clock.SetZone(ZoneBefore(change).toStdString());
    THistory history(m_clock, path.toStdString());
    THistorySession session = RecordTwoDays(history, {{0, "Q", 0, true, QuestionKey("Q", {"@A", "B", "#", "#", "#"})}});

    THistory other(m_clock, path.toStdString());
    TScheduleSnapshot snapshot = other.ScheduleSnapshot();
    QCOMPARE(snapshot.Questions.size(), std::size_t(1));
    QVERIFY(snapshot.Stamp);
    // What only the adopted schedule says.
    snapshot.Questions.front().QuestionText = "adopted";
    history.AdoptSchedule(snapshot);
    // Found to match once, it is given again until a change.
    QCOMPARE(history.Schedule().front().QuestionText, std::string("adopted"));

    if (change.startsWith("rule")) {
        history.SetScheduleRule(RuleOf(change));
        // The schedule kept, handed to a count, names the rule it is to be counted by.
        QCOMPARE(history.KeptSchedule().Rule, RuleOf(change));
    }
    MakeChange(change, path, session);
    const std::vector<TScheduledQuestion> schedule = history.Schedule();
    QCOMPARE(schedule.size(), std::size_t(1));
    QCOMPARE(schedule.front().QuestionText == "adopted", !replayed);
    // Given again, not replayed, while nothing changes.
    QCOMPARE(history.Schedule().front().QuestionText, schedule.front().QuestionText);
}

void TestReviewSchedule::persistedScheduleAdoptedUntilTheHistoryChanges_data()
{
    // The schedule a history replayed is kept in the database: the next trainer over the file
    // takes it without replaying while nothing it depends on has changed, and replays after any
    // such change.
    AddStampChanges();
    // A schedule kept by a trainer before the rule was kept with it names none.
    QTest::newRow("kept without its rule") << QByteArray("UPDATE schedule_stamp SET rule = ''") << true;
}

void TestReviewSchedule::persistedScheduleAdoptedUntilTheHistoryChanges()
{
    QFETCH(QByteArray, change);
    QFETCH(bool, replayed);

    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("history.sqlite"));
    m_clock.SetZone(ZoneBefore(change).toStdString());
    THistorySession session;
    {
        THistory first(m_clock, path.toStdString());
        session = RecordTwoDays(first, {{0, "Q", 0, true, QuestionKey("Q", {"@A", "B", "#", "#", "#"})}});
        QCOMPARE(first.Schedule().size(), std::size_t(1));
        QCOMPARE(first.Replays(), std::int64_t(1));
    }
    QCOMPARE(Query(path, "SELECT COUNT(*) FROM schedule"), QList<QByteArray> {"1"});
    // What only the kept schedule says: a replay would put the recorded text back.
    Exec(path, "UPDATE schedule SET question_text = 'kept'");

    MakeChange(change, path, session);
    THistory next(m_clock, path.toStdString());
    next.SetScheduleRule(RuleOf(change));
    const std::vector<TScheduledQuestion> schedule = next.Schedule();
    const std::int64_t replays = next.Replays();
    QCOMPARE(schedule.size(), std::size_t(1));
    QCOMPARE(schedule.front().QuestionText == "kept", !replayed);
    QCOMPARE(replays, std::int64_t(replayed ? 1 : 0));
    if (replayed) {
        // The replay is kept in its turn, with its stamp: a third trainer takes it.
        QCOMPARE(Query(path, "SELECT question_text FROM schedule"), QList<QByteArray> {"Q"});
        THistory third(m_clock, path.toStdString());
        third.SetScheduleRule(RuleOf(change));
        QCOMPARE(third.Schedule().size(), std::size_t(1));
        QCOMPARE(third.Replays(), std::int64_t(0));
    }
}

void TestReviewSchedule::ownLessonCarriesTheSchedule_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("wrongClicks");
    QTest::addColumn<bool>("answeredRight");
    QTest::addColumn<bool>("anotherTrainerFirst");
    QTest::addColumn<bool>("carried");

    // A lesson recorded through the history that keeps the schedule moves it on as a replay of
    // every answer would, without the replay; a lesson that does not end last, or one recorded
    // after another trainer's, makes the schedule replayed.
    QTest::newRow("a later day") << 10 << QByteArray("Q") << 0 << true << false << true;
    QTest::newRow("a miss the same day") << 3 << QByteArray("Q") << 2 << true << false << true;
    QTest::newRow("a new question") << 10 << QByteArray("N") << 1 << true << false << true;
    QTest::newRow("left on screen") << 10 << QByteArray("Q") << 0 << false << false << true;
    QTest::newRow("no identity yet") << 10 << QByteArray() << 0 << true << false << true;
    QTest::newRow("the clock went back") << 1 << QByteArray("Q") << 0 << true << false << false;
    QTest::newRow("another trainer first") << 10 << QByteArray("Q") << 0 << true << true << false;
    // The schedule replayed by this history itself, not adopted: the places of its questions
    // come from the replay.
    QTest::newRow("replayed here, a known question") << 10 << QByteArray("P") << 1 << true << false << true;
}

void TestReviewSchedule::ownLessonCarriesTheSchedule()
{
    QFETCH(int, day);
    QFETCH(QByteArray, key);
    QFETCH(int, wrongClicks);
    QFETCH(bool, answeredRight);
    QFETCH(bool, anotherTrainerFirst);
    QFETCH(bool, carried);

    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("history.sqlite"));
    THistory history(m_clock, path.toStdString());
    const THistorySession session = RecordTwoDays(history, {{0, "Q", 0, true, "Q"}, {1, "P", 1, true, "P"}});
    // What only the kept schedule says: a replay would put the recorded text back.
    const bool replayedHere = QByteArray(QTest::currentDataTag()).startsWith("replayed here");
    if (replayedHere) {
        QCOMPARE(history.Schedule().size(), std::size_t(2));
    } else {
        TScheduleSnapshot snapshot = THistory(m_clock, path.toStdString()).ScheduleSnapshot();
        QCOMPARE(snapshot.Questions.size(), std::size_t(2));
        snapshot.Questions[1].QuestionText = "kept";
        history.AdoptSchedule(snapshot);
        QCOMPARE(history.Schedule()[1].QuestionText, std::string("kept"));
    }

    THistorySession lesson = session;
    lesson.StartedAt = lesson.EndedAt = UtcTimestamp((kFirstDay + day) * 86400 + 18 * 3600);
    lesson.Answers = {{2, "Text " + key.toStdString(), wrongClicks, answeredRight, key.toStdString()}};
    if (anotherTrainerFirst) {
        THistorySession other = session;
        other.StartedAt = other.EndedAt = UtcTimestamp((kFirstDay + 5) * 86400);
        THistory(m_clock, path.toStdString()).Record(other);
    }
    history.Record(lesson);
    history.ReportFailure();

    const std::vector<TScheduledQuestion> kept = history.Schedule();
    // The next trainer takes the schedule this one keeps in the history, carried by the lesson
    // or replayed after it, and replays nothing.
    THistory next(m_clock, path.toStdString());
    const TScheduleSnapshot taken = next.ScheduleSnapshot();
    QCOMPARE(next.Replays(), std::int64_t(0));
    QCOMPARE(taken.Stamp, history.KeptSchedule().Stamp);
    QCOMPARE(taken.Questions.size(), kept.size());
    for (std::size_t k = 0; k < kept.size(); ++k) {
        QCOMPARE(taken.Questions[k].Key, kept[k].Key);
        QCOMPARE(taken.Questions[k].DueDay, kept[k].DueDay);
        QCOMPARE(taken.Questions[k].State.Stability, kept[k].State.Stability);
    }
    // A replay of every answer, the kept schedule forgotten, gives what was carried.
    Exec(path, "DELETE FROM schedule_stamp");
    THistory fresh(m_clock, path.toStdString());
    const TScheduleSnapshot replayed = fresh.ScheduleSnapshot();
    QCOMPARE(fresh.Replays(), std::int64_t(1));
    if (!replayedHere)
        QCOMPARE(kept[1].QuestionText == "kept", carried);
    // The stamp carried forward is the one a replay finds: another connection's count is taken.
    QCOMPARE(history.KeptSchedule().Stamp, replayed.Stamp);
    QCOMPARE(kept.size(), replayed.Questions.size());
    for (std::size_t k = 0; k < kept.size(); ++k) {
        const TScheduledQuestion &a = kept[k];
        const TScheduledQuestion &b = replayed.Questions[k];
        QCOMPARE(a.Key, b.Key);
        QCOMPARE(a.State.Stability, b.State.Stability);
        QCOMPARE(a.State.Difficulty, b.State.Difficulty);
        QCOMPARE(a.State.IntervalDays, b.State.IntervalDays);
        QCOMPARE(a.LastDay, b.LastDay);
        QCOMPARE(a.DueDay, b.DueDay);
        QCOMPARE(a.Misses, b.Misses);
        QCOMPARE(a.LastMissedAt, b.LastMissedAt);
        QCOMPARE(a.QuestionIndex, b.QuestionIndex);
        if (a.QuestionText != "kept")
            QCOMPARE(a.QuestionText, b.QuestionText);
    }
}

void TestReviewSchedule::reviewAcrossLessons_data()
{
    QTest::addColumn<QByteArray>("change");
    QTest::addColumn<int>("reviewed");
    QTest::addColumn<int>("missing");
    QTest::addColumn<QList<QByteArray>>("recorded");

    // Lesson a (Windows-1251, three questions, the first missed) and b (UTF-8, two) were taken
    // ten days ago; between then and the review a file may change.
    QTest::newRow("unchanged") << QByteArray() << 5 << 0 << QList<QByteArray> {"a.qk|3", "b.qk|2"};
    // b's questions swap places and its second gets another answer: the first is still found.
    QTest::newRow("b edited") << QByteArray("edit b") << 4 << 1 << QList<QByteArray> {"a.qk|3", "b.qk|1"};
    QTest::newRow("a moved") << QByteArray("move a") << 2 << 3 << QList<QByteArray> {"b.qk|2"};
    // A folder where a.qk was: nothing of it can be read, and its questions count as missing.
    QTest::newRow("a unreadable") << QByteArray("folder a") << 2 << 3 << QList<QByteArray> {"b.qk|2"};
    // b gets a question more: its digest changes, its two questions are unchanged and found.
    QTest::newRow("b grown") << QByteArray("grow b") << 5 << 0 << QList<QByteArray> {"a.qk|3", "b.qk|2"};
}

void TestReviewSchedule::reviewAcrossLessons()
{
    QFETCH(QByteArray, change);
    QFETCH(int, reviewed);
    QFETCH(int, missing);
    QFETCH(QList<QByteArray>, recorded);

    TrainerFolder trainer;
    const QTemporaryDir &dir = trainer.dir;
    const QByteArray &database = trainer.database;
    Lessons &lessons = trainer.lessons;
    THistory &history = trainer.history;
    const std::string &pathA = trainer.pathA;
    const std::string pathB = quenlark::test::WriteFile(dir, "b.qk", Utf8Lesson());
    trainer.Start();

    lessons.flow.OpenLesson(pathB);
    TakeLesson(lessons, {});
    lessons.flow.OpenLesson(pathA);
    TakeLesson(lessons, {0});
    // Nothing answered today is due today.
    QCOMPARE(lessons.flow.DueCount(), std::int64_t(0));

    // Ten days pass.
    Exec(database, "UPDATE sessions SET started_at = strftime('%Y-%m-%dT%H:%M:%SZ', started_at, '-10 days'), "
                   "ended_at = strftime('%Y-%m-%dT%H:%M:%SZ', ended_at, '-10 days')");
    QCOMPARE(lessons.flow.DueCount(), std::int64_t(5));

    if (change == "edit b") {
        quenlark::test::WriteFile(dir, "b.qk",
                                  Utf8Lesson("Слово два\r\n@два\r\nчетыре\r\n#\r\n#\r\n#\r\n",
                                             "Слово один\r\n@один\r\nдва\r\n#\r\n#\r\n#\r\n"));
    } else if (change == "move a") {
        QVERIFY(QFile::rename(dir.filePath("a.qk"), dir.filePath("elsewhere.qk")));
    } else if (change == "folder a") {
        QVERIFY(QFile::remove(dir.filePath("a.qk")));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("a.qk")));
    } else if (change == "grow b") {
        quenlark::test::WriteFile(dir, "b.qk", Utf8Lesson() + "Слово три\r\n@три\r\nодин\r\n#\r\n#\r\n#\r\n");
    }
    // The menu's count is what the review finds: questions whose file moved or changed are not in it.
    QCOMPARE(lessons.flow.DueCount(), std::int64_t(reviewed));
    // So is the forecast's today, and no later day holds the questions that cannot be found.
    const std::vector<std::int64_t> forecast = lessons.flow.Statistics().DueForecast;
    QCOMPARE(forecast.size(), kForecastDays);
    QCOMPARE(forecast.front(), std::int64_t(reviewed));
    QCOMPARE(std::accumulate(forecast.begin(), forecast.end(), std::int64_t(0)), std::int64_t(reviewed));

    const std::string caption = lessons.display.caption;
    const TReviewStart start = lessons.flow.StartReview();
    QCOMPARE(start.Questions, reviewed);
    QCOMPARE(start.Missing, missing);
    QVERIFY(lessons.flow.LessonRunning());
    QCOMPARE(lessons.display.commandEnabled[TCommand::StartCommand], false);
    if (change != "move a" && change != "folder a") {
        // The most overdue first: a's missed question, shown in UTF-8 whatever its file's encoding.
        // (The question area ends the text with a line break.)
        QCOMPARE(QByteArray::fromStdString(lessons.display.questionText), QByteArray("Вопрос 0\r\n"));
    }
    for (int guard = 0; guard < 20 && lessons.display.results.empty(); ++guard) {
        // Each question's place in the review, and the lesson it comes from: a's are "Вопрос".
        const TReviewPosition position = lessons.display.reviewPositions.back();
        QCOMPARE(position.Index, guard + 1);
        QCOMPARE(position.Count, reviewed);
        const bool fromA = QByteArray::fromStdString(lessons.display.questionText).startsWith("Вопрос");
        QCOMPARE(position.LessonPath, fromA ? pathA : pathB);
        lessons.flow.AnswerClick(lessons.state.CorrectSlot);
    }
    QCOMPARE(lessons.display.results.size(), std::size_t(1));
    QCOMPARE(lessons.display.results.front().right, reviewed);
    QCOMPARE(lessons.display.reviewPositions.back(), TReviewPosition {});

    // Each answer went to its own lesson's history, as a review.
    QList<QByteArray> sessions;
    for (const QByteArray &row :
         Query(database, "SELECT s.lesson_path, COUNT(*) FROM sessions s JOIN answers a ON a.session_id = s.id "
                         "WHERE s.order_mode = 'Review' GROUP BY s.id ORDER BY s.lesson_path"))
        sessions.append(row.mid(row.lastIndexOf('/') + 1));
    QCOMPARE(sessions, recorded);
    // Each keeps how many answers its question showed in the review: two.
    QCOMPARE(Query(database, "SELECT COUNT(*), COUNT(*) FILTER (WHERE a.answer_count = 2) FROM answers a "
                             "JOIN sessions s ON s.id = a.session_id WHERE s.order_mode = 'Review'"),
             QList<QByteArray> {QByteArray::number(reviewed) + "|" + QByteArray::number(reviewed)});
    // A reviewed question is the same question as in its lesson, and no longer due today.
    QCOMPARE(Query(database, "SELECT COUNT(DISTINCT question_key) FROM answers"), QList<QByteArray> {"5"});
    // What the review could not find is still due, but no review finds it, nor the forecast.
    QCOMPARE(lessons.flow.DueCount(), std::int64_t(0));
    QCOMPARE(lessons.flow.Statistics().DueForecast.front(), std::int64_t(0));
    const std::vector<TScheduledQuestion> schedule = history.Schedule();
    QCOMPARE(std::count_if(
                 schedule.begin(), schedule.end(),
                 [&](const TScheduledQuestion &question) { return question.DueDay <= trainer.clock.LocalToday(); }),
             std::ptrdiff_t(missing));

    // The open lesson stays open, as after a repeat round.
    QVERIFY(!lessons.flow.LessonRunning());
    QCOMPARE(lessons.state.QuestionCount, 3);
    QCOMPARE(lessons.display.caption, caption);
    QCOMPARE(lessons.display.commandEnabled[TCommand::StartCommand], true);
    QCOMPARE(lessons.questions.FileOrder(2).QuestionText, std::string_view("\xC2\xEE\xEF\xF0\xEE\xF1 2"));
}

void TestReviewSchedule::statisticsByDayForecastAndHardest()
{
    TrainerFolder trainer;
    const std::string &path = trainer.pathA;
    THistory &history = trainer.history;
    const std::string digest = Sha256Hex(Windows1251Lesson().toStdString());
    const std::int64_t today = trainer.clock.LocalToday();
    // Lessons of the last days, recorded as trainers before identities did (without them):
    // "<question>:<wrong clicks>:<answered right>" each.
    const auto record = [&](std::int64_t daysAgo, int hour, const char *mode, int round, bool aborted,
                            const QByteArray &answers) {
        THistorySession session;
        session.LessonPath = path;
        session.LessonSha256 = digest;
        session.EndedAt = UtcTimestamp((today - daysAgo) * 86400 + hour * 3600);
        session.StartedAt = session.EndedAt;
        session.OrderMode = mode;
        session.RepeatRound = round;
        session.Aborted = aborted;
        for (const QByteArray &answer : answers.split(' ')) {
            const QList<QByteArray> parts = answer.split(':');
            session.Answers.push_back(
                {parts[0].toInt(), "Q" + parts[0].toStdString(), parts[1].toInt(), parts[2].toInt() != 0, {}});
        }
        history.Record(session);
    };
    record(3, 9, "GoLesson", 0, false, "0:1:1 1:0:1 2:0:1");
    record(3, 10, "GoLesson", 0, false, "0:0:1 1:0:1 2:0:1");
    record(3, 11, "Mistakes", 1, false, "0:1:1");
    record(2, 9, "GoLesson", 0, true, "1:1:0");
    record(1, 9, "Hardest", 1, false, "0:0:1");

    Lessons &lessons = trainer.lessons;
    trainer.Start();
    lessons.flow.OpenLesson(path);
    const TLessonStatistics statistics = lessons.flow.Statistics();

    const auto days = [](const std::vector<TDayProgress> &progress) {
        QList<QByteArray> text;
        for (const TDayProgress &day : progress)
            text.append(QByteArray::fromStdString(day.Day) + "|" + QByteArray::number(day.FirstTryShare, 'f', 3) + "|"
                        + QByteArray::number(day.Lessons));
        return text;
    };
    const auto day = [&](std::int64_t daysAgo) { return QByteArray::fromStdString(DayText(today - daysAgo)); };
    // Two whole lessons on one day, 5 of 6 right at the first try; the aborted one left out.
    QCOMPARE(days(statistics.DailyLessons), QList<QByteArray> {day(3) + "|0.833|2"});
    // The repeat round and the drill apart from them.
    QCOMPARE(days(statistics.DailyRounds), (QList<QByteArray> {day(3) + "|0.000|1", day(1) + "|1.000|1"}));

    // By ts-fsrs: question 0 (Again, then Good two days later) is due in 2 days; question 1
    // (Good, then Again a day later) was due yesterday, so today; question 2 (Good) today.
    std::vector<std::int64_t> forecast(kForecastDays, 0);
    forecast[0] = 2;
    forecast[2] = 1;
    QCOMPARE(statistics.DueForecast, forecast);

    // Question 0 was missed twice, question 1 once, but question 1 is the less likely to be
    // recalled today: it comes first.
    QCOMPARE(statistics.Hardest.size(), std::size_t(2));
    QCOMPARE(statistics.Hardest[0].QuestionIndex, 1);
    QCOMPARE(statistics.Hardest[0].Misses, std::int64_t(1));
    QCOMPARE(statistics.Hardest[0].RightAnswer, std::string("R1"));
    QCOMPARE(statistics.Hardest[0].LastMissedAt, UtcTimestamp((today - 2) * 86400 + 9 * 3600));
    QCOMPARE(QByteArray::fromStdString(statistics.Hardest[0].QuestionText), QByteArray("Вопрос 1"));
    QCOMPARE(statistics.Hardest[1].QuestionIndex, 0);
    QCOMPARE(statistics.Hardest[1].Misses, std::int64_t(2));

    // The drill takes the same questions.
    lessons.flow.StartHardestDrill();
    QCOMPARE(lessons.state.RemainingCount, 1);
    const std::int32_t first = lessons.state.CurrentIndex;
    QVERIFY(first == 0 || first == 1);
}

void TestReviewSchedule::closingRecordsTheLessonAsAborted_data()
{
    QTest::addColumn<QByteArray>("clicks");
    QTest::addColumn<QList<QByteArray>>("recorded");

    // w a wrong click, r a right one; then the trainer closes. recorded: aborted|answers.
    QTest::newRow("after a wrong click") << QByteArray("w") << QList<QByteArray> {"1|1"};
    QTest::newRow("after a right click") << QByteArray("r") << QList<QByteArray> {"1|2"};
    // As with Abort, a lesson without a click is not recorded.
    QTest::newRow("without a click") << QByteArray() << QList<QByteArray> {};
    // A lesson that ended is recorded once, as ended; closing after it adds nothing.
    QTest::newRow("after the end") << QByteArray("rrr") << QList<QByteArray> {"0|3"};
}

void TestReviewSchedule::closingRecordsTheLessonAsAborted()
{
    QFETCH(QByteArray, clicks);
    QFETCH(QList<QByteArray>, recorded);

    TrainerFolder trainer;
    const QByteArray &database = trainer.database;
    Lessons &lessons = trainer.lessons;
    trainer.Start();
    lessons.flow.OpenLesson(trainer.pathA);
    lessons.flow.StartLesson();
    for (const char click : clicks)
        lessons.flow.AnswerClick(click == 'r' ? lessons.state.CorrectSlot : (lessons.state.CorrectSlot == 1 ? 2 : 1));
    lessons.flow.RecordOnClose();
    QVERIFY(!lessons.flow.LessonRunning());
    lessons.flow.RecordOnClose();
    // Closing says nothing: no message box stands between the learner and the closed window.
    QVERIFY(lessons.display.notices.empty());
    if (recorded.isEmpty()) {
        // Not even the database is made.
        QVERIFY(!QFile::exists(QFile::decodeName(database)));
        return;
    }
    QCOMPARE(Query(database, "SELECT s.aborted, COUNT(*) FROM sessions s JOIN answers a ON a.session_id = s.id "
                             "GROUP BY s.id"),
             recorded);
}

void TestReviewSchedule::everyRoundEndsInAKnownState_data()
{
    QTest::addColumn<QByteArray>("round");
    QTest::addColumn<bool>("aborted");
    QTest::addColumn<bool>("lessonOpen");

    // Every kind of round, finished and aborted after a click; a review may also run with no
    // lesson open, which no other round can.
    for (const char *round : {"lesson", "mistakes", "hardest", "review", "try"}) {
        for (const bool aborted : {false, true}) {
            const QByteArray end = aborted ? " aborted" : " finished";
            QTest::newRow(round + end) << QByteArray(round) << aborted << true;
        }
    }
    QTest::newRow("review finished, no lesson open") << QByteArray("review") << false << false;
    QTest::newRow("review aborted, no lesson open") << QByteArray("review") << true << false;
}

void TestReviewSchedule::everyRoundEndsInAKnownState()
{
    QFETCH(QByteArray, round);
    QFETCH(bool, aborted);
    QFETCH(bool, lessonOpen);

    // a.qk taken ten days ago with its first question missed: it is due, missed and hardest.
    TrainerFolder trainer;
    trainer.Start();
    trainer.lessons.flow.OpenLesson(trainer.pathA);
    TakeLesson(trainer.lessons, {0});
    Exec(trainer.database, "UPDATE sessions SET started_at = strftime('%Y-%m-%dT%H:%M:%SZ', started_at, '-10 days'), "
                           "ended_at = strftime('%Y-%m-%dT%H:%M:%SZ', ended_at, '-10 days')");

    // The window of a trainer started afresh on the same history, when no lesson is to be open.
    Lessons fresh;
    Lessons &lessons = lessonOpen ? trainer.lessons : fresh;
    if (!lessonOpen) {
        lessons.flow.UseHistory(trainer.history);
        lessons.flow.StartUp();
        lessons.flow.FirstActivation();
    }
    const std::string caption = lessons.display.caption;
    // The window's count found a question due: the review is on until a lesson starts.
    lessons.flow.DueCounted(1);
    QCOMPARE(lessons.display.commandEnabled.at(TCommand::ReviewCommand), true);

    if (round == "lesson")
        lessons.flow.StartLesson();
    else if (round == "mistakes")
        lessons.flow.StartRepeatRound();
    else if (round == "hardest")
        lessons.flow.StartHardestDrill();
    else if (round == "review")
        QVERIFY(lessons.flow.StartReview().Questions > 0);
    else
        lessons.flow.StartTryRound();
    QVERIFY(lessons.flow.LessonRunning());
    QCOMPARE(lessons.display.commandEnabled.at(TCommand::ReviewCommand), false);
    // A count that arrives meanwhile leaves the review off while the round runs.
    lessons.flow.DueCounted(5);
    QCOMPARE(lessons.display.commandEnabled.at(TCommand::ReviewCommand), false);
    // A review tells it is one from its first question, and where the question comes from.
    if (round == "review") {
        QCOMPARE(lessons.display.reviewPositions.size(), std::size_t(1));
        QCOMPARE(lessons.display.reviewPositions.front().Index, 1);
        QCOMPARE(lessons.display.reviewPositions.front().LessonPath, trainer.pathA);
    } else {
        QVERIFY(lessons.display.reviewPositions.empty());
    }
    if (aborted) {
        lessons.flow.AnswerClick(lessons.state.CorrectSlot == 1 ? 2 : 1);
        lessons.flow.AbortLesson();
    } else {
        for (int guard = 0; guard < 100 && lessons.display.results.empty(); ++guard)
            lessons.flow.AnswerClick(lessons.state.CorrectSlot);
        QCOMPARE(lessons.display.results.size(), std::size_t(1));
    }

    // The phase the window knows: no lesson runs, the caption names what it named before, and
    // what acts on the open lesson is on exactly when one is open; the statistics, of every
    // lesson, are on either way.
    QVERIFY(!lessons.flow.LessonRunning());
    QCOMPARE(lessons.display.caption, caption);
    const auto &enabled = lessons.display.commandEnabled;
    QCOMPARE(enabled.at(TCommand::StartCommand), lessonOpen);
    QCOMPARE(enabled.at(TCommand::StatisticsCommand), true);
    QCOMPARE(enabled.at(TCommand::AbortCommand), false);
    QCOMPARE(enabled.at(TCommand::OpenCommand), true);
    // Mistakes to repeat or save are the open lesson's, from the round just ended (a finished one
    // here has none); a review's are other lessons' questions.
    const bool missedOwn = aborted && round != "review";
    QCOMPARE(enabled.at(TCommand::RepeatMistakesCommand), missedOwn);
    QCOMPARE(enabled.at(TCommand::SaveMistakesCommand), missedOwn);
    // The count made before the round is old: the review waits for the next.
    QCOMPARE(enabled.at(TCommand::ReviewCommand), false);
    lessons.flow.DueCounted(2);
    QCOMPARE(enabled.at(TCommand::ReviewCommand), true);
    lessons.flow.DueCounted(0);
    QCOMPARE(enabled.at(TCommand::ReviewCommand), false);
    // Outside a review its place is told no more.
    if (round == "review")
        QCOMPARE(lessons.display.reviewPositions.back(), TReviewPosition {});

    // The command that follows: Start runs the open lesson's own questions, or nothing.
    lessons.display.results.clear();
    lessons.flow.StartLesson();
    QCOMPARE(lessons.flow.LessonRunning(), lessonOpen);
    if (lessonOpen) {
        QCOMPARE(lessons.state.QuestionCount, 3);
        QVERIFY2(QByteArray::fromStdString(lessons.display.questionText).startsWith("\xC2\xEE\xEF\xF0\xEE\xF1 "),
                 lessons.display.questionText.c_str());
        for (int guard = 0; guard < 100 && lessons.display.results.empty(); ++guard)
            lessons.flow.AnswerClick(lessons.state.CorrectSlot);
        QCOMPARE(lessons.display.results.size(), std::size_t(1));
        QCOMPARE(lessons.display.results.front().right, 3);
    }
}

void TestReviewSchedule::hardestKeepTheirLinesAndSlashes_data()
{
    QTest::addColumn<bool>("bank");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("question");
    QTest::addColumn<QByteArray>("answer");

    // A lesson file's "/" is its line break; a bank's line break is the byte 0x0B in the history,
    // and its "/" a slash. Answers stay as the buttons show them.
    QTest::newRow("lesson file") << false << QByteArray("Speed/in km") << QByteArray("Speed\nin km")
                                 << QByteArray("and/or");
    QTest::newRow("bank") << true << QByteArray("Speed in km/h\vof a car") << QByteArray("Speed in km/h\nof a car")
                          << QByteArray("and/or");
}

void TestReviewSchedule::hardestKeepTheirLinesAndSlashes()
{
    QFETCH(bool, bank);
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, question);
    QFETCH(QByteArray, answer);

    TrainerFolder trainer;
    trainer.Start();
    Lessons &lessons = trainer.lessons;
    if (bank) {
        TImportResult imported;
        imported.Questions = {{"Speed in km/h\nof a car", {"@and/or", "or", "#", "#", "#"}}};
        imported.QuestionLines = {1};
        lessons.flow.OpenImportedLesson(trainer.dir.filePath("bank.gift").toStdString(), imported, false);
    } else {
        lessons.flow.OpenLesson(
            quenlark::test::WriteFile(trainer.dir, "slash.qk", "Speed/in km\r\n@and/or\r\nor\r\n#\r\n#\r\n#\r\n"));
    }
    TakeLesson(lessons, {0});
    QCOMPARE(Query(trainer.database, "SELECT question_text FROM answers"), QList<QByteArray> {stored});
    const TLessonStatistics statistics = lessons.flow.Statistics();
    QCOMPARE(statistics.Hardest.size(), std::size_t(1));
    QCOMPARE(QByteArray::fromStdString(statistics.Hardest[0].QuestionText), question);
    QCOMPARE(QByteArray::fromStdString(statistics.Hardest[0].RightAnswer), answer);
}

void TestReviewSchedule::movedLessonFollowedByContent_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<std::int64_t>("dueAfter");
    QTest::addColumn<std::int32_t>("missingAfter");

    QTest::newRow("the same bytes") << Windows1251Lesson() << true << std::int64_t(3) << 0;
    // Edited on the way: its other questions are the lesson's, the edited one stays left out.
    QByteArray edited = Windows1251Lesson();
    edited.replace("@R0", "@R0 new");
    QTest::newRow("edited") << edited << true << std::int64_t(2) << 1;
    // Another lesson is never taken for it, whatever its name.
    QTest::newRow("another lesson") << Utf8Lesson("Другое\r\n@да\r\nнет\r\n#\r\n#\r\n#\r\n") << false << std::int64_t(0)
                                    << 3;
    QTest::newRow("an empty file") << QByteArray() << false << std::int64_t(0) << 3;
}

void TestReviewSchedule::movedLessonFollowedByContent()
{
    QFETCH(QByteArray, target);
    QFETCH(bool, moved);
    QFETCH(std::int64_t, dueAfter);
    QFETCH(std::int32_t, missingAfter);

    TrainerFolder trainer;
    trainer.Start();
    Lessons &lessons = trainer.lessons;
    lessons.flow.OpenLesson(trainer.pathA);
    TakeLesson(lessons, {1});
    Exec(trainer.database, "UPDATE sessions SET started_at = strftime('%Y-%m-%dT%H:%M:%SZ', started_at, '-10 days'), "
                           "ended_at = strftime('%Y-%m-%dT%H:%M:%SZ', ended_at, '-10 days')");
    QVERIFY(QFile::remove(trainer.dir.filePath("a.qk")));
    TLessonStatistics before = lessons.flow.Statistics();
    QCOMPARE(before.MissingLessons.size(), std::size_t(1));
    QCOMPARE(before.MissingLessons[0].LessonPath, trainer.pathA);
    QCOMPARE(before.MissingLessons[0].Questions, 3);
    QCOMPARE(lessons.flow.DueCount(), std::int64_t(0));

    const std::string path = quenlark::test::WriteFile(trainer.dir, "moved.qk", target);
    QCOMPARE(lessons.flow.RelocateLesson(trainer.pathA, path) == TRelocation::Moved, moved);
    QCOMPARE(Query(trainer.database, "SELECT DISTINCT lesson_path FROM sessions"),
             QList<QByteArray> {QByteArray::fromStdString(moved ? path : trainer.pathA)});
    // The schedule follows the file: what is due is found there, and the menu counts it.
    QCOMPARE(lessons.flow.DueCount(), dueAfter);
    const TLessonStatistics after = lessons.flow.Statistics();
    std::int32_t missing = 0;
    for (const TMissingLessonEntry &lesson : after.MissingLessons)
        missing += lesson.Questions;
    QCOMPARE(missing, missingAfter);
}

void TestReviewSchedule::leftOutToldOncePerChange()
{
    TrainerFolder trainer;
    trainer.Start();
    Lessons &lessons = trainer.lessons;
    const std::string pathB = quenlark::test::WriteFile(trainer.dir, "b.qk", Utf8Lesson());
    lessons.flow.OpenLesson(trainer.pathA);
    TakeLesson(lessons, {});
    lessons.flow.OpenLesson(pathB);
    TakeLesson(lessons, {});
    Exec(trainer.database, "UPDATE sessions SET started_at = strftime('%Y-%m-%dT%H:%M:%SZ', started_at, '-10 days'), "
                           "ended_at = strftime('%Y-%m-%dT%H:%M:%SZ', ended_at, '-10 days')");
    QVERIFY(QFile::remove(trainer.dir.filePath("a.qk")));

    // The same questions left out are named at the first review, not at the next; others are
    // named again, and so are the first ones once they are back after being found.
    const auto review = [&lessons] {
        const TReviewStart start = lessons.flow.StartReview();
        if (lessons.flow.LessonRunning())
            lessons.flow.AbortLesson();
        return std::pair {start.Missing, start.MissingChanged};
    };
    QCOMPARE(review(), std::pair(3, true));
    QCOMPARE(review(), std::pair(3, false));
    QVERIFY(QFile::remove(trainer.dir.filePath("b.qk")));
    QCOMPARE(review(), std::pair(5, true));
    QCOMPARE(review(), std::pair(5, false));
}

QTEST_GUILESS_MAIN(TestReviewSchedule)
#include "tst_reviewschedule.moc"
