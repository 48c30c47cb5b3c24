// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/History.h"
#include "support/ModalDialogs.h"
#include "support/PassingNotice.h"
#include "support/SettableClock.h"
#include "support/SqliteQuery.h"
#include "support/TestText.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <initializer_list>

#include <fcntl.h>
#include <unistd.h>

using namespace quenlark;
using quenlark::test::ModalAnswer;
using quenlark::test::Query;

namespace {

/// Three questions in file order: Q0 .. Q2, the right answer "R<i>".
const QByteArray kLesson = "Q0\r\n@R0\r\nW0\r\n#\r\n#\r\n#\r\n"
                           "Q1\r\nW1\r\n@R1\r\n#\r\n#\r\n#\r\n"
                           "Q2\r\n@R2\r\nW2\r\n#\r\n#\r\n#\r\n";

/// A lesson of questions named by prefix and number: "<p>0" .. "<p><n-1>", right answer "@R<i>".
QByteArray Lesson(const char *prefix, int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += prefix + QByteArray::number(i) + "\r\n@R" + QByteArray::number(i) + "\r\nW\r\n#\r\n#\r\n#\r\n";
    return bytes;
}

const QString kTitle = QStringLiteral("Quenlark V 1.0b Work Preview");

} // namespace

class TestReviewDue final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void reviewFromTheMenu();
    void closingDuringALessonRecordsIt();
    void startUpNotice_data();
    void startUpNotice();
    void reviewPositionNamesEachLesson();
    void everyRoundLeavesAKnownWindow_data();
    void everyRoundLeavesAKnownWindow();
    void countFollowsTheClock_data();
    void countFollowsTheClock();
    void closingNeverWaitsForTheCount_data();
    void closingNeverWaitsForTheCount();

private:
    /// Records a lesson of the file at path with bytes taken long ago, its questions (by prefix
    /// and number) each answered right at the first try: all of them are due today, whatever today is.
    void RecordLongAgo(const std::string &path, const QByteArray &bytes, const char *prefix, int count,
                       const char *endedAt);
    /// Answers the question on screen right.
    void AnswerRight(TForm1 &window);
    /// Runs the round on screen to its end, answering every question right, and closes the result.
    void FinishRound(TForm1 &window);
    /// Answers one question right and aborts the round, closing "Урок прерван!".
    void AbortRound(TForm1 &window);
    /// Records the three questions of three.qk, each right at the first try, at an instant.
    std::string RecordThree(std::int64_t endedAt);
    /// The forecast's bars as the statistics window shows them.
    QList<int> Forecast(TForm1 &window);

    QByteArray Database() const { return QFile::encodeName(m_dir->filePath("data/quenlark/history.sqlite")); }
    std::unique_ptr<TForm1> ShowWindow();
    QPushButton *RightButton(TForm1 &window);

    std::unique_ptr<QTemporaryDir> m_dir;
    quenlark::test::SettableClock m_clock;
};

void TestReviewDue::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    quenlark::test::UseConfigFolder(*m_dir);
    quenlark::test::WriteSettingsFile(*m_dir, "false\r\n200\r\n");
}

void TestReviewDue::cleanup()
{
    m_dir.reset();
    m_clock.SetZone("UTC");
    m_clock.Set(quenlark::test::SettableClock::kDefaultNow);
}

std::unique_ptr<TForm1> TestReviewDue::ShowWindow()
{
    auto window = std::make_unique<TForm1>(m_clock);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("the main window was not exposed");
    return window;
}

QPushButton *TestReviewDue::RightButton(TForm1 &window)
{
    return window.findChild<QPushButton *>(QStringLiteral("Button%1").arg(window.lessonState().CorrectSlot));
}

