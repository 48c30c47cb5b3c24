// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ModalDialogs.h"
#include "support/SqliteQuery.h"
#include "support/TestText.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QChartView>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quenlark;
using quenlark::test::AnswerModal;
using quenlark::test::ModalAnswer;
using quenlark::test::Query;
using quenlark::test::UseConfigFolder;
using quenlark::test::WriteSettingsFile;

namespace {

/// Three questions in file order; the right answers are "R0" to "R2", the wrong ones "W0" to "W2".
const QByteArray kLesson = "Q0\r\n@R0\r\nW0\r\n#\r\n#\r\n#\r\n"
                           "Q1\r\nW1\r\n@R1\r\n#\r\n#\r\n#\r\n"
                           "Q2/second line\r\n@R2\r\nW2\r\n#\r\n#\r\n#\r\n";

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

private:
    std::unique_ptr<TForm1> WindowWithLesson();
    /// A lesson through the window: each question in missed gets a wrong click first.
    void PlayLesson(TForm1 &window, const QList<int> &missed);
    void Click(TForm1 &window, const QString &answer);
    QString DataFile(const QString &name) const { return m_dir->filePath("data/quenlark/" + name); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestStatisticsDialog::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    UseConfigFolder(*m_dir);
    WriteSettingsFile(*m_dir, "false\r\n200\r\n");
}

std::unique_ptr<TForm1> TestStatisticsDialog::WindowWithLesson()
{
    quenlark::test::WriteFile(*m_dir, "three.qk", kLesson);
    auto window = std::make_unique<TForm1>();
    window->openAtStartUp(m_dir->filePath("three.qk"));
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())
        || !QTest::qWaitFor([&] { return window->lessonState().QuestionCount == 3; }))
        return nullptr;
    return window;
}

void TestStatisticsDialog::Click(TForm1 &window, const QString &answer)
{
    for (QPushButton *button : window.findChildren<QPushButton *>()) {
        if (button->accessibleName() == answer && button->isVisible() && button->isEnabled()) {
            button->click();
            return;
        }
    }
    QFAIL(qPrintable("no answer button " + answer));
}

void TestStatisticsDialog::PlayLesson(TForm1 &window, const QList<int> &missed)
{
    window.findChild<QAction *>("N6")->trigger();
    ModalAnswer result([](QWidget *modal) { modal->close(); },
                       [](QWidget *modal) { return modal->objectName() == "Form3"; });
    for (int i = 0; i < 3; ++i) {
        if (missed.contains(i))
            Click(window, QStringLiteral("W%1").arg(i));
        Click(window, QStringLiteral("R%1").arg(i));
    }
    QCOMPARE(result.answered(), 1);
}

void TestStatisticsDialog::statisticsFromTheMainWindow_data()
{
    QTest::addColumn<QList<QList<int>>>("lessons");
    QTest::addColumn<QList<int>>("percents");
    QTest::addColumn<QStringList>("hardest");

    QTest::newRow("no history yet") << QList<QList<int>> {} << QList<int> {} << QStringList {};
    QTest::newRow("lessons without a miss") << QList<QList<int>> {{}, {}} << QList<int> {100, 100} << QStringList {};
    QTest::newRow("three lessons") << QList<QList<int>> {{1}, {1, 2}, {}} << QList<int> {67, 33, 100}
                                   << QStringList {"Q1|2", "Q2 second line|1"};
}

