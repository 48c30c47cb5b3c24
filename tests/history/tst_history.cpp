// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/LessonState.h"
#include "content/QuestionTable.h"
#include "flow/LessonFlow.h"
#include "history/History.h"
#include "support/RecordingDisplay.h"
#include "support/ScriptedRandom.h"
#include "support/SettableClock.h"
#include "support/SqliteQuery.h"
#include "support/TestText.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTest>

#include <clocale>

#include <sqlite3.h>

#include <array>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quenlark;
using quenlark::test::Query;
using quenlark::test::RecordingDisplay;
using quenlark::test::ScriptedRandom;

namespace {

/// Three questions in Windows-1251: "Вопрос 0" to "Вопрос 2", the right answer "@R<i>" first.
QByteArray Lesson()
{
    QByteArray bytes;
    for (int i = 0; i < 3; ++i) {
        const QByteArray n = QByteArray::number(i);
        // Question 1 shows four answers, the others two.
        const QByteArray more = i == 1 ? "X1\r\nY1\r\n#\r\n" : "#\r\n#\r\n#\r\n";
        bytes += "\xC2\xEE\xEF\xF0\xEE\xF1 " + n + "\r\n@R" + n + "\r\nW" + n + "\r\n" + more;
    }
    // What follows the end mark is no part of the lesson, but it is of the file and its digest.
    return bytes
           + "\x1A"
             "notes";
}

THistorySession Session(const std::string &digest, const std::string &endedAt, std::vector<THistoryAnswer> answers)
{
    THistorySession session;
    session.LessonPath = "/lessons/a.qk";
    session.LessonSha256 = digest;
    session.StartedAt = endedAt;
    session.EndedAt = endedAt;
    session.OrderMode = "Random";
    session.Answers = std::move(answers);
    return session;
}

/// Makes a file that its owner cannot write either: immutable for root, mode 0400 otherwise.
/// Returns what undoes it, so that the temporary folder can be removed.
std::function<void()> MakeReadOnly(const QByteArray &path)
{
    if (::geteuid() != 0) {
        ::chmod(path.constData(), 0400);
        return [path] { ::chmod(path.constData(), 0600); };
    }
    const auto setImmutable = [path](bool on) {
        const int fd = ::open(path.constData(), O_RDONLY);
        int flags = 0;
        ::ioctl(fd, FS_IOC_GETFLAGS, &flags);
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0)
            qFatal("cannot make %s immutable", path.constData());
        ::close(fd);
    };
    setImmutable(true);
    return [setImmutable] { setImmutable(false); };
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

/// Sets an environment variable (a null value unsets it) for as long as it lives.
class TVariable final
{
public:
    TVariable(const char *name, const QByteArray &value)
        : m_name(name)
        , m_old(qgetenv(name))
        , m_wasSet(qEnvironmentVariableIsSet(name))
    {
        Set(value);
    }
    ~TVariable() { Set(m_wasSet ? m_old : QByteArray()); }
    TVariable(const TVariable &) = delete;
    TVariable &operator=(const TVariable &) = delete;

private:
    void Set(const QByteArray &value) const
    {
        if (value.isNull())
            qunsetenv(m_name);
        else
            qputenv(m_name, value);
    }

