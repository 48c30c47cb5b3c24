// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ModalDialogs.h"
#include "support/SettableClock.h"
#include "support/SqliteQuery.h"
#include "support/TestText.h"
#include "ui/StatisticsDialog.h"
#include "ui/Unit1.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChartView>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMessageBox>
#include <QPushButton>
#include <QScatterSeries>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QToolTip>
#include <QValueAxis>

#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

#include <functional>
#include <memory>

using namespace quenlark;
using quenlark::test::AnswerModal;
using quenlark::test::Change;
using quenlark::test::ModalAnswer;
using quenlark::test::Query;
using quenlark::test::UseConfigFolder;
using quenlark::test::WriteSettingsFile;

namespace {

/// Three questions in file order; the right answers are "R0" to "R2", the wrong ones "W0" to "W2".
const QByteArray kLesson = "Q0\r\n@R0\r\nW0\r\n#\r\n#\r\n#\r\n"
                           "Q1\r\nW1\r\n@R1\r\n#\r\n#\r\n#\r\n"
                           "Q2/second line\r\n@R2\r\nW2\r\n#\r\n#\r\n#\r\n";

/// Two questions of another lesson: Q3 and Q4, the right answers "R3" and "R4".
const QByteArray kOtherLesson = "Q3\r\n@R3\r\nW3\r\n#\r\n#\r\n#\r\n"
                                "Q4\r\nW4\r\n@R4\r\n#\r\n#\r\n#\r\n";
/// The day the tests' clock shows (SettableClock's instant): the statistics' today.
const QDate kToday(2027, 3, 10);

/// kToday as the statistics count days, since 1970-01-01.
std::int64_t TodayNumber()
{
    return QDate(1970, 1, 1).daysTo(kToday);
}

/// As the missed questions of a lesson: the lesson is aborted after one right answer.
constexpr int kAbortAfterOne = -1;

/// A day's progress, days days before today.
TDayProgress DaysAgo(int days, double share, std::int32_t lessons)
{
    return {kToday.addDays(-days).toString(Qt::ISODate).toStdString(), share, lessons};
}

/// A week of lessons with a round, a forecast, and two hard questions.
TLessonStatistics AWeek()
{
    TLessonStatistics statistics;
    statistics.LessonPath = "/lessons/three.qk";
    statistics.Today = TodayNumber();
    statistics.DailyLessons = {DaysAgo(9, 0.1, 1), DaysAgo(6, 0.7, 1), DaysAgo(2, 0.0, 2), DaysAgo(0, 1.0, 3)};
    statistics.DailyRounds = {DaysAgo(2, 1.0, 1)};
    statistics.DueForecast = {3, 12, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    statistics.Hardest = {{4, "Where\nis it?", 3, "There", "2026-12-01T18:40:00Z"}, {0, "Q0", 1, "R0", ""}};
    statistics.DrillQuestions = 2;
    statistics.Lessons = {{"/lessons/three.qk", "2026-12-01T18:40:00Z", 0.5, 3}};
    return statistics;
}

// Gives null when the window has no such chart, which dueForecast() uses to check that a chart was
// left out.
QChartView *Chart(QDialog &dialog, const char *name)
{
    return dialog.findChild<QChartView *>(QLatin1String(name));
}

/// The rows of a table, each row's cells joined by "|"; columns as given (all when none).
QStringList Rows(const QAbstractItemModel *model, QList<int> columns = {})
{
    QStringList rows;
    if (columns.isEmpty()) {
        for (int column = 0; column < model->columnCount(); ++column)
            columns << column;
    }
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (const int column : columns)
            cells << model->index(row, column).data().toString();
        rows << cells.join('|');
    }
    return rows;
}

/// Answers the next modal window that matches from inside another one's answer: the timers of a
/// ModalAnswer do not run there (their dispatch is the one running), timers of its own do. It
/// looks every 10 ms for a minute: on a loaded machine what comes before the window (a file
/// dialog's folder read, a relocation) may take seconds, and a window that opens after the answer
/// gave up would wait for the test's watchdog.
class NestedAnswer final
{
public:
    NestedAnswer(std::function<void(QWidget *)> answer, QString name)
        : m_answer(std::move(answer))
        , m_name(std::move(name))
        , m_outer(QApplication::activeModalWidget())
    {
        m_clock.start();
        Post();
    }
    ~NestedAnswer() { *m_alive = false; }
    NestedAnswer(const NestedAnswer &) = delete;
    NestedAnswer &operator=(const NestedAnswer &) = delete;
    int answered() const { return m_answered; }

private:
    void Post()
    {
        QTimer::singleShot(10, qApp, [this, alive = m_alive] {
            if (!*alive || m_answered > 0)
                return;
            QWidget *modal = QApplication::activeModalWidget();
            if (modal != nullptr && modal != m_outer && modal->objectName() == m_name) {
                ++m_answered;
                m_answer(modal);
            } else if (m_clock.elapsed() < 60000) {
                Post();
            } else {
                // A failure told from a timer does not end the modal loop it runs in: the window
                // that waits in its place is closed, so that the test ends and says why.
                QTest::qFail(
                    qPrintable(QStringLiteral("no nested modal window %1 opened; on top: %2")
                                   .arg(m_name, modal != nullptr ? modal->objectName() : QStringLiteral("none"))),
                    __FILE__, __LINE__);
                if (modal != nullptr && modal != m_outer)
                    modal->close();
            }
        });
    }

    std::function<void(QWidget *)> m_answer;
    QString m_name;
    QPointer<QWidget> m_outer;
    QElapsedTimer m_clock;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    int m_answered = 0;
};

/// Closes every message box that opens while it lives, and keeps their texts.
class BoxWatch final
{
public:
    BoxWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                Texts << box->text();
                box->close();
            }
        });
        m_timer.start(10);
    }
    QStringList Texts;

private:
    QTimer m_timer;
};

} // namespace

class TestStatisticsDialog final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void statisticsFromTheMainWindow_data();
    void statisticsFromTheMainWindow();
    void drillOfTheHardestQuestions();
    void damagedHistory();
    void mistakesSavedThroughTheDialog();
    void progressByDay_data();
    void progressByDay();
    void hoverTellsTheValue();
    void dueForecast();
    void hardestQuestionsTable();
    void readByAScreenReader();
    void tabStops_data();
    void tabStops();
    void desiredRetention();
    void lessonListWithNoLessonOpen_data();
    void lessonListWithNoLessonOpen();
    void lessonOpensFromTheList_data();
    void lessonOpensFromTheList();
    void movedLessonPointedAtAgain_data();
    void movedLessonPointedAtAgain();
    void leftOutToldOncePerChange();
    void drillTakesTheListedQuestions_data();
    void drillTakesTheListedQuestions();
    void questionAndAnswerTexts_data();
    void questionAndAnswerTexts();
    void chartTooltips_data();
    void chartTooltips();
    void predictionQuality();
    void shownDuringTheCount_data();
    void shownDuringTheCount();