void TestReviewDue::reviewFromTheMenu()
{
    // Ten days ago: the three questions of a lesson that is still where it was, and one of a
    // lesson file that is gone.
    const std::string path = quenlark::test::WriteFile(*m_dir, "three.qk", kLesson);
    {
        THistory history(m_clock, Database().toStdString());
        const std::int64_t tenDaysAgo = m_clock.Now() - 10 * 86400;
        THistorySession lesson;
        lesson.LessonPath = path;
        lesson.LessonSha256 = Sha256Hex(kLesson.toStdString());
        lesson.StartedAt = lesson.EndedAt = UtcTimestamp(tenDaysAgo);
        lesson.OrderMode = "GoLesson";
        lesson.Answers = {{0, "Q0", 0, true, QuestionKey("Q0", {"@R0", "W0", "#", "#", "#"})},
                          {1, "Q1", 0, true, QuestionKey("Q1", {"W1", "@R1", "#", "#", "#"})},
                          {2, "Q2", 0, true, QuestionKey("Q2", {"@R2", "W2", "#", "#", "#"})}};
        history.Record(lesson);
        THistorySession gone = lesson;
        gone.LessonPath = "/nowhere/gone.qk";
        gone.LessonSha256 = "gone";
        gone.Answers = {{0, "G", 0, true, QuestionKey("G", {"@A", "B", "#", "#", "#"})}};
        history.Record(gone);
    }

    const auto window = ShowWindow();
    auto *review = window->findChild<QAction *>("actionReviewDue");
    QVERIFY(review);
    // Counted once the window is up, as the review finds them: the gone file's question is not.
    QTRY_COMPARE(review->text(), QString::fromUtf8("Повторить сегодня (3)"));
    QVERIFY(review->isEnabled());

    QString told;
    ModalAnswer notice(
        [&](QWidget *modal) {
            told = static_cast<QMessageBox *>(modal)->text();
            modal->close();
        },
        "QMessageBox");
    review->trigger();
    QCOMPARE(notice.answered(), 1);
    QCOMPARE(told, QString::fromUtf8("1 вопрос не найден: файл урока перемещён или изменён"));
    // A review runs as a round: the review itself, Start and Open are off, Abort on.
    QVERIFY(!review->isEnabled());
    QVERIFY(window->findChild<QAction *>("N7")->isEnabled());
    QVERIFY(!window->findChild<QAction *>("N6")->isEnabled());

    for (int i = 0; i < 2; ++i)
        QTest::mouseClick(RightButton(*window), Qt::LeftButton);
    ModalAnswer result([](QWidget *modal) { modal->close(); }, "QDialog");
    QTest::mouseClick(RightButton(*window), Qt::LeftButton);
    QCOMPARE(result.answered(), 1);

    // Only the question of the lost file is still due, and no review finds it.
    QTRY_COMPARE(review->text(), QString::fromUtf8("Повторить сегодня"));
    QVERIFY(!review->isEnabled());
    QCOMPARE(Query(Database(), "SELECT s.lesson_path, COUNT(*) FROM sessions s JOIN answers a ON a.session_id = s.id "
                               "WHERE s.order_mode = 'Review' GROUP BY s.id"),
             QList<QByteArray> {QByteArray::fromStdString(path) + "|3"});
}

void TestReviewDue::closingDuringALessonRecordsIt()
{
    const std::string path = quenlark::test::WriteFile(*m_dir, "three.qk", kLesson);
    auto window = ShowWindow();
    window->openAtStartUp(QString::fromStdString(path));
    QTRY_VERIFY(window->findChild<QAction *>("N6")->isEnabled());
    window->findChild<QAction *>("N6")->trigger();
    QTest::mouseClick(RightButton(*window), Qt::LeftButton);
    // The close box, not Abort: the lesson is recorded as aborted all the same.
    QVERIFY(window->close());
    QCOMPARE(Query(Database(), "SELECT s.aborted, s.right_count, COUNT(*) FROM sessions s "
                               "JOIN answers a ON a.session_id = s.id GROUP BY s.id"),
             QList<QByteArray> {"1|1|2"});
}

void TestReviewDue::RecordLongAgo(const std::string &path, const QByteArray &bytes, const char *prefix, int count,
                                  const char *endedAt)
{
    THistory history(m_clock, Database().toStdString());
    THistorySession lesson;
    lesson.LessonPath = path;
    lesson.LessonSha256 = Sha256Hex(bytes.toStdString());
    lesson.StartedAt = lesson.EndedAt = endedAt;
    lesson.OrderMode = "GoLesson";
    for (int i = 0; i < count; ++i) {
        const std::string question = prefix + std::to_string(i);
        lesson.Answers.push_back(
            {i, question, 0, true, QuestionKey(question, {"@R" + std::to_string(i), "W", "#", "#", "#"})});
    }
    lesson.RightCount = lesson.AttemptCount = count;
    history.Record(lesson);
}