    const char *m_name;
    QByteArray m_old;
    bool m_wasSet;
};

/// The mode bits of what is at path (links followed); -1 when there is nothing.
int Mode(const QString &path)
{
    struct stat info
    {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

bool IsLink(const QString &path)
{
    struct stat info
    {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

} // namespace

class TestHistory final : public QObject
{
    Q_OBJECT

private slots:
    void keepsFittedParameters();
    void whatALessonRecords_data();
    void whatALessonRecords();
    void defaultPath_data();
    void defaultPath();
    void twoWritersAtOnce();
    void progressAndMostMissed();
    void failures_data();
    void failures();
    void damagedFileMovedAsideOnlyOnRequest();
    void movedAsideNeverOverDamagedCopies();
    void failureNeverCostsALesson();
    void linksInTheFoldersFollowed_data();
    void linksInTheFoldersFollowed();
    void databaseAndLogsNeverLinks_data();
    void databaseAndLogsNeverLinks();
    void failedOpenLeavesNoEmptyFile_data();
    void failedOpenLeavesNoEmptyFile();
    void foldersMadeForTheOwnerOnly_data();
    void foldersMadeForTheOwnerOnly();

private:
    /// Every lesson ends at its instant.
    quenlark::test::SettableClock m_clock;
};

void TestHistory::whatALessonRecords_data()
{
    QTest::addColumn<QByteArray>("clicks");
    QTest::addColumn<QByteArray>("session");
    QTest::addColumn<QByteArray>("answers");

    // Lessons in file order over the three questions: w a wrong click, r a right one, a abort.
    // session: order_mode|repeat_round|right|wrong|attempts|aborted;
    // answers: position|question_index|question_text|wrong_clicks|answered_right, joined by ";".
    QTest::newRow("ended") << QByteArray("wrrwwr") << QByteArray("GoLesson|0|3|3|6|0")
                           << QByteArray("0|0|Вопрос 0|1|1;1|1|Вопрос 1|0|1;2|2|Вопрос 2|2|1");
    QTest::newRow("aborted after a right click")
        << QByteArray("ra") << QByteArray("GoLesson|0|1|0|1|1") << QByteArray("0|0|Вопрос 0|0|1;1|1|Вопрос 1|0|0");
    QTest::newRow("aborted after a wrong click")
        << QByteArray("wa") << QByteArray("GoLesson|0|0|1|1|1") << QByteArray("0|0|Вопрос 0|1|0");
    QTest::newRow("aborted without a click") << QByteArray("a") << QByteArray() << QByteArray();
}

void TestHistory::whatALessonRecords()
{
    QFETCH(QByteArray, clicks);
    QFETCH(QByteArray, session);
    QFETCH(QByteArray, answers);

    QTemporaryDir dir;
    quenlark::test::UseConfigFolder(dir);
    quenlark::test::WriteSettingsFile(dir, "false\r\n200\r\n");
    const std::string lessonPath = quenlark::test::WriteFile(dir, "lesson.qk", Lesson());
    const QByteArray databasePath = QFile::encodeName(dir.filePath("data/quenlark/history.sqlite"));

    THistory history(m_clock, databasePath.toStdString());
    TQuestionTable questions;
    TLessonState state;
    ScriptedRandom random;
    RecordingDisplay display;
    TLessonFlow flow(questions, state, random, display);
    flow.UseHistory(history);
    flow.StartUp();
    flow.FirstActivation();
    flow.OpenLesson(lessonPath);
    const QByteArray before = QByteArray::fromStdString(UtcTimestamp(m_clock.Now()));
    flow.StartLesson();
    m_clock.Pass(75);
    for (const char click : clicks) {
        if (click == 'a')
            flow.AbortLesson();
        else
            flow.AnswerClick(click == 'r' ? state.CorrectSlot : (state.CorrectSlot == 1 ? 2 : 1));
    }
    const QByteArray after = QByteArray::fromStdString(UtcTimestamp(m_clock.Now()));

    if (session.isEmpty()) {
        // Nothing was learned: not even the database is made.
        QVERIFY(!QFile::exists(QFile::decodeName(databasePath)));
        return;
    }
    QCOMPARE(Query(databasePath, "SELECT order_mode, repeat_round, right_count, wrong_count, attempt_count, aborted "
                                 "FROM sessions"),
             QList<QByteArray> {session});
    QCOMPARE(Query(databasePath, "SELECT position, question_index, question_text, wrong_clicks, answered_right "
                                 "FROM answers ORDER BY position")
                 .join(';'),
             answers);
    // How many answers each question showed.
    const QList<QByteArray> shown = Query(databasePath, "SELECT answer_count FROM answers ORDER BY position");
    QCOMPARE(shown, (QList<QByteArray> {"2", "4", "2"}).first(shown.size()));

    // Where the lesson came from, its digest, and when it ran.
    const QByteArray digest = QCryptographicHash::hash(Lesson(), QCryptographicHash::Sha256).toHex();
    QCOMPARE(Query(databasePath, "SELECT lesson_path, lesson_sha256 FROM sessions"),
             QList<QByteArray> {QByteArray::fromStdString(lessonPath) + "|" + digest});
    const QList<QByteArray> times = Query(databasePath, "SELECT started_at, ended_at FROM sessions").front().split('|');
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"));
    for (const QByteArray &time : times)
        QVERIFY2(iso.match(QString::fromLatin1(time)).hasMatch(), time.constData());
    // By the clock: started when the lesson started, ended after the clicks.
    QCOMPARE(times[0], before);
    QCOMPARE(times[1], after);

    // Only its owner may read the history.
    struct stat info
    {};
    QCOMPARE(::stat(databasePath.constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0600u);
    QCOMPARE(Query(databasePath, "PRAGMA journal_mode"), QList<QByteArray> {"wal"});
    QCOMPARE(Query(databasePath, "PRAGMA user_version"), QList<QByteArray> {"6"});
}

void TestHistory::keepsFittedParameters()
{
    QTemporaryDir dir;
    const std::string path = QFile::encodeName(dir.filePath("history.sqlite")).toStdString();
    {
        THistory history(m_clock, path);
        // Nothing fitted yet, and no file made for asking.
        QVERIFY(!history.LatestFit());
        QVERIFY(!QFile::exists(dir.filePath("history.sqlite")));
    }
    // Kept to the last digit whatever the locale's decimal mark.
    const std::string locale = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "ru_RU.UTF-8");
    TFittedParameters first;
    first.Parameters.Weights[20] = 0.1234567890123456789;
    first.Parameters.Weights[0] = 1.0 / 3;
    first.Reviews = 400;
    first.FittedAt = 1798000000;
    first.LogLoss = 0.3125;
    first.HeldOut = {80, 0.375, 0.0625, 0.34375, 0.03125};
    TFittedParameters second = first;
    second.Parameters.FittedWithGuess = true;
    second.Reviews = 480;
    second.FittedAt = 1798086400;
    {
        THistory history(m_clock, path);
        history.RecordFit(first);
        history.RecordFit(second);
        history.ReportFailure();
    }
    THistory history(m_clock, path);
    const std::optional<TFittedParameters> latest = history.LatestFit();
    std::setlocale(LC_NUMERIC, locale.c_str());
    QVERIFY(latest);
    QCOMPARE(latest->Parameters, second.Parameters);
    QCOMPARE(latest->Reviews, std::size_t {480});
    QCOMPARE(latest->FittedAt, second.FittedAt);
    QCOMPARE(latest->LogLoss, 0.3125);
    QVERIFY(latest->HeldOut == first.HeldOut);
    QCOMPARE(Query(QFile::encodeName(dir.filePath("history.sqlite")), "SELECT COUNT(*) FROM fitted_parameters"),
             QList<QByteArray> {"2"});
}

void TestHistory::defaultPath_data()
{
    QTest::addColumn<QByteArray>("dataHome");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("absolute") << QByteArray("/srv/data") << QByteArray("/srv/data/quenlark/history.sqlite");
    QTest::newRow("relative") << QByteArray("data") << QByteArray("/home/learner/.local/share/quenlark/history.sqlite");
    QTest::newRow("empty") << QByteArray("") << QByteArray("/home/learner/.local/share/quenlark/history.sqlite");
    QTest::newRow("unset") << QByteArray() << QByteArray("/home/learner/.local/share/quenlark/history.sqlite");
}

void TestHistory::defaultPath()
{
    QFETCH(QByteArray, dataHome);
    QFETCH(QByteArray, expected);
    const QByteArray home = qgetenv("HOME");
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("HOME", "/home/learner");
    if (dataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHome);
    const std::string path = THistory::DefaultPath();
    // Put back as they were: a variable that was not set is not left set and empty.
    const auto restore = [](const char *name, const QByteArray &value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("HOME", home);
    restore("XDG_DATA_HOME", oldDataHome);
    QCOMPARE(QByteArray::fromStdString(path), expected);
}

void TestHistory::twoWritersAtOnce()
{
    QTemporaryDir dir;
    const std::string path = QFile::encodeName(dir.filePath("history.sqlite")).toStdString();
    constexpr int kLessons = 40;
    // Two trainers, each with a connection of its own, record at the same moments; neither
    // loses a lesson to the other's lock.
    std::array<std::string, 2> failures;
    const auto trainer = [&](const std::string &digest, std::string &failure) {
        THistory history(m_clock, path);
        for (int k = 0; k < kLessons; ++k)
            history.Record(Session(digest, "2026-01-01T00:00:00Z", {{0, "q", 1, true, {}}, {1, "r", 0, true, {}}}));
        try {
            history.ReportFailure();
        } catch (const HistoryError &error) {
            failure = std::string(error.what()) + " " + error.data().Text + " " + error.data().Detail;
        }
    };
    std::thread first(trainer, "a", std::ref(failures[0]));
    std::thread second(trainer, "b", std::ref(failures[1]));
    first.join();
    second.join();
    QVERIFY2(failures[0].empty() && failures[1].empty(), (failures[0] + " | " + failures[1]).c_str());
    const QByteArray file = QByteArray::fromStdString(path);
    QCOMPARE(Query(file, "SELECT lesson_sha256, COUNT(*) FROM sessions GROUP BY lesson_sha256"),
             (QList<QByteArray> {"a|40", "b|40"}));
    QCOMPARE(Query(file, "SELECT COUNT(*) FROM answers"), QList<QByteArray> {"160"});
    // Each lesson's answers stay with their lesson.
    QCOMPARE(Query(file, "SELECT COUNT(*) FROM sessions s WHERE (SELECT COUNT(*) FROM answers a "
                         "WHERE a.session_id = s.id) != 2"),
             QList<QByteArray> {"0"});
}

void TestHistory::progressAndMostMissed()
{
    QTemporaryDir dir;
    THistory history(m_clock, QFile::encodeName(dir.filePath("history.sqlite")).toStdString());
    // Reading a history that does not exist shows nothing and makes no file.
    QVERIFY(history.Sessions("x").empty());
    QVERIFY(history.MostMissed("x", 10).empty());
    QVERIFY(!QFile::exists(dir.filePath("history.sqlite")));

    // Lessons of x recorded out of order, and one of another lesson y.
    history.Record(
        Session("x", "2026-03-02T09:00:00Z", {{4, "D", 2, true, {}}, {1, "A", 1, true, {}}, {2, "B", 0, true, {}}}));
    history.Record(
        Session("x", "2026-03-01T09:00:00Z",
                {{1, "A", 1, true, {}}, {2, "B", 1, true, {}}, {3, "C", 0, true, {}}, {1, "A", 3, true, {}}}));
    history.Record(Session("y", "2026-03-01T10:00:00Z", {{3, "C", 5, true, {}}}));
    // Aborted: the question on screen got no click and counts for neither share.
    history.Record(Session("x", "2026-03-03T09:00:00Z", {{3, "C", 0, true, {}}, {4, "D", 0, false, {}}}));
    // Aborted with nothing answered at all: nothing counts.
    history.Record(Session("x", "2026-03-04T09:00:00Z", {{3, "C", 0, false, {}}}));
    history.ReportFailure();

    // Each lesson of x in time order, with its questions right at the first try over those clicked.
    QList<QByteArray> sessions;
    for (const TSessionShare &session : history.Sessions("x"))
        sessions.append(QByteArray::fromStdString(session.EndedAt) + " " + QByteArray::number(session.FirstTry) + "/"
                        + QByteArray::number(session.Clicked));
    QCOMPARE(sessions, (QList<QByteArray> {"2026-03-01T09:00:00Z 1/4", "2026-03-02T09:00:00Z 1/3",
                                           "2026-03-03T09:00:00Z 1/1", "2026-03-04T09:00:00Z 0/0"}));

    const auto missed = [&](std::size_t limit) {
        QList<QByteArray> rows;
        for (const TMissedQuestion &question : history.MostMissed("x", limit))
            rows.append(QByteArray::number(question.QuestionIndex) + " "
                        + QByteArray::fromStdString(question.QuestionText) + " " + QByteArray::number(question.Misses));
        return rows;
    };
    // Question 1 was missed three times (twice in one lesson); C is never missed in x.
    QCOMPARE(missed(10), (QList<QByteArray> {"1 A 3", "2 B 1", "4 D 1"}));
    QCOMPARE(missed(2), (QList<QByteArray> {"1 A 3", "2 B 1"}));
}

void TestHistory::failures_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<TErrorKind>("kind");

    QTest::newRow("cannot be created") << "folder is a file" << TErrorKind::HistoryNoFolder;
    QTest::newRow("read-only") << "read-only" << TErrorKind::HistoryReadOnly;
    QTest::newRow("locked") << "locked" << TErrorKind::HistoryBusy;
    QTest::newRow("damaged") << "damaged" << TErrorKind::HistoryDamaged;
    QTest::newRow("damaged inside") << "damaged inside" << TErrorKind::HistoryDamaged;
    QTest::newRow("newer schema") << "newer" << TErrorKind::HistoryNewer;
    // Made by hand in the default journal mode, so that switching it would change the header.
    QTest::newRow("next version, never opened by the trainer") << "next version" << TErrorKind::HistoryNewer;
    QTest::newRow("another program's database") << "foreign" << TErrorKind::HistoryForeign;
    QTest::newRow("another program's database with a version")
        << "foreign with a version" << TErrorKind::HistoryForeign;
    QTest::newRow("a link to another program's database") << "link" << TErrorKind::HistoryLink;
    QTest::newRow("the history's tables with other columns") << "wrong columns" << TErrorKind::HistoryUnusable;
}

void TestHistory::failures()
{
    QFETCH(QString, cause);
    QFETCH(TErrorKind, kind);

    // The program's own version, as a history it makes holds it.
    QTemporaryDir own;
    {
        THistory fresh(m_clock, QFile::encodeName(own.filePath("fresh.sqlite")).toStdString());
        fresh.Record(Session("x", "2026-01-01T00:00:00Z", {}));
    }
    const QList<QByteArray> current = Query(QFile::encodeName(own.filePath("fresh.sqlite")), "PRAGMA user_version");
    QCOMPARE(current.size(), 1);
    // Databases that the trainer must leave as they are, made by another program.
    const QMap<QString, QByteArray> handMade {
        {"next version", "CREATE TABLE sessions(id); CREATE TABLE answers(id); PRAGMA user_version = "
                             + QByteArray::number(current[0].toInt() + 1) + ";"},
        {"foreign", "CREATE TABLE notes(text); INSERT INTO notes VALUES ('mine');"},
        {"foreign with a version", "CREATE TABLE notes(text); PRAGMA user_version = 1;"},
        {"link", "CREATE TABLE notes(text); INSERT INTO notes VALUES ('mine');"},
        {"wrong columns", "CREATE TABLE sessions(id INTEGER PRIMARY KEY, lesson TEXT); CREATE TABLE answers(x); "
                          "PRAGMA user_version = 1;"},
    };
    QTemporaryDir dir;
    QString path = dir.filePath("history.sqlite");
    std::function<void()> undo = [] {};
    sqlite3 *other = nullptr;
    if (cause == "folder is a file") {
        quenlark::test::WriteFile(dir, "data", "a file, not a folder");
        path = dir.filePath("data/quenlark/history.sqlite");
    } else if (cause == "damaged") {
        quenlark::test::WriteFile(dir, "history.sqlite", QByteArray(4096, 'x'));
    } else if (handMade.contains(cause)) {
        const QByteArray made = QFile::encodeName(cause == "link" ? dir.filePath("other.sqlite") : path);
        QCOMPARE(sqlite3_open(made.constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, handMade.value(cause).constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
        other = nullptr;
        if (cause == "link")
            QVERIFY(QFile::link(QStringLiteral("other.sqlite"), path));
    } else {
        THistory earlier(m_clock, QFile::encodeName(path).toStdString());
        earlier.Record(Session("x", "2026-01-01T00:00:00Z", {}));
        earlier.ReportFailure();
    }
    const QByteArray file = QFile::encodeName(path);
    if (cause == "damaged inside") {
        // A sound header and schema; the pages after them are overwritten.
        QFile damaged(path);
        QVERIFY(damaged.open(QIODevice::ReadWrite) && damaged.size() > 8192);
        damaged.seek(4096);
        damaged.write(QByteArray(damaged.size() - 4096, '\xA5'));
    } else if (cause == "read-only") {
        undo = MakeReadOnly(file);
    } else if (cause == "locked") {
        // Another trainer holds the write lock and does not let go.
        sqlite3_open(file.constData(), &other);
        QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    } else if (cause == "newer") {
        sqlite3_open(file.constData(), &other);
        QCOMPARE(sqlite3_exec(other, "PRAGMA user_version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
        other = nullptr;
    }
    const QByteArray bytesBefore = FileBytes(path);
    const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files);

    THistory history(m_clock, file.toStdString(), 100);
    history.Record(Session("x", "2026-01-02T00:00:00Z", {{0, "q", 1, true, {}}}));
    try {
        history.ReportFailure();
        QFAIL("the failure was not reported");
    } catch (const HistoryError &error) {
        QCOMPARE(error.kind(), kind);
        // The file, or the folder that cannot be made.
        const QString named = QFile::decodeName(error.data().Path.c_str());
        QVERIFY2(named == QFile::decodeName(file) || named == QFileInfo(path).path(), qPrintable(named));
        if (kind == TErrorKind::HistoryBusy)
            QCOMPARE(error.data().Number, 0); // the 100 ms the history waits, in whole seconds
        // SQLite's own words, read before the rollback could replace them.
        if (cause == "wrong columns")
            QVERIFY2(error.data().Detail.find("column") != std::string::npos, error.data().Detail.c_str());
    }
    // Once per run: the next lesson that cannot be recorded says nothing.
    history.Record(Session("x", "2026-01-03T00:00:00Z", {}));
    history.ReportFailure();
    // Neither lesson got in: only the one recorded before, where there was one.
    for (const TSessionShare &session : history.Sessions("x"))
        QCOMPARE(session.EndedAt, std::string("2026-01-01T00:00:00Z"));
    history.ReportFailure();

    // A history of the right version and tables is the trainer's own: only its message matters.
    if (cause != "wrong columns")
        QCOMPARE(FileBytes(path), bytesBefore);
    if (handMade.contains(cause) && cause != "wrong columns")
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), filesBefore); // no log files either
    QCOMPARE(history.Damaged(), cause.startsWith("damaged"));
    undo();
    if (other != nullptr) {
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        // The lock is gone: the next lesson is recorded again.
        history.Record(Session("x", "2026-01-04T00:00:00Z", {}));
        history.ReportFailure();
        QCOMPARE(Query(file, "SELECT ended_at FROM sessions"),
                 (QList<QByteArray> {"2026-01-01T00:00:00Z", "2026-01-04T00:00:00Z"}));
    }
}

void TestHistory::damagedFileMovedAsideOnlyOnRequest()
{
    QTemporaryDir dir;
    const QByteArray garbage(4096, 'x');
    const std::string path = quenlark::test::WriteFile(dir, "history.sqlite", garbage);
    THistory history(m_clock, path);
    history.Record(Session("x", "2026-01-02T00:00:00Z", {}));
    QVERIFY_THROWS_EXCEPTION(HistoryError, history.ReportFailure());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {"history.sqlite"});

    // The name says when, in UTC: 2026-01-02 03:04:05.
    const QString aside = QString::fromStdString(history.StartAfresh(1767323045));
    QCOMPARE(QFileInfo(aside).fileName(), QString("history.sqlite.damaged-20260102T030405Z"));
    QCOMPARE(QFileInfo(aside).path(), dir.path());
    QCOMPARE(FileBytes(aside), garbage);
    QVERIFY(!history.Damaged());
    history.Record(Session("x", "2026-01-03T00:00:00Z", {}));
    history.ReportFailure();
    QCOMPARE(Query(QByteArray::fromStdString(path), "SELECT ended_at FROM sessions"),
             QList<QByteArray> {"2026-01-03T00:00:00Z"});
}

void TestHistory::movedAsideNeverOverDamagedCopies()
{
    // Three damaged histories started afresh in one second, and a fourth whose free name is
    // taken by a log file of no damaged copy: each copy keeps its bytes under a name of its own.
    QTemporaryDir dir;
    const QString path = dir.filePath("history.sqlite");
    const QString base = path + ".damaged-20260102T030405Z";
    quenlark::test::WriteFile(dir, "history.sqlite.damaged-20260102T030405Z-4-wal", "a stray log");
    QStringList names;
    for (const char fill : {'a', 'b', 'c', 'd'}) {
        QFile::remove(path);
        quenlark::test::WriteFile(dir, "history.sqlite", QByteArray(4096, fill));
        THistory history(m_clock, QFile::encodeName(path).toStdString());
        history.Record(Session("x", "2026-01-02T00:00:00Z", {}));
        QVERIFY(history.Damaged());
        const QString aside = QString::fromStdString(history.StartAfresh(1767323045));
        QCOMPARE(FileBytes(aside), QByteArray(4096, fill));
        names << QFileInfo(aside).fileName();
    }
    QCOMPARE(names,
             (QStringList {"history.sqlite.damaged-20260102T030405Z", "history.sqlite.damaged-20260102T030405Z-2",
                           "history.sqlite.damaged-20260102T030405Z-3", "history.sqlite.damaged-20260102T030405Z-5"}));
    for (int k = 0; k < 4; ++k)
        QCOMPARE(FileBytes(dir.filePath(names[k])), QByteArray(4096, "abcd"[k]));
    QCOMPARE(FileBytes(base + "-4-wal"), QByteArray("a stray log"));
}

void TestHistory::failureNeverCostsALesson()
{
    QTemporaryDir dir;
    quenlark::test::UseConfigFolder(dir);
    quenlark::test::WriteSettingsFile(dir, "false\r\n200\r\n");
    const std::string lessonPath = quenlark::test::WriteFile(dir, "lesson.qk", Lesson());
    const std::string databasePath = quenlark::test::WriteFile(dir, "history.sqlite", QByteArray(4096, 'x'));

    THistory history(m_clock, databasePath);
    TQuestionTable questions;
    TLessonState state;
    ScriptedRandom random;
    RecordingDisplay display;
    TLessonFlow flow(questions, state, random, display);
    flow.UseHistory(history);
    flow.StartUp();
    flow.FirstActivation();
    flow.OpenLesson(lessonPath);

    // The lesson ends as always, with its result; only then is the failure reported.
    flow.StartLesson();
    flow.AnswerClick(state.CorrectSlot == 1 ? 2 : 1);
    flow.AnswerClick(state.CorrectSlot);
    flow.AnswerClick(state.CorrectSlot);
    QVERIFY_THROWS_EXCEPTION(HistoryError, flow.AnswerClick(state.CorrectSlot));
    QCOMPARE(display.results, (std::vector<quenlark::test::ResultShown> {{3, 1, 4}}));
    QCOMPARE(display.Score(), std::string("0 0 0 200"));
    QCOMPARE(display.commandEnabled[TCommand::RepeatMistakesCommand], true);

    // The next lessons run and end without a word about the history.
    flow.StartRepeatRound();
    flow.AnswerClick(state.CorrectSlot);
    flow.StartLesson();
    flow.AnswerClick(state.CorrectSlot);
    flow.AbortLesson();
    QCOMPARE(display.results.size(), std::size_t(2));
    QCOMPARE(FileBytes(QFile::decodeName(databasePath.c_str())), QByteArray(4096, 'x'));

    // Starting afresh says where the damaged history went; the next lesson is recorded.
    flow.RestartHistory();
    QCOMPARE(display.notices.back().Kind, TNoticeKind::HistoryMovedAside);
    QVERIFY(QString::fromStdString(display.notices.back().Path).contains(".damaged-"));
    QCOMPARE(display.notices.back().Other, databasePath);
    flow.StartLesson();
    flow.AnswerClick(state.CorrectSlot);
    flow.AbortLesson();
    QCOMPARE(Query(QByteArray::fromStdString(databasePath), "SELECT order_mode, aborted FROM sessions"),
             QList<QByteArray> {"GoLesson|1"});
}

void TestHistory::linksInTheFoldersFollowed_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("dataHome");
    QTest::addColumn<bool>("relative");

    // link is made to lead to target, both in a temporary folder; HOME is "home", and
    // XDG_DATA_HOME, when set, is "data". A relative link leads from its own folder, as
    // "ln -s ../x" makes it.
    QTest::newRow("a home reached through a link") << "home"
                                                   << "var/home" << false << false;
    QTest::newRow("a home reached through a relative link") << "home"
                                                            << "var/home" << false << true;
    QTest::newRow("a linked ~/.local/share") << "home/.local/share"
                                             << "elsewhere/share" << false << false;
    QTest::newRow("a linked ~/.local") << "home/.local"
                                       << "elsewhere/local" << false << true;
    QTest::newRow("a linked XDG_DATA_HOME") << "data"
                                            << "elsewhere/data" << true << false;
    QTest::newRow("a linked history folder") << "home/.local/share/quenlark"
                                             << "elsewhere/quenlark" << false << false;
}

void TestHistory::linksInTheFoldersFollowed()
{
    QFETCH(QString, link);
    QFETCH(QString, target);
    QFETCH(bool, dataHome);
    QFETCH(bool, relative);

    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath(target)));
    QVERIFY(QDir().mkpath(QFileInfo(dir.filePath(link)).path()));
    const QString leadsTo = relative ? QDir(QFileInfo(dir.filePath(link)).path()).relativeFilePath(dir.filePath(target))
                                     : dir.filePath(target);
    QVERIFY(QFile::link(leadsTo, dir.filePath(link)));
    const TVariable home("HOME", QFile::encodeName(dir.filePath("home")));
    const TVariable data("XDG_DATA_HOME", dataHome ? QFile::encodeName(dir.filePath("data")) : QByteArray());

    const QString file = dataHome ? dir.filePath("data/quenlark/history.sqlite")
                                  : dir.filePath("home/.local/share/quenlark/history.sqlite");
    {
        THistory history(m_clock);
        history.Record(Session("x", "2026-01-02T00:00:00Z", {{0, "q", 1, true, {}}}));
        history.ReportFailure();
        // The history keeps the path as the user's folders spell it.
        QCOMPARE(QFile::decodeName(history.Path().c_str()), file);
    }
    // Read back by a second trainer, and by SQLite through the same links.
    THistory again(m_clock);
    const std::vector<TSessionShare> sessions = again.Sessions("x");
    again.ReportFailure();
    QCOMPARE(sessions.size(), std::size_t(1));
    QCOMPARE(sessions.front().EndedAt, std::string("2026-01-02T00:00:00Z"));
    QCOMPARE(Query(QFile::encodeName(file), "SELECT COUNT(*) FROM answers"), QList<QByteArray> {"1"});
    // The file is where the links lead, a regular file of its owner's alone.
    const QFileInfo real(QFileInfo(file).canonicalFilePath());
    QVERIFY2(real.filePath().startsWith(QFileInfo(dir.filePath(target)).canonicalFilePath()),
             qPrintable(real.filePath()));
    QVERIFY(!IsLink(file));
    QCOMPARE(Mode(file), 0600);
}

void TestHistory::databaseAndLogsNeverLinks_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("recordedBefore");