private:
    std::unique_ptr<TForm1> WindowWithLesson();
    /// A lesson through the window: each question in missed gets a wrong click first.
    void PlayLesson(TForm1 &window, const QList<int> &missed, int questions = 3, int first = 0);
    /// three.qk taken with Q1 missed, then other.qk (aborted after one answer when abortOther),
    /// both moved daysAgo days back; then a main window started afresh with no lesson open.
    std::unique_ptr<TForm1> WindowAfterEarlierDays(int daysAgo, bool abortOther = false);
    /// Opens Статистика and hands the window to look once what is due is counted in it.
    void InStatistics(TForm1 &window, const std::function<void(QDialog &)> &look);
    void Click(TForm1 &window, const QString &answer);
    QString DataFile(const QString &name) const { return m_dir->filePath("data/quenlark/" + name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    /// At kToday, noon UTC.
    quenlark::test::SettableClock m_clock;
};

// Runs before each test and each data row. The new folder replaces the last one, which is deleted
// with its history, so no row sees lessons of another.
void TestStatisticsDialog::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    UseConfigFolder(*m_dir);
    // The second line limits the number of questions in a round; 200 leaves the three-question
    // lesson whole. drillOfTheHardestQuestions() overwrites it with 2.
    WriteSettingsFile(*m_dir, "false\r\n200\r\n");
}

std::unique_ptr<TForm1> TestStatisticsDialog::WindowWithLesson()
{
    quenlark::test::WriteFile(*m_dir, "three.qk", kLesson);
    auto window = std::make_unique<TForm1>(m_clock);
    window->openAtStartUp(m_dir->filePath("three.qk"));
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())
        || !QTest::qWaitFor([&] { return window->lessonState().QuestionCount == 3; }))
        return nullptr;
    return window;
}

// Looks the button up by its answer text and not by its slot, so the tests do not depend on where
// an answer is placed.
void TestStatisticsDialog::Click(TForm1 &window, const QString &answer)
{
    for (QPushButton *button : window.findChildren<QPushButton *>()) {
        // Hidden or disabled buttons are passed over, even if they carry the wanted text.
        if (button->accessibleName() == answer && button->isVisible() && button->isEnabled()) {
            button->click();
            return;
        }
    }
    // QFAIL returns from this helper alone and the caller runs on. That is why tests look at
    // currentTestFailed() after playing lessons.
    QFAIL(qPrintable("no answer button " + answer));
}

void TestStatisticsDialog::PlayLesson(TForm1 &window, const QList<int> &missed, int questions, int first)
{
    window.findChild<QAction *>("N6")->trigger();
    if (missed == QList<int> {kAbortAfterOne}) {
        // One right answer, then Прервать урок: the lesson is recorded as aborted.
        Click(window, QStringLiteral("R%1").arg(window.lessonState().CurrentIndex + first));
        ModalAnswer aborted([](QWidget *modal) { modal->close(); }, "QMessageBox");
        window.findChild<QAction *>("N7")->trigger();
        QCOMPARE(aborted.answered(), 1);
        return;
    }
    ModalAnswer result([](QWidget *modal) { modal->close(); },
                       [](QWidget *modal) { return modal->objectName() == "Form3"; });
    for (int i = first; i < first + questions; ++i) {
        if (missed.contains(i))
            Click(window, QStringLiteral("W%1").arg(i));
        Click(window, QStringLiteral("R%1").arg(i));
    }
    QCOMPARE(result.answered(), 1);
}

std::unique_ptr<TForm1> TestStatisticsDialog::WindowAfterEarlierDays(int daysAgo, bool abortOther)
{
    {
        const auto window = WindowWithLesson();
        if (!window)
            return nullptr;
        PlayLesson(*window, {1});
        quenlark::test::WriteFile(*m_dir, "other.qk", kOtherLesson);
        window->openAtStartUp(m_dir->filePath("other.qk"));
        if (!QTest::qWaitFor([&] { return window->lessonState().QuestionCount == 2; }))
            return nullptr;
        PlayLesson(*window, abortOther ? QList<int> {kAbortAfterOne} : QList<int> {}, 2, 3);
        if (QTest::currentTestFailed())
            return nullptr;
    }
    const QByteArray moved = quenlark::test::Change(
        QFile::encodeName(DataFile("history.sqlite")),
        QStringLiteral("UPDATE sessions SET started_at = strftime('%Y-%m-%dT%H:%M:%SZ', started_at, '-%1 days'), "
                       "ended_at = strftime('%Y-%m-%dT%H:%M:%SZ', ended_at, '-%1 days')")
            .arg(daysAgo)
            .toUtf8()
            .constData());
    if (!moved.isEmpty()) {
        qWarning("%s", moved.constData());
        return nullptr;
    }
    auto window = std::make_unique<TForm1>(m_clock);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    // With questions due, the start-up's notice of them comes with the first count; it is let go
    // before the test goes on (the offscreen platform gives it the activation a window manager
    // would not).
    if (daysAgo > 0) {
        if (!QTest::qWaitFor([&] { return window->findChild<QLabel *>(QStringLiteral("DueNotice")) != nullptr; }))
            return nullptr;
        window->findChild<QLabel *>(QStringLiteral("DueNotice"))->close();
        QApplication::setActiveWindow(window.get());
    }
    return window;
}

void TestStatisticsDialog::InStatistics(TForm1 &window, const std::function<void(QDialog &)> &look)
{
    auto *statistics = window.findChild<QAction *>("actionStatistics");
    // With no lesson open too.
    QVERIFY(statistics->isEnabled());
    ModalAnswer answer(
        [&](QWidget *modal) {
            QCOMPARE(modal->parentWidget(), &window);
            // The window shows at once, and fills in what is due once it is counted.
            QTRY_VERIFY(!modal->findChild<QLabel *>("ScheduleCounting"));
            look(*static_cast<QDialog *>(modal));
            if (modal->isVisible())
                QTest::mouseClick(modal->findChild<QPushButton *>("CloseButton"), Qt::LeftButton);
        },
        [](QWidget *modal) { return modal->objectName() == "StatisticsDialog"; });
    statistics->trigger();
    QCOMPARE(answer.answered(), 1);
}

void TestStatisticsDialog::statisticsFromTheMainWindow_data()
{
    QTest::addColumn<QList<QList<int>>>("lessons");
    QTest::addColumn<QList<int>>("percents");
    QTest::addColumn<QStringList>("hardest");
    QTest::addColumn<QString>("note");

    QTest::newRow("no history yet") << QList<QList<int>> {} << QList<int> {} << QStringList {}
                                    << QString::fromUtf8("ещё не записан");
    // Lessons of one day are one point: 6 of 9 questions right at the first try.
    QTest::newRow("lessons without a miss")
        << QList<QList<int>> {{}, {}} << QList<int> {100} << QStringList {} << QString();
    QTest::newRow("three lessons") << QList<QList<int>> {{1}, {1, 2}, {}} << QList<int> {67}
                                   << QStringList {"Q1|R1|2", "Q2 / second line|R2|1"} << QString();
    // The lesson is in the history, but no finished one: the window says just that.
    QTest::newRow("only aborted lessons") << QList<QList<int>> {{kAbortAfterOne}, {kAbortAfterOne}} << QList<int> {}
                                          << QStringList {} << QString::fromUtf8("ни разу не прошли до конца");
    QTest::newRow("an aborted lesson and a finished one")
        << QList<QList<int>> {{kAbortAfterOne}, {}} << QList<int> {100} << QStringList {} << QString();
}