void TestStatisticsDialog::statisticsFromTheMainWindow()
{
    QFETCH(QList<QList<int>>, lessons);
    QFETCH(QList<int>, percents);
    QFETCH(QStringList, hardest);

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
    QString note;
    bool drillEnabled = true;
    ModalAnswer answer(
        [&](QWidget *modal) {
            QCOMPARE(modal->parentWidget(), window.get());
            if (auto *view = modal->findChild<QChartView *>("ProgressChart")) {
                const auto series = view->chart()->series();
                auto *line = qobject_cast<QLineSeries *>(series.value(0));
                QVERIFY(line);
                for (const QPointF &point : line->points())
                    shownPercents << qRound(point.y());
            }
            if (auto *label = modal->findChild<QLabel *>("NoHistory"))
                note = label->text();
            if (auto *table = modal->findChild<QTableWidget *>("HardestQuestions")) {
                for (int row = 0; row < table->rowCount(); ++row)
                    shownHardest << table->item(row, 0)->text() + "|" + table->item(row, 1)->text();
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
    // Without history the window says so instead of drawing an empty chart.
    QCOMPARE(note.contains("ещё не записан"), lessons.isEmpty());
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
        [&](QWidget *modal) { QTest::mouseClick(modal->findChild<QPushButton *>("DrillHardest"), Qt::LeftButton); },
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
    QDir().mkpath(DataFile(""));
    const QByteArray garbage(4096, 'x');
    quenlark::test::WriteFile(*m_dir, "data/quenlark/history.sqlite", garbage);
    const auto window = WindowWithLesson();
    QVERIFY(window);

    // The first lesson ends as always, then the error box tells of the history, once.
    QStringList errors;
    AnswerModal("ErrorBox", [&](QWidget *modal) {
        errors << qobject_cast<QMessageBox *>(modal)->text();
        modal->close();
    });
    PlayLesson(*window, {1});
    QTRY_COMPARE(errors.size(), 1);
    QVERIFY2(errors.front().contains("повреждён"), qPrintable(errors.front()));
    PlayLesson(*window, {});
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(errors.size(), 1);

    // The statistics window offers to start afresh; the old file is moved, not removed.
    ModalAnswer statistics(
        [](QWidget *modal) {
            QVERIFY(modal->findChild<QLabel *>("NoHistory")->text().contains("повреждён"));
            QTest::mouseClick(modal->findChild<QPushButton *>("RestartHistory"), Qt::LeftButton);
        },
        [](QWidget *modal) { return modal->objectName() == "StatisticsDialog"; });
    QString information;
    AnswerModal("InformationBox", [&](QWidget *modal) {
        information = qobject_cast<QMessageBox *>(modal)->text();
        modal->close();
    });
    window->findChild<QAction *>("actionStatistics")->trigger();
    QCOMPARE(statistics.answered(), 1);
    QTRY_VERIFY(!information.isEmpty());
    const QStringList aside = QDir(DataFile("")).entryList({"history.sqlite.damaged-*"}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QVERIFY2(information.contains(aside.front()), qPrintable(information));
    QFile moved(DataFile(aside.front()));
    QVERIFY(moved.open(QIODevice::ReadOnly));
    QCOMPARE(moved.readAll(), garbage);
    QCOMPARE(errors.size(), 1);

    PlayLesson(*window, {});
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(Query(QFile::encodeName(DataFile("history.sqlite")), "SELECT COUNT(*) FROM sessions"),
             QList<QByteArray> {"1"});
}

void TestStatisticsDialog::mistakesSavedThroughTheDialog()
{
    const auto window = WindowWithLesson();
    QVERIFY(window);
    auto *save = window->findChild<QAction *>("actionSaveMistakes");
    auto *repeat = window->findChild<QAction *>("actionRepeatMistakes");
    QVERIFY(!save->isEnabled() && !repeat->isEnabled());
    PlayLesson(*window, {2});
    QVERIFY(save->isEnabled() && repeat->isEnabled());

    const QString path = m_dir->filePath("mistakes.qk");
    ModalAnswer answer(
        [&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
            QCOMPARE(dialog->nameFilters(), QStringList {"Quenlark files (*.qk)"});
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
            QMetaObject::invokeMethod(dialog, "accept");
        },
        "QFileDialog");
    save->trigger();
    QCOMPARE(answer.answered(), 1);
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), kLesson.mid(kLesson.indexOf("Q2")));

    // Repeating the mistakes runs a lesson over Q2 alone.
    repeat->trigger();
    QVERIFY(window->findChild<QAction *>("N7")->isEnabled());
    QVERIFY(!repeat->isEnabled() && !save->isEnabled());
    QCOMPARE(window->lessonState().CurrentIndex, 2);
    QCOMPARE(window->findChild<QLabel *>("Label10")->text(), QString("0"));
}

QTEST_MAIN(TestStatisticsDialog)
#include "tst_statisticsdialog.moc"