    QTest::newRow("the database file") << "" << false;
    QTest::newRow("the write-ahead log") << "-wal" << false;
    QTest::newRow("the shared memory file") << "-shm" << false;
    QTest::newRow("the write-ahead log of a history") << "-wal" << true;
    QTest::newRow("the shared memory file of a history") << "-shm" << true;
}

void TestHistory::databaseAndLogsNeverLinks()
{
    QFETCH(QString, suffix);
    QFETCH(bool, recordedBefore);

    // The folder itself is reached through a link, which is followed; the file's own name is not.
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath("real")));
    QVERIFY(QFile::link(dir.filePath("real"), dir.filePath("folder")));
    const QString path = dir.filePath("folder/history.sqlite");
    const std::string file = QFile::encodeName(path).toStdString();
    if (recordedBefore) {
        THistory earlier(m_clock, file);
        earlier.Record(Session("x", "2026-01-01T00:00:00Z", {}));
        earlier.ReportFailure();
    }
    const QByteArray before = recordedBefore ? FileBytes(path) : QByteArray("<missing>");
    const QByteArray theirs = "another program's file, not to be touched";
    quenlark::test::WriteFile(dir, "theirs", theirs);
    QVERIFY(QFile::link(dir.filePath("theirs"), path + suffix));

    THistory history(m_clock, file, 100);
    history.Record(Session("x", "2026-01-02T00:00:00Z", {{0, "q", 1, true, {}}}));
    try {
        history.ReportFailure();
        QFAIL("the link was not refused");
    } catch (const HistoryError &error) {
        QCOMPARE(error.kind(), TErrorKind::HistoryLink);
        QCOMPARE(QFile::decodeName(error.data().Path.c_str()), path + suffix);
    }
    QCOMPARE(FileBytes(dir.filePath("theirs")), theirs);
    QVERIFY(IsLink(path + suffix));
    // Nothing made beside the link, and a history there stays as it was.
    if (!suffix.isEmpty())
        QCOMPARE(FileBytes(path), before);
    QStringList expected {"history.sqlite" + suffix};
    if (recordedBefore && !suffix.isEmpty())
        expected << "history.sqlite";
    expected.sort();
    QCOMPARE(QDir(dir.filePath("real")).entryList(QDir::Files | QDir::System), expected);
}