void TestStatisticsDialog::statisticsFromTheMainWindow()
{
    QFETCH(QList<QList<int>>, lessons);
    QFETCH(QList<int>, percents);
    QFETCH(QStringList, hardest);
    QFETCH(QString, note);

    const auto window = WindowWithLesson();
    QVERIFY(window);
    for (const QList<int> &missed : lessons) {
        PlayLesson(*window, missed);
        QVERIFY(!QTest::currentTestFailed());
    }
    auto *statistics = window->findChild<QAction *>("actionStatistics");
    QVERIFY(statistics->isEnabled());

    QList<int> shownPercents;
    QStringList shownHardest;
    QString shownNote;
    bool drillEnabled = true;
    ModalAnswer answer(
        [&](QWidget *modal) {
            QCOMPARE(modal->parentWidget(), window.get());
            // The count after the last lesson may still run on a loaded machine: what it fills in
            // is read once it has.
            QTRY_VERIFY(!modal->findChild<QLabel *>("ScheduleCounting"));
            if (auto *view = modal->findChild<QChartView *>("ProgressChart")) {
                const auto series = view->chart()->series();
                auto *line = qobject_cast<QLineSeries *>(series.value(0));
                QVERIFY(line);
                for (const QPointF &point : line->points())
                    shownPercents << qRound(point.y());
            }
            if (auto *label = modal->findChild<QLabel *>("NoHistory"))
                shownNote = label->text();
            if (auto *table = modal->findChild<QTableWidget *>("HardestQuestions")) {
                for (int row = 0; row < table->rowCount(); ++row)
                    shownHardest << table->item(row, 0)->text() + "|" + table->item(row, 1)->text() + "|"
                                        + table->item(row, 2)->text();
            }
            drillEnabled = modal->findChild<QPushButton *>("DrillHardest")->isEnabled();
            QTest::mouseClick(modal->findChild<QPushButton *>("CloseButton"), Qt::LeftButton);
        },
        [](QWidget *modal) { return modal->objectName() == "StatisticsDialog"; });
    statistics->trigger();

    QCOMPARE(answer.answered(), 1);
    QCOMPARE(shownPercents, percents);
    QCOMPARE(shownHardest, hardest);
    QCOMPARE(drillEnabled, !hardest.isEmpty());
    // Without a point to draw the window says why instead of drawing an empty chart.
    if (note.isEmpty())
        QCOMPARE(shownNote, QString());
    else
        QVERIFY2(shownNote.contains(note), qPrintable(shownNote));
    QCOMPARE(shownNote.contains("ещё не записан"), lessons.isEmpty());
    QCOMPARE(QFile::exists(DataFile("history.sqlite")), !lessons.isEmpty());
}

void TestStatisticsDialog::drillOfTheHardestQuestions()
{
    // At most the configured number of questions: the two most missed of three.
    WriteSettingsFile(*m_dir, "false\r\n2\r\n");
    const auto window = WindowWithLesson();
    QVERIFY(window);
    PlayLesson(*window, {0, 1, 2});
    PlayLesson(*window, {1, 2});
    QVERIFY(!QTest::currentTestFailed());

    ModalAnswer answer(
        [&](QWidget *modal) {
            // The drill is on once the count after the lessons has ended, which a loaded machine
            // may not have done yet when the window opens.
            auto *drill = modal->findChild<QPushButton *>("DrillHardest");
            QVERIFY(drill != nullptr);
            QVERIFY(QTest::qWaitFor([drill] { return drill->isEnabled(); }));
            QTest::mouseClick(drill, Qt::LeftButton);
        },
        [](QWidget *modal) { return modal->objectName() == "StatisticsDialog"; });
    window->findChild<QAction *>("actionStatistics")->trigger();
    QCOMPARE(answer.answered(), 1);

    // The window is closed and a round over Q1 and Q2 runs, as any lesson does.
    QVERIFY(!window->findChild<QDialog *>("StatisticsDialog")
            || !window->findChild<QDialog *>("StatisticsDialog")->isVisible());
    QVERIFY(window->findChild<QAction *>("N7")->isEnabled());
    QCOMPARE(window->findChild<QLabel *>("Label10")->text(), QString("1"));
    QStringList shown;
    ModalAnswer result([](QWidget *modal) { modal->close(); },
                       [](QWidget *modal) { return modal->objectName() == "Form3"; });
    for (int k = 0; k < 2; ++k) {
        const int index = window->lessonState().CurrentIndex;
        shown << QStringLiteral("Q%1").arg(index);
        Click(*window, QStringLiteral("R%1").arg(index));
    }
    QCOMPARE(result.answered(), 1);
    shown.sort();
    QCOMPARE(shown, (QStringList {"Q1", "Q2"}));
    QCOMPARE(Query(QFile::encodeName(DataFile("history.sqlite")),
                   "SELECT order_mode, repeat_round, right_count FROM sessions ORDER BY id DESC LIMIT 1"),
             QList<QByteArray> {"Hardest|1|2"});
}