void TestReviewDue::AnswerRight(TForm1 &window)
{
    QPushButton *button = RightButton(window);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

void TestReviewDue::FinishRound(TForm1 &window)
{
    ModalAnswer result([](QWidget *modal) { modal->close(); }, "quenlark::TForm3");
    for (int k = 0; k < 100 && window.lessonRunning(); ++k)
        AnswerRight(window);
    QCOMPARE(result.answered(), 1);
    QVERIFY(!window.lessonRunning());
}

void TestReviewDue::AbortRound(TForm1 &window)
{
    AnswerRight(window);
    ModalAnswer aborted([](QWidget *modal) { modal->close(); }, "QMessageBox");
    window.findChild<QAction *>("N7")->trigger();
    QCOMPARE(aborted.answered(), 1);
    QVERIFY(!window.lessonRunning());
}

void TestReviewDue::startUpNotice_data()
{
    QTest::addColumn<int>("due");
    QTest::addColumn<QString>("notice");
    QTest::newRow("nothing due") << 0 << QString();
    QTest::newRow("one due") << 1 << QString::fromUtf8("Сегодня к повторению: 1 — Ctrl+R");
    QTest::newRow("nine due") << 9 << QString::fromUtf8("Сегодня к повторению: 9 — Ctrl+R");
}

void TestReviewDue::startUpNotice()
{
    QFETCH(int, due);
    QFETCH(QString, notice);
    if (due > 0) {
        const QByteArray bytes = Lesson("Q", due);
        RecordLongAgo(quenlark::test::WriteFile(*m_dir, "due.qk", bytes), bytes, "Q", due, "2026-06-01T09:00:00Z");
    } else {
        // A history that holds nothing due yet: a lesson taken just now is due days later.
        const std::string path = quenlark::test::WriteFile(*m_dir, "three.qk", kLesson);
        auto first = ShowWindow();
        first->openAtStartUp(QString::fromStdString(path));
        QTRY_VERIFY(first->findChild<QAction *>("N6")->isEnabled());
        first->findChild<QAction *>("N6")->trigger();
        FinishRound(*first);
        first.reset();
        QCOMPARE(Query(Database(), "SELECT COUNT(*) FROM sessions"), QList<QByteArray> {"1"});
    }

    const auto window = ShowWindow();
    const QSize size = window->size();
    auto *review = window->findChild<QAction *>("actionReviewDue");
    QCOMPARE(review->shortcut(), QKeySequence("Ctrl+R"));
    // The count arrives from its thread; the notice comes with it.
    QTRY_COMPARE(review->text(), due > 0 ? QString::fromUtf8("Повторить сегодня (%1)").arg(due)
                                         : QString::fromUtf8("Повторить сегодня"));
    QCOMPARE(review->isEnabled(), due > 0);
    QPointer<QLabel> shown = window->findChild<QLabel *>(QStringLiteral("DueNotice"));
    if (notice.isEmpty()) {
        QVERIFY(shown.isNull());
        return;
    }
    QVERIFY(shown);
    QVERIFY(shown->isVisible());
    QVERIFY(shown->isWindow());
    QCOMPARE(shown->text(), notice);
    QCOMPARE(shown->accessibleName(), notice);
    // Over the window, which keeps its caption and size, and nothing waits for a click.
    QCOMPARE(window->windowTitle(), kTitle);
    QCOMPARE(window->size(), size);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    // The key it names starts the review.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
    QVERIFY(window->lessonRunning());
    QVERIFY(window->findChild<QLabel *>("ReviewPosition")->text().startsWith(QString::fromUtf8("Повторение 1 из ")));
    // It goes by itself, and a later count tells nothing.
    QVERIFY(quenlark::test::LetNoticePass(shown));
    QTRY_VERIFY(shown.isNull());
    FinishRound(*window);
    QTRY_COMPARE(review->text(), QString::fromUtf8("Повторить сегодня"));
    QVERIFY(window->findChild<QLabel *>(QStringLiteral("DueNotice")) == nullptr);
}

void TestReviewDue::reviewPositionNamesEachLesson()
{
    // Two lessons taken on two days long ago: the review holds the questions of both.
    const QByteArray first = Lesson("A", 2);
    const QByteArray second = Lesson("B", 3);
    RecordLongAgo(quenlark::test::WriteFile(*m_dir, "first.qk", first), first, "A", 2, "2026-06-01T09:00:00Z");
    RecordLongAgo(quenlark::test::WriteFile(*m_dir, "second-lesson.qk", second), second, "B", 3,
                  "2026-06-03T09:00:00Z");

    const auto window = ShowWindow();
    auto *position = window->findChild<QLabel *>("ReviewPosition");
    QVERIFY(position);
    QCOMPARE(position->parentWidget()->objectName(), QString("GroupBox4"));
    QCOMPARE(position->text(), QString());
    auto *review = window->findChild<QAction *>("actionReviewDue");
    QTRY_COMPARE(review->text(), QString::fromUtf8("Повторить сегодня (5)"));
    review->trigger();
    QVERIFY(window->lessonRunning());

    auto *question = window->findChild<QWidget *>("KLabel21");
    QStringList seen;
    ModalAnswer result(
        [&](QWidget *modal) {
            // The result belongs to the review no more.
            QCOMPARE(position->text(), QString());
            modal->close();
        },
        "quenlark::TForm3");
    for (int k = 1; k <= 5; ++k) {
        const QString text = question->property("text").toString();
        const QString file = text.startsWith(u'A') ? QStringLiteral("first.qk") : QStringLiteral("second-lesson.qk");
        QCOMPARE(position->text(), QString::fromUtf8("Повторение %1 из 5 · %2").arg(k).arg(file));
        seen << text.trimmed();
        AnswerRight(*window);
    }
    QCOMPARE(result.answered(), 1);
    seen.sort();
    QCOMPARE(seen, (QStringList {"A0", "A1", "B0", "B1", "B2"}));
    QCOMPARE(position->text(), QString());

    // A lesson is no review: the frame stays empty.
    window->openAtStartUp(QString::fromStdString(quenlark::test::WriteFile(*m_dir, "three.qk", kLesson)));
    QTRY_VERIFY(window->findChild<QAction *>("N6")->isEnabled());
    window->findChild<QAction *>("N6")->trigger();
    QCOMPARE(position->text(), QString());
}

void TestReviewDue::everyRoundLeavesAKnownWindow_data()
{
    QTest::addColumn<QByteArray>("round");
    QTest::addColumn<bool>("aborted");
    QTest::addColumn<bool>("lessonOpen");
    QTest::addColumn<int>("dueAfter");

    // three.qk, taken long ago, is due whole. A round that answers every question right leaves
    // nothing due; one aborted after a right answer leaves the other two.
    for (const char *round : {"lesson", "try", "review"}) {
        QTest::newRow(QByteArray(round) + " finished") << QByteArray(round) << false << true << 0;
        QTest::newRow(QByteArray(round) + " aborted") << QByteArray(round) << true << true << 2;
    }
    QTest::newRow("review finished, no lesson open") << QByteArray("review") << false << false << 0;
    QTest::newRow("review aborted, no lesson open") << QByteArray("review") << true << false << 2;
}

void TestReviewDue::everyRoundLeavesAKnownWindow()
{
    QFETCH(QByteArray, round);
    QFETCH(bool, aborted);
    QFETCH(bool, lessonOpen);
    QFETCH(int, dueAfter);

    const std::string path = quenlark::test::WriteFile(*m_dir, "three.qk", kLesson);
    {
        // The lesson's own questions, recorded as the window records them.
        THistory history(m_clock, Database().toStdString());
        THistorySession lesson;
        lesson.LessonPath = path;
        lesson.LessonSha256 = Sha256Hex(kLesson.toStdString());
        lesson.StartedAt = lesson.EndedAt = "2026-06-01T09:00:00Z";
        lesson.OrderMode = "GoLesson";
        lesson.Answers = {{0, "Q0", 0, true, QuestionKey("Q0", {"@R0", "W0", "#", "#", "#"})},
                          {1, "Q1", 0, true, QuestionKey("Q1", {"W1", "@R1", "#", "#", "#"})},
                          {2, "Q2", 0, true, QuestionKey("Q2", {"@R2", "W2", "#", "#", "#"})}};
        history.Record(lesson);
    }

    const auto window = ShowWindow();
    auto *start = window->findChild<QAction *>("N6");
    auto *review = window->findChild<QAction *>("actionReviewDue");
    if (lessonOpen) {
        window->openAtStartUp(QString::fromStdString(path));
        QTRY_VERIFY(start->isEnabled());
    }
    QTRY_COMPARE(review->text(), QString::fromUtf8("Повторить сегодня (3)"));
    const QString caption = window->windowTitle();
    QCOMPARE(caption, lessonOpen ? kTitle + " | " + QString::fromStdString(path) : kTitle);

    if (round == "lesson")
        start->trigger();
    else if (round == "try")
        window->tryLesson(QString::fromStdString(path));
    else
        review->trigger();
    QVERIFY(window->lessonRunning());
    QVERIFY(!review->isEnabled());
    QVERIFY(!start->isEnabled());
    if (aborted)
        AbortRound(*window);
    else
        FinishRound(*window);

    // The window the trainer's phases know: Start as the open lesson allows, the caption as
    // before, the review as the new count says.
    QCOMPARE(start->isEnabled(), lessonOpen);
    QCOMPARE(window->windowTitle(), caption);
    QCOMPARE(window->findChild<QLabel *>("ReviewPosition")->text(), QString());
    QTRY_COMPARE(review->text(), dueAfter > 0 ? QString::fromUtf8("Повторить сегодня (%1)").arg(dueAfter)
                                              : QString::fromUtf8("Повторить сегодня"));
    QCOMPARE(review->isEnabled(), dueAfter > 0);

    // What follows: Start runs the open lesson's own questions; with none open it does nothing.
    start->activate(QAction::Trigger);
    QCOMPARE(window->lessonRunning(), lessonOpen);
    if (lessonOpen) {
        QVERIFY(window->findChild<QWidget *>("KLabel21")->property("text").toString().startsWith(u'Q'));
        QCOMPARE(window->lessonState().QuestionCount, 3);
        QVERIFY(!review->isEnabled());
    }
}

std::string TestReviewDue::RecordThree(std::int64_t endedAt)
{
    const std::string path = quenlark::test::WriteFile(*m_dir, "three.qk", kLesson);
    THistory history(m_clock, Database().toStdString());
    THistorySession lesson;
    lesson.LessonPath = path;
    lesson.LessonSha256 = Sha256Hex(kLesson.toStdString());
    lesson.StartedAt = lesson.EndedAt = UtcTimestamp(endedAt);
    lesson.OrderMode = "GoLesson";
    lesson.Answers = {{0, "Q0", 0, true, QuestionKey("Q0", {"@R0", "W0", "#", "#", "#"})},
                      {1, "Q1", 0, true, QuestionKey("Q1", {"W1", "@R1", "#", "#", "#"})},
                      {2, "Q2", 0, true, QuestionKey("Q2", {"@R2", "W2", "#", "#", "#"})}};
    history.Record(lesson);
    history.ReportFailure();
    return path;
}

QList<int> TestReviewDue::Forecast(TForm1 &window)
{
    QList<int> bars;
    ModalAnswer statistics(
        [&](QWidget *modal) {
            if (auto *view = modal->findChild<QChartView *>("DueForecast")) {
                auto *series = qobject_cast<QBarSeries *>(view->chart()->series().value(0));
                for (int day = 0; series != nullptr && day < series->barSets()[0]->count(); ++day)
                    bars << qRound(series->barSets()[0]->at(day));
            }
            modal->close();
        },
        "QDialog");
    window.findChild<QAction *>("actionStatistics")->trigger();
    return bars;
}

void TestReviewDue::countFollowsTheClock_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<int>("recordedAgo");
    QTest::addColumn<QByteArray>("change");
    QTest::addColumn<QByteArray>("timer");
    QTest::addColumn<int>("dueBefore");
    QTest::addColumn<int>("dueAfter");

    // Three questions right at the first try fall due three days later. The window is open at
    // noon UTC (2027-03-10) when the clock moves; the timer that notices it then fires.
    // recordedAgo: seconds before the window opens; change: "pass <s>", "set <s>" (the wall
    // clock alone), "sleep <s>" (the monotonic clock stands), "zone <name>".
    QTest::newRow("midnight passes") << QByteArray("UTC") << 2 * 86400 << QByteArray("pass 43201")
                                     << QByteArray("MidnightTimer") << 0 << 3;
    QTest::newRow("the clock set back") << QByteArray("UTC") << 3 * 86400 << QByteArray("set -172800")
                                        << QByteArray("ClockWatchTimer") << 3 << 0;
    QTest::newRow("the clock set ahead") << QByteArray("UTC") << 0 << QByteArray("set 259200")
                                         << QByteArray("ClockWatchTimer") << 0 << 3;
    QTest::newRow("asleep over midnight")
        << QByteArray("UTC") << 2 * 86400 << QByteArray("sleep 50000") << QByteArray("ClockWatchTimer") << 0 << 3;
    // Both zones were an hour east of UTC in 1970, but not in March 2027. Answers at 23:30 UTC
    // fall on the day before in London, on the next in Paris: the schedule is replayed in Paris.
    QTest::newRow("London to Paris: the answers' days")
        << QByteArray("Europe/London") << 3 * 86400 - 41400 << QByteArray("zone Europe/Paris")
        << QByteArray("ClockWatchTimer") << 3 << 0;
    // At 23:30 UTC on the 10th it is the 11th in Paris.
    QTest::newRow("London to Paris: today")
        << QByteArray("Europe/London") << 2 * 86400 << QByteArray("pass 41400 zone Europe/Paris")
        << QByteArray("ClockWatchTimer") << 0 << 3;
}