void TestHistory::failedOpenLeavesNoEmptyFile_data()
{
    QTest::addColumn<bool>("emptyBefore");

    QTest::newRow("no file before") << false;
    QTest::newRow("an empty file before") << true;
}

void TestHistory::failedOpenLeavesNoEmptyFile()
{
    QFETCH(bool, emptyBefore);

    // A folder where SQLite's log file goes: the database file can be made, the history not.
    QTemporaryDir dir;
    const QString path = dir.filePath("history.sqlite");
    QVERIFY(QDir().mkpath(path + "-wal"));
    if (emptyBefore)
        quenlark::test::WriteFile(dir, "history.sqlite", "");

    THistory history(m_clock, QFile::encodeName(path).toStdString(), 100);
    history.Record(Session("x", "2026-01-02T00:00:00Z", {{0, "q", 1, true, {}}}));
    try {
        history.ReportFailure();
        QFAIL("the failure was not reported");
    } catch (const HistoryError &error) {
        QCOMPARE(error.kind(), TErrorKind::HistoryUnusable);
        QCOMPARE(QFile::decodeName(error.data().Path.c_str()), path);
        // The cause, in the system's words as the trainer names them, after SQLite's.
        const std::string &detail = error.data().Detail;
        QVERIFY2(detail.size() > 20 && detail.ends_with(": File access denied"), detail.c_str());
    }
    // Only the empty file this open made goes; one that was there stays.
    QCOMPARE(QFile::exists(path), emptyBefore);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System),
             emptyBefore ? QStringList {"history.sqlite"} : QStringList {});
    // The next lesson tries again, says nothing more, and leaves nothing either.
    history.Record(Session("x", "2026-01-03T00:00:00Z", {}));
    history.ReportFailure();
    QCOMPARE(QFile::exists(path), emptyBefore);
}