void TestStatisticsDialog::damagedHistory()
{
    // The folder does not exist yet, as no lesson has been recorded, and the broken file has to be
    // written into it.
    QDir().mkpath(DataFile(""));
    // An SQLite file begins with a fixed header, so a file of nothing but "x" cannot be opened as
    // a database.
    const QByteArray garbage(4096, 'x');
    quenlark::test::WriteFile(*m_dir, "data/quenlark/history.sqlite", garbage);
    const auto window = WindowWithLesson();
    QVERIFY(window);

    // The first lesson ends as always, then the error box tells of the history, once.
    QStringList errors;
    // Stays set up while lessons are played. The messages are collected in a list so that a second
    // box would show as a second entry.
    AnswerModal("ErrorBox", [&](QWidget *modal) {
        errors << qobject_cast<QMessageBox *>(modal)->text();
        modal->close();
    });
    PlayLesson(*window, {1});
    // Retried, because the box may come up only after the result window has closed and events run
    // again.
    QTRY_COMPARE(errors.size(), 1);
    QVERIFY2(errors.front().contains("повреждён"), qPrintable(errors.front()));
    PlayLesson(*window, {});
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(errors.size(), 1);

    // The statistics window offers to start afresh; the old file is moved, not removed.
    ModalAnswer statistics(
        [](QWidget *modal) {
            // The label otherwise used for a missing history carries the damage message here.
            QVERIFY(modal->findChild<QLabel *>("NoHistory")->text().contains("повреждён"));
            QTest::mouseClick(modal->findChild<QPushButton *>("RestartHistory"), Qt::LeftButton);
        },
        [](QWidget *modal) { return modal->objectName() == "StatisticsDialog"; });
    QString information;
    // Prepared before the statistics window opens, since the click on RestartHistory leads to this
    // box.
    AnswerModal("InformationBox", [&](QWidget *modal) {
        information = qobject_cast<QMessageBox *>(modal)->text();
        modal->close();
    });
    window->findChild<QAction *>("actionStatistics")->trigger();
    QCOMPARE(statistics.answered(), 1);
    QTRY_VERIFY(!information.isEmpty());
    // The file moved aside keeps its name with a suffix, so a pattern finds it. The message must
    // name that very file.
    const QStringList aside = QDir(DataFile("")).entryList({"history.sqlite.damaged-*"}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QVERIFY2(information.contains(aside.front()), qPrintable(information));
    QFile moved(DataFile(aside.front()));
    QVERIFY(moved.open(QIODevice::ReadOnly));
    // Byte for byte the broken content: restarting neither repairs nor shortens the old file.
    QCOMPARE(moved.readAll(), garbage);
    QCOMPARE(errors.size(), 1);

    PlayLesson(*window, {});
    QVERIFY(!QTest::currentTestFailed());
    // Just the lesson played after the restart. The two before it had no usable database to go to.
    QCOMPARE(Query(QFile::encodeName(DataFile("history.sqlite")), "SELECT COUNT(*) FROM sessions"),
             QList<QByteArray> {"1"});
}

void TestStatisticsDialog::mistakesSavedThroughTheDialog()
{
    const auto window = WindowWithLesson();
    QVERIFY(window);
    auto *save = window->findChild<QAction *>("actionSaveMistakes");
    auto *repeat = window->findChild<QAction *>("actionRepeatMistakes");
    // Both actions need a finished lesson with a miss, so they start disabled.
    QVERIFY(!save->isEnabled() && !repeat->isEnabled());
    PlayLesson(*window, {2});
    QVERIFY(save->isEnabled() && repeat->isEnabled());

    // The dialog proposes a name beside the lesson; the learner takes it, then another.
    for (const QString &typed : {QString(), QString("mistakes.qk")}) {
        // An empty entry stands for keeping the proposed name, which is the lesson's name with an
        // ending added.
        const QString path = m_dir->filePath(typed.isEmpty() ? QString::fromUtf8("three-ошибки.qk") : typed);
        ModalAnswer answer(
            [&](QWidget *modal) {
                auto *dialog = qobject_cast<QFileDialog *>(modal);
                QVERIFY(dialog);
                QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
                QCOMPARE(dialog->nameFilters(), QStringList {"Quenlark files (*.qk)"});
                QCOMPARE(dialog->directory().absolutePath(), QDir(m_dir->path()).absolutePath());
                // This is the name field of Qt's own file dialog; a native dialog of the platform
                // has no such child widget.
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                QCOMPARE(name->text(), QString::fromUtf8("three-ошибки.qk"));
                if (!typed.isEmpty())
                    name->setText(typed);
                // accept() is protected in QFileDialog, so it is called by name through the
                // meta-object.
                QMetaObject::invokeMethod(dialog, "accept");
            },
            "QFileDialog");
        save->trigger();
        QCOMPARE(answer.answered(), 1);
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The saved file is the record of Q2 exactly as it stands in the lesson, with its slash,
        // its "@" and its "#" lines.
        QCOMPARE(saved.readAll(), kLesson.mid(kLesson.indexOf("Q2")));

        // A notice says where the file went, and waits for nothing.
        QVERIFY(!QApplication::activeModalWidget());
        QMessageBox *notice = nullptr;
        // The pointer is assigned anew at each try, so it holds the notice once the condition is
        // met.
        QTRY_VERIFY((notice = window->findChild<QMessageBox *>("MistakesSavedNotice")) && notice->isVisible());
        QVERIFY(!notice->isModal());
        QVERIFY2(notice->text().endsWith(QDir::toNativeSeparators(path)), qPrintable(notice->text()));
    }
    // The second save must not pile up a second notice. The count is retried, since a box may be
    // deleted only when events run.
    QTRY_COMPARE(window->findChildren<QMessageBox *>("MistakesSavedNotice").size(), 1);

    // Repeating the mistakes runs a lesson over Q2 alone.
    repeat->trigger();
    QVERIFY(window->findChild<QAction *>("N7")->isEnabled());
    // While the round runs neither action may start another one or save.
    QVERIFY(!repeat->isEnabled() && !save->isEnabled());
    // The index is that of Q2 in the whole lesson, although the round holds nothing else.
    QCOMPARE(window->lessonState().CurrentIndex, 2);
    QCOMPARE(window->findChild<QLabel *>("Label10")->text(), QString("0"));
}

void TestStatisticsDialog::progressByDay_data()
{
    QTest::addColumn<QList<int>>("daysAgo");
    QTest::addColumn<QList<double>>("shares");
    QTest::addColumn<QStringList>("labels");

    // Several lessons of one evening are one point; 0 % and 100 % are drawn whole.
    QTest::newRow("one day") << QList<int> {0} << QList<double> {1.0} << QStringList {kToday.toString("dd.MM.yyyy")};
    QStringList week;
    for (int ago = 6; ago >= 0; --ago)
        week << kToday.addDays(-ago).toString("dd.MM");
    QTest::newRow("a week") << QList<int> {6, 5, 3, 0} << QList<double> {0.0, 0.5, 1.0, 0.78} << week;
    QTest::newRow("a year") << QList<int> {364, 200, 100, 30, 1} << QList<double> {0.0, 1.0, 0.25, 0.5, 1.0}
                            << QStringList {};
}

void TestStatisticsDialog::progressByDay()
{
    QFETCH(QList<int>, daysAgo);
    QFETCH(QList<double>, shares);
    QFETCH(QStringList, labels);

    TLessonStatistics statistics;
    statistics.LessonPath = "/lessons/three.qk";
    statistics.Today = TodayNumber();
    for (qsizetype k = 0; k < daysAgo.size(); ++k)
        statistics.DailyLessons.push_back(DaysAgo(daysAgo[k], shares[k], 2));
    statistics.DailyRounds = {DaysAgo(daysAgo.back(), 0.5, 1)};
    TStatisticsDialog dialog(nullptr, statistics);
    dialog.resize(800, 700);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QChartView *view = Chart(dialog, "ProgressChart");
    QVERIFY(view);
    QChart *chart = view->chart();
    const auto series = chart->series();
    QCOMPARE(series.size(), 2);
    auto *lessons = qobject_cast<QLineSeries *>(series[0]);
    auto *rounds = qobject_cast<QScatterSeries *>(series[1]);
    QVERIFY(lessons && rounds);
    auto *time = qobject_cast<QCategoryAxis *>(chart->axes(Qt::Horizontal).value(0));
    QVERIFY(time);

    // One point per day, at its day's place on the axis, never clipped at the plot's edge.
    QCOMPARE(lessons->count(), daysAgo.size());
    const int first = daysAgo.front();
    QList<double> axisDays;
    for (const QString &label : time->categoriesLabels())
        axisDays << time->endValue(label);
    for (qsizetype k = 0; k < daysAgo.size(); ++k) {
        const QPointF point = lessons->at(static_cast<int>(k));
        QCOMPARE(point.x(), double(first - daysAgo[k]));
        QCOMPARE(point.y(), 100.0 * shares[k]);
        const QPointF drawn = chart->mapToPosition(point, lessons);
        const QRectF room = chart->plotArea().adjusted(lessons->markerSize() / 2, lessons->markerSize() / 2,
                                                       -lessons->markerSize() / 2, -lessons->markerSize() / 2);
        QVERIFY2(room.contains(drawn), qPrintable(QString("point %1 is cut at the plot's edge").arg(k)));
        if (!labels.isEmpty())
            QVERIFY2(axisDays.contains(point.x()), qPrintable(QString("point %1 is not on a date label").arg(k)));
    }
    if (!labels.isEmpty())
        QCOMPARE(time->categoriesLabels(), labels);
    else
        QVERIFY2(time->count() >= 6 && time->count() <= 14, qPrintable(time->categoriesLabels().join(' ')));
    // Rounds are drawn apart, never as lessons.
    QCOMPARE(rounds->count(), 1);
    QCOMPARE(rounds->at(0), QPointF(first - daysAgo.back(), 50.0));
}

void TestStatisticsDialog::hoverTellsTheValue()
{
    TStatisticsDialog dialog(nullptr, AWeek());
    dialog.resize(800, 700);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QChartView *view = Chart(dialog, "ProgressChart");
    auto *lessons = qobject_cast<QLineSeries *>(view->chart()->series().value(0));
    QVERIFY(lessons);

    // The point of two days ago: two lessons, none right at the first try.
    const QPointF point = view->chart()->mapToPosition(lessons->at(2), lessons);
    QTest::mouseMove(view->viewport(), view->mapFromScene(point));
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), kToday.addDays(-2).toString("dd.MM.yyyy") + ": 0 % верно с первой попытки, 2 урока");
}