void TestReviewDue::countFollowsTheClock()
{
    QFETCH(QByteArray, zone);
    QFETCH(int, recordedAgo);
    QFETCH(QByteArray, change);
    QFETCH(QByteArray, timer);
    QFETCH(int, dueBefore);
    QFETCH(int, dueAfter);

    m_clock.SetZone(zone.toStdString());
    const std::string path = RecordThree(m_clock.Now() - recordedAgo);
    const auto window = ShowWindow();
    window->openAtStartUp(QString::fromStdString(path));
    auto *review = window->findChild<QAction *>("actionReviewDue");
    const auto text = [](int due) {
        return due > 0 ? QString::fromUtf8("Повторить сегодня (%1)").arg(due) : QString::fromUtf8("Повторить сегодня");
    };
    QTRY_COMPARE(review->text(), text(dueBefore));
    QCOMPARE(review->isEnabled(), dueBefore > 0);
    QCOMPARE(Forecast(*window).value(0), dueBefore);

    // The midnight timer is armed to the next local midnight by the clock, the watch every minute.
    auto *midnight = window->findChild<QTimer *>("MidnightTimer");
    auto *watch = window->findChild<QTimer *>("ClockWatchTimer");
    QVERIFY(midnight && midnight->isActive() && watch && watch->isActive());
    const std::int64_t toMidnight = (m_clock.NextLocalMidnight(m_clock.Now()) - m_clock.Now()) * 1000;
    QVERIFY2(midnight->remainingTime() <= toMidnight && midnight->remainingTime() > toMidnight - 5000,
             QByteArray::number(midnight->remainingTime()).constData());
    QCOMPARE(watch->interval(), 60 * 1000);

    const QList<QByteArray> steps = change.split(' ');
    for (qsizetype k = 0; k + 1 < steps.size(); k += 2) {
        if (steps[k] == "pass")
            m_clock.Pass(steps[k + 1].toLongLong());
        else if (steps[k] == "set")
            m_clock.Set(m_clock.Now() + steps[k + 1].toLongLong());
        else if (steps[k] == "sleep")
            m_clock.Sleep(steps[k + 1].toLongLong());
        else if (steps[k] == "zone")
            m_clock.SetZone(steps[k + 1].toStdString());
    }
    // The timer fires now rather than in its time.
    window->findChild<QTimer *>(QString::fromLatin1(timer))->start(0);
    QTRY_COMPARE(review->text(), text(dueAfter));
    QCOMPARE(review->isEnabled(), dueAfter > 0);
    // The statistics window's day 0 is the new day's, and counts what the menu counts.
    QCOMPARE(Forecast(*window).value(0), dueAfter);
    // Armed again to the next midnight of the clock as it is now.
    const std::int64_t next = (m_clock.NextLocalMidnight(m_clock.Now()) - m_clock.Now()) * 1000;
    QVERIFY(midnight->isActive());
    QVERIFY2(midnight->remainingTime() <= next && midnight->remainingTime() > next - 5000,
             QByteArray::number(midnight->remainingTime()).constData());
}