void TestHistory::foldersMadeForTheOwnerOnly_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QStringList>("made");

    // Under HOME "home": the folder that exists, with mode 0755, and those the trainer makes.
    QTest::newRow("every folder missing")
        << "" << QStringList {"home", "home/.local", "home/.local/share", "home/.local/share/quenlark"};
    QTest::newRow("~/.local/share there") << "home/.local/share" << QStringList {"home/.local/share/quenlark"};
    QTest::newRow("the history folder there") << "home/.local/share/quenlark" << QStringList {};
}

void TestHistory::foldersMadeForTheOwnerOnly()
{
    QFETCH(QString, existing);
    QFETCH(QStringList, made);

    QTemporaryDir dir;
    const TVariable home("HOME", QFile::encodeName(dir.filePath("home")));
    const TVariable data("XDG_DATA_HOME", QByteArray());
    const mode_t umask = ::umask(022);
    if (!existing.isEmpty()) {
        QVERIFY(QDir().mkpath(dir.filePath(existing)));
        QCOMPARE(::chmod(QFile::encodeName(dir.filePath(existing)).constData(), 0755), 0);
    }
    {
        THistory history(m_clock);
        history.Record(Session("x", "2026-01-02T00:00:00Z", {}));
        history.ReportFailure();
    }
    ::umask(umask);
    QCOMPARE(Query(QFile::encodeName(dir.filePath("home/.local/share/quenlark/history.sqlite")),
                   "SELECT COUNT(*) FROM sessions"),
             QList<QByteArray> {"1"});
    for (const QString &folder : made)
        QCOMPARE(Mode(dir.filePath(folder)), 0700);
    // A folder the user made keeps its mode.
    if (!existing.isEmpty())
        QCOMPARE(Mode(dir.filePath(existing)), 0755);
}

QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