void TestStatisticsDialog::dueForecast()
{
    const TLessonStatistics statistics = AWeek();
    TStatisticsDialog dialog(nullptr, statistics);
    QChartView *view = Chart(dialog, "DueForecast");
    QVERIFY(view);
    auto *bars = qobject_cast<QBarSeries *>(view->chart()->series().value(0));
    QVERIFY(bars);
    QCOMPARE(bars->count(), 1);
    QList<std::int64_t> shown;
    for (int day = 0; day < bars->barSets()[0]->count(); ++day)
        shown << static_cast<std::int64_t>(bars->barSets()[0]->at(day));
    QCOMPARE(shown, QList<std::int64_t>(statistics.DueForecast.begin(), statistics.DueForecast.end()));
    auto *days = qobject_cast<QBarCategoryAxis *>(view->chart()->axes(Qt::Horizontal).value(0));
    QVERIFY(days);
    QCOMPARE(days->count(), 14);
    QCOMPARE(days->at(0), QString("сегодня"));
    QCOMPARE(days->at(1), QString("завтра"));
    QCOMPARE(days->at(13), kToday.addDays(13).toString("dd.MM"));
    auto *count = qobject_cast<QValueAxis *>(view->chart()->axes(Qt::Vertical).value(0));
    QVERIFY(count && count->max() > 12);

    // Without any lesson of the open file the forecast of the others still shows.
    TLessonStatistics onlyForecast;
    onlyForecast.LessonPath = statistics.LessonPath;
    onlyForecast.Today = TodayNumber();
    onlyForecast.DueForecast = statistics.DueForecast;
    TStatisticsDialog other(nullptr, onlyForecast);
    QVERIFY(Chart(other, "DueForecast"));
    QVERIFY(!Chart(other, "ProgressChart"));
    QVERIFY(other.findChild<QLabel *>("NoHistory"));
}

void TestStatisticsDialog::hardestQuestionsTable()
{
    TStatisticsDialog dialog(nullptr, AWeek());
    auto *table = dialog.findChild<QTableWidget *>("HardestQuestions");
    QVERIFY(table);
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells << table->item(row, column)->text();
        rows << cells.join('|');
    }
    const QString missed =
        QDateTime(QDate(2026, 12, 1), QTime(18, 40), QTimeZone::utc()).toLocalTime().toString("dd.MM.yyyy HH:mm");
    QCOMPARE(rows, (QStringList {"Where / is it?|There|3|" + missed, "Q0|R0|1|—"}));
    QCOMPARE(table->item(0, 0)->toolTip(), QString("Вопрос 5 урока: Where / is it?"));
}

void TestStatisticsDialog::readByAScreenReader()
{
    TStatisticsDialog dialog(nullptr, AWeek());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The last seven days: 0.7 once, 0 twice, 1 three times.
    const QString week = "за 7 дней: 62 % верно с первой попытки";
    const QString forecast = "завтра к повторению 12, сегодня 3, за 14 дней 21";
    const QList<std::tuple<QWidget *, QString, QString>> expected {
        {Chart(dialog, "ProgressChart"), "График успехов урока", week},
        {Chart(dialog, "DueForecast"), "Прогноз повторений на 14 дней", forecast},
        {dialog.findChild<QTableWidget *>("HardestQuestions"), "Трудные вопросы", QString()},
        {&dialog, "Статистика", week + ", " + forecast},
    };
    for (const auto &[widget, name, description] : expected) {
        QVERIFY(widget);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(face);
        QCOMPARE(face->text(QAccessible::Name), name);
        if (!description.isEmpty())
            QCOMPARE(face->text(QAccessible::Description), description);
    }
    // Each chart is told once over the whole window: nothing inside or around it has its name, and
    // nothing inside it takes the focus from it.
    QMap<QString, int> told;
    QList<QAccessibleInterface *> walk {QAccessible::queryAccessibleInterface(&dialog)};
    while (!walk.isEmpty()) {
        QAccessibleInterface *face = walk.takeLast();
        ++told[face->text(QAccessible::Name)];
        if (qobject_cast<QChartView *>(face->object()) != nullptr) {
            for (int k = 0; k < face->childCount(); ++k)
                QVERIFY(!face->child(k)->state().focusable);
        }
        for (int k = 0; k < face->childCount(); ++k)
            walk << face->child(k);
    }
    QCOMPARE(told.value("График успехов урока"), 1);
    QCOMPARE(told.value("Прогноз повторений на 14 дней"), 1);
    QCOMPARE(told.value("Трудные вопросы"), 1);

    // Without a lesson in the last week it says so.
    TLessonStatistics old;
    old.LessonPath = "/lessons/three.qk";
    old.Today = TodayNumber();
    old.DailyLessons = {DaysAgo(30, 0.5, 1)};
    TStatisticsDialog quiet(nullptr, old);
    QCOMPARE(Chart(quiet, "ProgressChart")->accessibleDescription(), QString("за 7 дней уроков не было"));
}

void TestStatisticsDialog::tabStops_data()
{
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<bool>("lessons");
    QTest::addColumn<bool>("forecast");
    QTest::addColumn<QStringList>("stops");

    QTest::newRow("everything") << false << true << true
                                << QStringList {"ProgressChart", "DueForecast",  "HardestQuestions", "LessonList",
                                                "ReviewToday",   "DrillHardest", "CloseButton"};
    QTest::newRow("no forecast") << false << true << false
                                 << QStringList {"ProgressChart", "HardestQuestions", "LessonList",
                                                 "ReviewToday",   "DrillHardest",     "CloseButton"};
    QTest::newRow("only the forecast") << false << false << true
                                       << QStringList {"DueForecast", "HardestQuestions", "LessonList",
                                                       "ReviewToday", "DrillHardest",     "CloseButton"};
    QTest::newRow("damaged history") << true << false << false
                                     << QStringList {"HardestQuestions", "RestartHistory", "ReviewToday",
                                                     "DrillHardest", "CloseButton"};
}

void TestStatisticsDialog::tabStops()
{
    QFETCH(bool, damaged);
    QFETCH(bool, lessons);
    QFETCH(bool, forecast);
    QFETCH(QStringList, stops);

    TLessonStatistics statistics = AWeek();
    statistics.HistoryDamaged = damaged;
    if (!lessons) {
        statistics.DailyLessons.clear();
        statistics.DailyRounds.clear();
    }
    if (!forecast)
        statistics.DueForecast.clear();
    TStatisticsDialog dialog(nullptr, statistics);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QApplication::setActiveWindow(&dialog);
    dialog.findChild<QWidget *>(stops.front())->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), stops.front());

    // Round the window twice: each stop once per round, in order.
    QStringList visited;
    for (qsizetype k = 0; k < 2 * stops.size(); ++k) {
        visited << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visited.join(' '), (stops + stops).join(' '));
}

void TestStatisticsDialog::lessonListWithNoLessonOpen_data()
{
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<bool>("abortOther");
    QTest::addColumn<QStringList>("rows");

    // The last taken first: its name, its last whole lesson's first-try share, what is due of it.
    QTest::newRow("ten days ago") << 10 << false << QStringList {"other.qk|100 %|2", "three.qk|67 %|3"};
    QTest::newRow("today") << 0 << false << QStringList {"other.qk|100 %|0", "three.qk|67 %|0"};
    // An aborted lesson has no share; its one answered question is due, the other was never answered.
    QTest::newRow("the other aborted") << 10 << true << QStringList {"other.qk|—|1", "three.qk|67 %|3"};
}