void TestReviewDue::closingNeverWaitsForTheCount_data()
{
    QTest::addColumn<QString>("lesson");
    QTest::addColumn<bool>("counted");

    // A link to a file of the system that shows size 0 and never ends: the count reads no
    // further than its size, and finds the questions of the other lesson.
    QTest::newRow("lesson that never ends") << "endless" << true;
    // A lesson of 4 GB (zero bytes, taking no disk space) is still being read when the window
    // closes, as a lesson on a stalled network mount would be.
    QTest::newRow("lesson still being read") << "huge" << false;
}

void TestReviewDue::closingNeverWaitsForTheCount()
{
    QFETCH(QString, lesson);
    QFETCH(bool, counted);

    const std::string three = quenlark::test::WriteFile(*m_dir, "three.qk", kLesson);
    const std::string other = QFile::encodeName(m_dir->filePath("other.qk")).toStdString();
    if (lesson == "endless") {
        QCOMPARE(::symlink("/proc/self/pagemap", other.c_str()), 0);
    } else {
        const int fd = ::open(other.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::ftruncate(fd, std::int64_t {4} << 30), 0);
        ::close(fd);
    }
    {
        THistory history(m_clock, Database().toStdString());
        const std::int64_t tenDaysAgo = m_clock.Now() - 10 * 86400;
        THistorySession session;
        session.LessonPath = three;
        session.LessonSha256 = Sha256Hex(kLesson.toStdString());
        session.StartedAt = session.EndedAt = UtcTimestamp(tenDaysAgo);
        session.OrderMode = "GoLesson";
        session.Answers = {{0, "Q0", 0, true, QuestionKey("Q0", {"@R0", "W0", "#", "#", "#"})},
                           {1, "Q1", 0, true, QuestionKey("Q1", {"W1", "@R1", "#", "#", "#"})},
                           {2, "Q2", 0, true, QuestionKey("Q2", {"@R2", "W2", "#", "#", "#"})}};
        history.Record(session);
        // The other lesson comes first in the order files are read in.
        session.LessonPath = QFile::encodeName(m_dir->filePath("a-other.qk")).toStdString();
        QCOMPARE(::rename(other.c_str(), session.LessonPath.c_str()), 0);
        session.LessonSha256 = "other";
        session.Answers = {{0, "G", 0, true, QuestionKey("G", {"@A", "B", "#", "#", "#"})}};
        history.Record(session);
    }

    auto window = ShowWindow();
    auto *review = window->findChild<QAction *>("actionReviewDue");
    QVERIFY(review);
    if (counted) {
        QTRY_COMPARE(review->text(), QString::fromUtf8("Повторить сегодня (3)"));
        // The review names the lesson it could not read, and why.
        QString told;
        ModalAnswer notice(
            [&](QWidget *modal) {
                told = static_cast<QMessageBox *>(modal)->text();
                modal->close();
            },
            "QMessageBox");
        review->trigger();
        QCOMPARE(notice.answered(), 1);
        QCOMPARE(told, QString::fromUtf8("1 вопрос не найден: файл урока перемещён или изменён\n"
                                         "Не удалось прочитать урок %1: The file holds more bytes than its size says")
                           .arg(m_dir->filePath("a-other.qk")));
    } else {
        QTest::qWait(100);
    }
    // A bound no closing comes near: only a closing that waits for the count reaches it.
    QElapsedTimer closing;
    closing.start();
    QVERIFY(window->close());
    window.reset();
    QVERIFY2(closing.elapsed() < 5000, QByteArray::number(closing.elapsed()).constData());
    // The count was stopped and waited for: no connection to the history is left open (the
    // last one to close removes the write-ahead log), and nothing opens it again afterwards,
    // not even once its folder has gone.
    QVERIFY(QFile::exists(QString::fromLocal8Bit(Database())));
    QVERIFY(!QFile::exists(QString::fromLocal8Bit(Database() + "-wal")));
    const QString folder = QFileInfo(QString::fromLocal8Bit(Database())).absolutePath();
    QVERIFY(QDir(folder).removeRecursively());
    QCoreApplication::processEvents();
    QTest::qWait(200);
    QVERIFY(!QFileInfo::exists(folder));
}

QTEST_MAIN(TestReviewDue)
#include "tst_reviewdue.moc"