void TestStatisticsDialog::lessonListWithNoLessonOpen()
{
    QFETCH(int, daysAgo);
    QFETCH(bool, abortOther);
    QFETCH(QStringList, rows);

    const auto window = WindowAfterEarlierDays(daysAgo, abortOther);
    QVERIFY(window);
    QVERIFY(!window->findChild<QAction *>("N6")->isEnabled());
    InStatistics(*window, [&](QDialog &dialog) {
        auto *list = dialog.findChild<QTableView *>("LessonList");
        QVERIFY(list);
        QStringList headers;
        for (int column = 0; column < list->model()->columnCount(); ++column)
            headers << list->model()->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList {"Урок", "Последний раз", "С первой попытки", "К повторению сегодня"}));
        QCOMPARE(Rows(list->model(), {0, 2, 3}), rows);
        const QString day = kToday.addDays(-daysAgo).toString("dd.MM.yyyy");
        for (const QString &taken : Rows(list->model(), {1}))
            QVERIFY2(taken.startsWith(day), qPrintable(taken));
        // No lesson's own chart or questions, but the forecast, and the review when anything is due.
        QVERIFY(!Chart(dialog, "ProgressChart"));
        QVERIFY(!dialog.findChild<QTableWidget *>("HardestQuestions"));
        QVERIFY(!dialog.findChild<QPushButton *>("DrillHardest"));
        QVERIFY(Chart(dialog, "DueForecast"));
        QVERIFY(!dialog.findChild<QLabel *>("MissingLesson"));
        QCOMPARE(dialog.findChild<QPushButton *>("ReviewToday")->isEnabled(), daysAgo > 0);
    });
}

void TestStatisticsDialog::lessonOpensFromTheList_data()
{
    QTest::addColumn<bool>("enter");
    QTest::newRow("double click") << false;
    QTest::newRow("Enter") << true;
}

void TestStatisticsDialog::lessonOpensFromTheList()
{
    QFETCH(bool, enter);

    const auto window = WindowAfterEarlierDays(10);
    QVERIFY(window);
    QVERIFY(window->lessonState().QuestionCount == 0);
    InStatistics(*window, [&](QDialog &dialog) {
        auto *list = dialog.findChild<QTableView *>("LessonList");
        QVERIFY(list);
        const QModelIndex three = list->model()->index(1, 0);
        QCOMPARE(three.data().toString(), QString("three.qk"));
        if (enter) {
            list->setFocus();
            list->setCurrentIndex(three.siblingAtColumn(2));
            QTest::keyClick(list, Qt::Key_Return);
        } else {
            const QPoint at = list->visualRect(three).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        }
        QTRY_VERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    });
    // Open as Открыть opens it: its path in the caption, its questions loaded, Start on.
    QTRY_COMPARE(window->lessonState().QuestionCount, 3);
    QVERIFY2(window->windowTitle().endsWith(QDir::toNativeSeparators(m_dir->filePath("three.qk"))),
             qPrintable(window->windowTitle()));
    QVERIFY(window->findChild<QAction *>("N6")->isEnabled());
    QVERIFY(!window->findChild<QAction *>("N7")->isEnabled());
}

void TestStatisticsDialog::movedLessonPointedAtAgain_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QStringList>("missingAfter");

    QTest::newRow("the same file") << "moved/three.qk" << kLesson << true << QStringList {};
    QByteArray edited = kLesson;
    edited.replace("@R0", "@R0 again");
    QTest::newRow("edited on the way") << "moved/three.qk" << edited << true << QStringList {"1 вопрос"};
    // The other lesson's file is refused, though its questions are in the history too.
    QTest::newRow("another lesson") << "other.qk" << QByteArray() << false << QStringList {"3 вопроса"};
}

void TestStatisticsDialog::movedLessonPointedAtAgain()
{
    QFETCH(QString, target);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, moved);
    QFETCH(QStringList, missingAfter);

    const auto window = WindowAfterEarlierDays(10);
    QVERIFY(window);
    QVERIFY(QFile::remove(m_dir->filePath("three.qk")));
    if (!bytes.isEmpty()) {
        QVERIFY(QDir(m_dir->path()).mkpath("moved"));
        quenlark::test::WriteFile(*m_dir, target, bytes);
    }
    const QString to = m_dir->filePath(target);
    const auto missing = [](QDialog &dialog) {
        QStringList counts;
        for (QLabel *label : dialog.findChildren<QLabel *>("MissingLesson")) {
            const QString text = label->text();
            counts << text.mid(text.indexOf(": ") + 2).section(QLatin1Char(' '), 0, 1);
        }
        return counts;
    };
    QString refusal;
    InStatistics(*window, [&](QDialog &dialog) {
        // Named once, with the lesson's name and where the history saw it.
        const QList<QLabel *> labels = dialog.findChildren<QLabel *>("MissingLesson");
        QCOMPARE(labels.size(), 1);
        QVERIFY2(labels[0]->text().startsWith(QString::fromUtf8("Урок «three.qk»: 3 вопроса")),
                 qPrintable(labels[0]->text()));
        QVERIFY(labels[0]->text().contains(QDir::toNativeSeparators(m_dir->filePath("three.qk"))));
        QCOMPARE(Rows(dialog.findChild<QTableView *>("LessonList")->model(), {0, 3}),
                 (QStringList {"other.qk|2", "three.qk|0"}));

        NestedAnswer chosen(
            [&](QWidget *modal) {
                auto *files = qobject_cast<QFileDialog *>(modal);
                QVERIFY(files);
                // Typed as a learner types it: selectFile() leaves the name field alone while it has
                // the focus, and accept() then has no file to take.
                auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                name->setText(to);
                QMetaObject::invokeMethod(files, "accept");
            },
            "RelocateDialog");
        std::unique_ptr<NestedAnswer> refused;
        if (!moved) {
            refused = std::make_unique<NestedAnswer>(
                [&](QWidget *modal) {
                    refusal = qobject_cast<QMessageBox *>(modal)->text();
                    modal->close();
                },
                "InformationBox");
        }
        QTest::mouseClick(dialog.findChild<QPushButton *>("RelocateLesson"), Qt::LeftButton);
        QCOMPARE(chosen.answered(), 1);
        if (refused)
            QCOMPARE(refused->answered(), 1);
        // Counted again where the file is now; what it no longer holds is named again.
        QTRY_VERIFY(!dialog.findChild<QLabel *>("ScheduleCounting"));
        QCOMPARE(missing(dialog), missingAfter);
    });
    const QByteArray database = QFile::encodeName(DataFile("history.sqlite"));
    const QList<QByteArray> paths =
        Query(database, "SELECT DISTINCT lesson_path FROM sessions WHERE lesson_path NOT LIKE '%other.qk'");
    QCOMPARE(paths, QList<QByteArray> {QFile::encodeName(moved ? to : m_dir->filePath("three.qk"))});
    QCOMPARE(refusal.isEmpty(), moved);
    if (!moved)
        QVERIFY2(refusal.contains("other.qk") && refusal.contains("three.qk"), qPrintable(refusal));
    // A file taken for the lesson is counted again: the menu counts what the review finds now.
    if (moved) {
        auto *review = window->findChild<QAction *>("actionReviewDue");
        const int due = 2 + 3 - static_cast<int>(missingAfter.size());
        QTRY_COMPARE(review->text(), QString::fromUtf8("Повторить сегодня (%1)").arg(due));
    }
}

void TestStatisticsDialog::leftOutToldOncePerChange()
{
    const auto window = WindowAfterEarlierDays(10);
    QVERIFY(window);
    QVERIFY(QFile::remove(m_dir->filePath("other.qk")));
    auto *review = window->findChild<QAction *>("actionReviewDue");
    BoxWatch boxes;
    const auto reviewAndAbort = [&] {
        QTRY_VERIFY(review->isEnabled());
        review->trigger();
        QTRY_VERIFY(window->findChild<QAction *>("N7")->isEnabled());
        window->findChild<QAction *>("N7")->trigger();
        QTRY_VERIFY(!window->findChild<QAction *>("N7")->isEnabled());
    };
    const auto told = [&] { return boxes.Texts.filter(QString::fromUtf8("не найден")); };
    QTRY_VERIFY(review->isEnabled());
    reviewAndAbort();
    QCOMPARE(told(), QStringList {QString::fromUtf8("2 вопроса не найдены: файл урока перемещён или изменён")});
    reviewAndAbort();
    QCOMPARE(told().size(), 1);
    // Another question left out is a change: named again.
    QVERIFY(QFile::remove(m_dir->filePath("three.qk")));
    quenlark::test::WriteFile(*m_dir, "three.qk", kLesson.left(kLesson.indexOf("Q2")));
    QTRY_VERIFY(review->isEnabled());
    reviewAndAbort();
    QTRY_COMPARE(told().size(), 2);
    QCOMPARE(told().back(), QString::fromUtf8("3 вопроса не найдены: файл урока перемещён или изменён"));
    // The window names each lesson with what it left out, whatever the review said.
    InStatistics(*window, [&](QDialog &dialog) {
        QStringList named;
        for (QLabel *label : dialog.findChildren<QLabel *>("MissingLesson"))
            named << label->text().section(QLatin1Char(' '), 0, 3);
        named.sort();
        QCOMPARE(named, (QStringList {QString::fromUtf8("Урок «other.qk»: 2 вопроса"),
                                      QString::fromUtf8("Урок «three.qk»: 1 вопрос")}));
    });
}

void TestStatisticsDialog::drillTakesTheListedQuestions_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("drilled");
    QTest::addColumn<QString>("said");

    QTest::newRow("every listed question") << 200 << 3 << QString::fromUtf8("«Тренировать трудные» берёт их все.");
    QTest::newRow("as many as the settings ask")
        << 2 << 2 << QString::fromUtf8("«Тренировать трудные» берёт первые 2: столько вопросов задано в параметрах.");
}

void TestStatisticsDialog::drillTakesTheListedQuestions()
{
    QFETCH(int, count);
    QFETCH(int, drilled);
    QFETCH(QString, said);

    const auto window = WindowWithLesson();
    QVERIFY(window);
    // Q0 missed once, Q1 and Q2 twice: the list's order is by the chance of recall, and says so.
    PlayLesson(*window, {0, 1, 2});
    PlayLesson(*window, {1, 2});
    QVERIFY(!QTest::currentTestFailed());
    WriteSettingsFile(*m_dir, QByteArray("false\r\n") + QByteArray::number(count) + "\r\n");
    QStringList listed;
    ModalAnswer answer(
        [&](QWidget *modal) {
            QTRY_VERIFY(modal->findChild<QTableWidget *>("HardestQuestions"));
            const QString caption = modal->findChild<QLabel *>("HardestCaption")->text();
            QVERIFY2(caption.contains(QString::fromUtf8("вспомнить сегодня труднее всего")), qPrintable(caption));
            QVERIFY2(caption.contains(QString::fromUtf8("(3 вопроса)")), qPrintable(caption));
            QVERIFY2(caption.endsWith(said), qPrintable(caption));
            listed = Rows(modal->findChild<QTableWidget *>("HardestQuestions")->model(), {0});
            QTest::mouseClick(modal->findChild<QPushButton *>("DrillHardest"), Qt::LeftButton);
        },
        [](QWidget *modal) { return modal->objectName() == "StatisticsDialog"; });
    window->findChild<QAction *>("actionStatistics")->trigger();
    QCOMPARE(answer.answered(), 1);
    QCOMPARE(listed.size(), 3);
    // Q0, missed once, is the easiest: last.
    QCOMPARE(listed.back(), QString("Q0"));

    QStringList shown;
    ModalAnswer result([](QWidget *modal) { modal->close(); },
                       [](QWidget *modal) { return modal->objectName() == "Form3"; });
    for (int k = 0; k < drilled; ++k) {
        const int index = window->lessonState().CurrentIndex;
        shown << QStringLiteral("Q%1").arg(index);
        Click(*window, QStringLiteral("R%1").arg(index));
    }
    QCOMPARE(result.answered(), 1);
    shown.sort();
    QStringList first;
    for (const QString &question : listed.mid(0, drilled))
        first << question.section(QLatin1Char(' '), 0, 0);
    first.sort();
    QCOMPARE(shown, first);
}

void TestStatisticsDialog::questionAndAnswerTexts_data()
{
    QTest::addColumn<QByteArray>("question");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("shownQuestion");
    QTest::addColumn<QString>("shownAnswer");

    // The flow gives a question's line breaks as LF whatever the lesson's notation.
    QTest::newRow("a line break") << QByteArray("Q2\nsecond line") << QByteArray("R2") << "Q2 / second line"
                                  << "R2";
    QTest::newRow("a bank's slash") << QByteArray("Speed in km/h") << QByteArray("km/h") << "Speed in km/h"
                                    << "km/h";
    QTest::newRow("a slash and a line break") << QByteArray("a/b\nc") << QByteArray("and/or") << "a/b / c"
                                              << "and/or";
    QTest::newRow("breaks at the ends") << QByteArray("\nmiddle\n\n") << QByteArray(" x  y ") << "middle"
                                        << "x y";
}

void TestStatisticsDialog::questionAndAnswerTexts()
{
    QFETCH(QByteArray, question);
    QFETCH(QByteArray, answer);
    QFETCH(QString, shownQuestion);
    QFETCH(QString, shownAnswer);

    TLessonStatistics statistics = AWeek();
    statistics.Hardest = {{0, question.toStdString(), 1, answer.toStdString(), ""}};
    TStatisticsDialog dialog(nullptr, statistics);
    auto *table = dialog.findChild<QTableWidget *>("HardestQuestions");
    QVERIFY(table);
    QCOMPARE(table->item(0, 0)->text(), shownQuestion);
    QCOMPARE(table->item(0, 1)->text(), shownAnswer);
}

void TestStatisticsDialog::chartTooltips_data()
{
    QTest::addColumn<QString>("chart");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("tip");

    const QDate today = kToday;
    QTest::newRow("a lesson's point") << "ProgressChart" << 0
                                      << today.addDays(-9).toString("dd.MM.yyyy")
                                             + ": 10 % верно с первой попытки, 1 урок";
    QTest::newRow("a round's point") << "ProgressChart" << -1
                                     << today.addDays(-2).toString("dd.MM.yyyy")
                                            + ": 100 % верно с первой попытки, 1 повтор, тренировка или повторение";
    QTest::newRow("a bar") << "DueForecast" << 1
                           << "завтра, " + today.addDays(1).toString("dd.MM.yyyy") + ": к повторению 12";
    // A day with nothing due has no bar to hover, but its column shows its tooltip all the same.
    QTest::newRow("a bar of 0") << "DueForecast" << 2
                                << today.addDays(2).toString("dd.MM") + ", " + today.addDays(2).toString("dd.MM.yyyy")
                                       + ": к повторению 0";
}

void TestStatisticsDialog::chartTooltips()
{
    QFETCH(QString, chart);
    QFETCH(int, item);
    QFETCH(QString, tip);

    TStatisticsDialog dialog(nullptr, AWeek());
    dialog.resize(900, 700);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QChartView *view = Chart(dialog, chart.toLatin1().constData());
    QVERIFY(view);
    QPointF point;
    if (item >= 0 && chart == "ProgressChart") {
        auto *lessons = qobject_cast<QXYSeries *>(view->chart()->series().value(0));
        point = view->chart()->mapToPosition(lessons->at(item), lessons);
    } else if (item < 0) {
        auto *rounds = qobject_cast<QXYSeries *>(view->chart()->series().value(1));
        point = view->chart()->mapToPosition(rounds->at(0), rounds);
    } else {
        // In the bar's column, a little above the axis.
        auto *bars = view->chart()->series().value(0);
        point = view->chart()->mapToPosition(QPointF(item, 0), bars) - QPointF(0, 3);
    }
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    const QPoint at = view->mapFromScene(view->chart()->mapToScene(point));
    QTest::mouseMove(view->viewport(), at);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), tip);
    // Shown where the pointer is on the screen.
    QVERIFY(QToolTip::text().size() > 0);
    // Away from every point and bar it goes.
    QTest::mouseMove(view->viewport(), QPoint(2, 2));
    QTRY_VERIFY(!QToolTip::isVisible());
}

void TestStatisticsDialog::desiredRetention()
{
    const QString store = m_dir->filePath("quenlark/quenlark.conf");
    const QByteArray settings = "false\r\n200\r\n";
    // Opens the statistics of the window, reads the control, sets it to set (unless 0), closes.
    const auto openAndSet = [&](TForm1 &window, double set) {
        double shown = -1;
        ModalAnswer answer(
            [&](QWidget *modal) {
                auto *spin = modal->findChild<QDoubleSpinBox *>("DesiredRetention");
                QVERIFY(spin);
                QCOMPARE(spin->minimum(), 0.70);
                QCOMPARE(spin->maximum(), 0.97);
                QCOMPARE(spin->singleStep(), 0.01);
                // What it trades is said beside it.
                auto *trade = modal->findChild<QLabel *>("RetentionTrade");
                QVERIFY(trade && trade->text().contains(QString::fromUtf8("повторений")));
                shown = spin->value();
                if (set > 0)
                    spin->setValue(set);
                QTest::mouseClick(modal->findChild<QPushButton *>("CloseButton"), Qt::LeftButton);
            },
            [](QWidget *modal) { return modal->objectName() == "StatisticsDialog"; });
        window.findChild<QAction *>("actionStatistics")->trigger();
        return answer.answered() == 1 ? shown : -2;
    };
    {
        const auto window = WindowWithLesson();
        QVERIFY(window);
        PlayLesson(*window, {1});
        QCOMPARE(openAndSet(*window, 0), 0.90);
        // Left as it was, nothing is written.
        QVERIFY(!QFile::exists(store));
        QCOMPARE(openAndSet(*window, 0.85), 0.90);
        QCOMPARE(openAndSet(*window, 0), 0.85);
    }
    // Kept in the window's own store, never in qk.ini, and read by the next window.
    QFile file(store);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY2(file.readAll().contains("DesiredRetention=0.85"), qPrintable(store));
    QFile ini(quenlark::test::SettingsFilePath(*m_dir));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QCOMPARE(ini.readAll(), settings);
    const auto window = WindowWithLesson();
    QVERIFY(window);
    QCOMPARE(openAndSet(*window, 0), 0.85);
    // A value no version wrote counts as none.
    file.close();
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[Schedule]\nDesiredRetention=0.5\n");
    file.close();
    const auto another = WindowWithLesson();
    QVERIFY(another);
    QCOMPARE(openAndSet(*another, 0), 0.90);
}

void TestStatisticsDialog::predictionQuality()
{
    const auto window = WindowWithLesson();
    QVERIFY(window);
    PlayLesson(*window, {1});
    // The group is always there; once the fit's thread has looked at the history (a lesson's
    // few reviews), it shows the defaults' figures and how many reviews a fit still needs.
    QString needed;
    for (int tries = 0; tries < 100 && !needed.contains(QString::fromUtf8("ещё")); ++tries) {
        bool group = false;
        ModalAnswer answer(
            [&](QWidget *modal) {
                group = modal->findChild<QWidget *>("PredictionQuality") != nullptr;
                if (auto *label = modal->findChild<QLabel *>("PredictionFitted"))
                    needed = label->text();
                QTest::mouseClick(modal->findChild<QPushButton *>("CloseButton"), Qt::LeftButton);
            },
            [](QWidget *modal) { return modal->objectName() == "StatisticsDialog"; });
        window->findChild<QAction *>("actionStatistics")->trigger();
        QCOMPARE(answer.answered(), 1);
        QVERIFY(group);
        if (!needed.contains(QString::fromUtf8("ещё")))
            QTest::qWait(50);
    }
    QVERIFY2(needed.contains(QStringLiteral("из 400")), qPrintable(needed));
}

void TestStatisticsDialog::shownDuringTheCount_data()
{
    QTest::addColumn<bool>("lessonOpen");
    QTest::newRow("no lesson open") << false;
    QTest::newRow("a lesson open") << true;
}

void TestStatisticsDialog::shownDuringTheCount()
{
    QFETCH(bool, lessonOpen);

    TLessonStatistics counted = AWeek();
    if (!lessonOpen) {
        counted.LessonPath.clear();
        counted.DailyLessons.clear();
        counted.DailyRounds.clear();
        counted.Hardest.clear();
        counted.DrillQuestions = 0;
    }
    // While the count runs: what the sessions tell of the open lesson, nothing of the schedule and
    // no list of lessons (the count reads them).
    TLessonStatistics counting = counted;
    counting.ScheduleKnown = false;
    counting.LessonsKnown = false;
    counting.Lessons.clear();
    counting.DueForecast.clear();
    counting.Hardest.clear();
    counting.DrillQuestions = 0;

    TStatisticsDialog dialog(nullptr, counting);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(Chart(dialog, "ProgressChart") != nullptr, lessonOpen);
    QVERIFY(dialog.findChild<QLabel *>("ScheduleCounting"));
    QVERIFY(!Chart(dialog, "DueForecast"));
    // The list is said to be coming, under the name a screen reader gives the list; the history is
    // not said to be empty.
    QVERIFY(!dialog.findChild<QTableView *>("LessonList"));
    QVERIFY(!dialog.findChild<QLabel *>("NoHistory"));
    auto *coming = dialog.findChild<QLabel *>("LessonListComing");
    QVERIFY(coming);
    QVERIFY(coming->isVisible());
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(coming);
    QVERIFY(face);
    QCOMPARE(face->text(QAccessible::Name), QString("Уроки в истории"));
    QCOMPARE(face->text(QAccessible::Description), coming->text());
    QVERIFY(!dialog.findChild<QPushButton *>("ReviewToday")->isEnabled());

    // The count's end fills in the rest.
    dialog.ShowStatistics(counted);
    QVERIFY(!dialog.findChild<QLabel *>("ScheduleCounting"));
    QVERIFY(!dialog.findChild<QLabel *>("LessonListComing"));
    auto *list = dialog.findChild<QTableView *>("LessonList");
    QVERIFY(list);
    QCOMPARE(QAccessible::queryAccessibleInterface(list)->text(QAccessible::Name), QString("Уроки в истории"));
    QCOMPARE(Rows(list->model(), {0, 2, 3}), QStringList {"three.qk|50 %|3"});
    QVERIFY(Chart(dialog, "DueForecast"));
    QCOMPARE(Chart(dialog, "ProgressChart") != nullptr, lessonOpen);
    QCOMPARE(dialog.findChild<QTableWidget *>("HardestQuestions") != nullptr, lessonOpen);
    QVERIFY(dialog.findChild<QPushButton *>("ReviewToday")->isEnabled());
}

// Creates the QApplication that the widgets need before any test slot runs.
QTEST_MAIN(TestStatisticsDialog)
#include "tst_statisticsdialog.moc"
