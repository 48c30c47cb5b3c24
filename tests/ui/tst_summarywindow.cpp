// SPDX-License-Identifier: GPL-3.0-or-later
// "Разбор урока": the table of what a lesson missed as the trainer showed it, the window's share,
// time and names for assistive technology, and the way from the end of a lesson to its report.

#include "flow/LessonSummary.h"
#include "support/FlowRun.h"
#include "support/ModalDialogs.h"
#include "support/SettableClock.h"
#include "support/TestText.h"
#include "ui/LessonSummaryDialog.h"
#include "ui/LessonSummaryModel.h"
#include "ui/Unit1.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace quenlark;
using quenlark::test::FlowRun;
using quenlark::test::ModalAnswer;
using quenlark::test::Std;

namespace {

// Qt owns and caches the interface returned here, so callers only read from it and must not delete
// it. It is null for an object that has no accessible interface.
QAccessibleInterface *Face(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// An object without an interface gives a marker text instead of a null dereference, so the
// comparison that asked for the text fails and shows the marker as the actual value.
QString Accessible(QObject *object, QAccessible::Text text)
{
    QAccessibleInterface *face = Face(object);
    return face ? face->text(text) : QStringLiteral("<no interface>");
}

/// Each row of a model as its cells joined by "|".
QStringList Rows(const QAbstractItemModel &model, int role = Qt::DisplayRole)
{
    // Only the abstract model interface is used, so the same helper reads a model built in a test
    // and the one behind the window's table. The role applies to each cell, which lets one
    // expected list check shown texts and tooltips alike; a model without rows gives an empty
    // list.
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells << model.index(row, column).data(role).toString();
        rows << cells.join(u'|');
    }
    return rows;
}

QStringList Headers(const QAbstractItemModel &model)
{
    QStringList headers;
    for (int column = 0; column < model.columnCount(); ++column)
        headers << model.headerData(column, Qt::Horizontal).toString();
    return headers;
}

/// A summary of four questions answered, three right at the first try, in two minutes and five
/// seconds; one question missed twice.
TLessonSummary FourQuestions()
{
    // The figures have to agree with each other: 4 right and 2 wrong clicks make 6 attempts, 3 of
    // 4 is 75 %, and the two wrong answers belong to the one missed entry. windowAndItsNames
    // compares exact texts made from them, so change both together.
    TLessonSummary summary;
    summary.Encoding = TextEncoding::Utf8;
    summary.LessonPath = "/lessons/verbs.qk";
    summary.OrderMode = "File";
    summary.Clicked = 4;
    summary.FirstTry = 3;
    summary.RightCount = 4;
    summary.WrongCount = 2;
    summary.AttemptCount = 6;
    // Only the difference counts for the window's time: 125 seconds, expected as 2 minutes 05
    // seconds.
    summary.StartedAt = 1'800'000'000;
    summary.EndedAt = 1'800'000'125;
    // The '/' breaks the question's line here, so the table is expected to show "to go / went",
    // and the two wrong answers are joined as "goed; wented".
    summary.Missed.push_back({2, "to go/went", '/', {"goed", "wented"}, "gone"});
    return summary;
}

} // namespace

class TestSummaryWindow final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a test with its rows by name alone: the slot with "_data" added fills the
    // table, and the test then runs once for each row. Rename the two together.
    void modelShowsWhatTheTrainerShowed_data();
    void modelShowsWhatTheTrainerShowed();
    void durationText_data();
    void durationText();
    void windowAndItsNames();
    void nothingAnswered();
    void fromTheEndOfALessonToItsReport();
};

void TestSummaryWindow::modelShowsWhatTheTrainerShowed_data()
{
    QTest::addColumn<bool>("bank");
    // Clicks are given as answer texts, in the order they are made, because the test looks up the
    // slot of each answer while the lesson runs.
    QTest::addColumn<QByteArrayList>("clicks");
    QTest::addColumn<QStringList>("rows");

    // A lesson file in Windows-1251: its "/" breaks a question's line; an answer's "/" is a slash.
    QTest::newRow("lesson file, two misses")
        << false << QByteArrayList {"and/or", "neither", "both", "R1", "W2", "R2"}
        << QStringList {"Q\u0414\u0430 / line two|and/or; neither|both", "Q2|W2|R2"};
    // A bank's slash stays a slash; its line break shows as " / ".
    QTest::newRow("question bank") << true << QByteArrayList {"5/10", "3", "50", "yes"}
                                   << QStringList {"km/h / fast|5/10; 3|50"};
}

// Plays a lesson to its end by clicking answers, then builds the model from the flow's own
// summary, so the expected rows depend on the clicks made. Questions answered right at the first
// try must leave no row: Q1 in the file and "Yes?" in the bank.
void TestSummaryWindow::modelShowsWhatTheTrainerShowed()
{
    QFETCH(bool, bank);
    QFETCH(QByteArrayList, clicks);
    QFETCH(QStringList, rows);

    // A question takes one text line and five answer lines; "@" marks the right answer and "#"
    // fills a place without one. The bytes C4 E0 are Windows-1251 letters, which the expected row
    // spells as U+0414 and U+0430, so the row also checks the decoding.
    FlowRun trainer("false\r\n200\r\n", "Q\xC4\xE0/line two\r\n@both\r\nand/or\r\nneither\r\n#\r\n#\r\n"
                                        "Q1\r\nW1\r\n@R1\r\n#\r\n#\r\n#\r\n"
                                        "Q2\r\n@R2\r\nW2\r\n#\r\n#\r\n#\r\n");
    if (bank) {
        TImportResult imported;
        // The same layout of five answers as in a lesson file, but the line break in the question
        // is a real newline rather than a slash.
        imported.Questions = {{"km/h\nfast", {"@50", "5/10", "3", "#", "#"}}, {"Yes?", {"@yes", "no", "#", "#", "#"}}};
        imported.QuestionLines = {1, 5};
        trainer.Activate();
        trainer.flow.OpenImportedLesson("/bank.gift", imported);
    } else {
        trainer.Open();
    }
    trainer.flow.StartLesson();
    for (const QByteArray &click : clicks) {
        // The answers are read afresh for each click, since a right answer brings up the next
        // question with other texts.
        const auto &shown = trainer.display.answerText;
        const auto found = std::find(shown.begin(), shown.end(), Std(click));
        // An answer that is not on display stops the test here with its text; otherwise the end
        // iterator would be turned into a slot number.
        QVERIFY2(found != shown.end(), click.constData());
        // Slots count from 1, so the answer at index 0 is slot 1.
        trainer.flow.AnswerClick(static_cast<int>(found - shown.begin()) + 1);
    }
    // Exactly one result shows that the clicks brought the lesson to its end, and did so once. A
    // list of clicks that is one answer short stops here.
    QCOMPARE(trainer.display.results.size(), std::size_t(1));

    const TLessonSummaryModel model(trainer.flow.Summary(), nullptr);
    QCOMPARE(Headers(model), (QStringList {"Вопрос", "Ваши ответы", "Правильный ответ"}));
    QCOMPARE(Rows(model), rows);
    // A text too long for its column shows whole in its tooltip.
    QCOMPARE(Rows(model, Qt::ToolTipRole), rows);
}

void TestSummaryWindow::durationText_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");

    // The column holds plain numbers, so -1 stands for a lesson without a known duration; the test
    // turns it into an empty optional.
    QTest::newRow("unknown") << qint64(-1) << QString("—");
    QTest::newRow("seconds") << qint64(12) << QString("12 с");
    // 125 is 2 * 60 + 5, and the seconds after minutes are padded to two digits.
    QTest::newRow("minutes") << qint64(125) << QString("2 мин 05 с");
    // 3725 is 3600 + 2 * 60 + 5: from an hour on, the minutes are padded and the 5 seconds are
    // left out.
    QTest::newRow("hours") << qint64(3725) << QString("1 ч 02 мин");
}

void TestSummaryWindow::durationText()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    // The optional is spelled with its type because std::nullopt alone would not give the
    // conditional a type that can hold a number.
    QCOMPARE(TLessonSummaryDialog::durationText(seconds < 0 ? std::nullopt : std::optional<std::int64_t>(seconds)),
             text);
}

void TestSummaryWindow::windowAndItsNames()
{
    // The window is built from a ready summary, with no main window behind it, so whatever the
    // buttons do must be visible on the dialog itself.
    TLessonSummaryDialog window(nullptr, FourQuestions());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.objectName(), QString("LessonSummary"));
    QCOMPARE(window.windowTitle(), QString("Разбор урока"));
    // The heading takes the file name alone from "/lessons/verbs.qk", and a lesson that was not
    // aborted is called finished.
    QCOMPARE(window.findChild<QLabel *>("SummaryHeading")->text(), QString("Урок · verbs.qk · закончен"));
    QCOMPARE(window.findChild<QLabel *>("FirstTryText")->text(), QString("Правильно с первой попытки: 3 из 4 (75 %)"));
    QCOMPARE(window.findChild<QLabel *>("LessonTime")->text(), QString("Время: 2 мин 05 с"));

    // The bar tells its name and value.
    auto *share = window.findChild<QProgressBar *>("FirstTryShare");
    QVERIFY(share);
    QCOMPARE(share->value(), 75);
    QCOMPARE(Accessible(share, QAccessible::Name), QString("Правильно с первой попытки"));
    // The value interface is separate from the texts and may be null, so it is checked before the
    // number is read through it.
    QVERIFY(Face(share)->valueInterface());
    QCOMPARE(Face(share)->valueInterface()->currentValue().toInt(), 75);
    QCOMPARE(Accessible(share, QAccessible::Description), QString("Правильно с первой попытки: 3 из 4 (75 %)"));

    // The table is named, and so is each of its column headers and cells.
    auto *list = window.findChild<QTableView *>("SummaryList");
    QVERIFY(list);
    QCOMPARE(Accessible(list, QAccessible::Name), QString("Вопросы с ошибками"));
    QAccessibleTableInterface *table = Face(list)->tableInterface();
    QVERIFY(table);
    // One row, since the summary holds one missed question; the other three answered questions do
    // not appear.
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->columnCount(), 3);
    QStringList headers;
    QStringList cells;
    for (int column = 0; column < 3; ++column) {
        QAccessibleInterface *cell = table->cellAt(0, column);
        QVERIFY(cell);
        cells << cell->text(QAccessible::Name);
        QList<QAccessibleInterface *> header = cell->tableCellInterface()->columnHeaderCells();
        // constFirst() needs a list that is not empty, so the size is checked before it is used.
        QCOMPARE(header.size(), 1);
        headers << header.constFirst()->text(QAccessible::Name);
        // Qt makes a header cell for each call and keeps none: it is handed to the cache to go.
        QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(header.constFirst()));
    }
    QCOMPARE(headers, (QStringList {"Вопрос", "Ваши ответы", "Правильный ответ"}));
    QCOMPARE(cells, (QStringList {"to go / went", "goed; wented", "gone"}));

    QStringList buttons;
    // A button that cannot be found reaches the helper as null and puts its marker in the list, so
    // the comparison below shows which one is absent.
    for (const char *name : {"RepeatMistakesButton", "SaveMistakesButton", "SaveReportButton", "CloseButton"})
        buttons << Accessible(window.findChild<QPushButton *>(name), QAccessible::Name);
    QCOMPARE(buttons, (QStringList {"Повторить ошибки", "Сохранить ошибки как урок…", "Сохранить отчёт…", "Закрыть"}));

    // The buttons only ask: the main window runs its commands.
    QSignalSpy repeat(&window, &TLessonSummaryDialog::repeatMistakes);
    QSignalSpy save(&window, &TLessonSummaryDialog::saveMistakes);
    QTest::mouseClick(window.findChild<QPushButton *>("RepeatMistakesButton"), Qt::LeftButton);
    QTest::mouseClick(window.findChild<QPushButton *>("SaveMistakesButton"), Qt::LeftButton);
    // A count of 2 would mean that one click asked twice, for instance through a doubled
    // connection.
    QCOMPARE(repeat.count(), 1);
    QCOMPARE(save.count(), 1);
    // These two buttons are switched from outside the dialog. They are switched off only after the
    // clicks above, since a disabled button sends no click.
    window.setRepeatEnabled(false);
    window.setSaveMistakesEnabled(false);
    QVERIFY(!window.findChild<QPushButton *>("RepeatMistakesButton")->isEnabled());
    QVERIFY(!window.findChild<QPushButton *>("SaveMistakesButton")->isEnabled());
}

void TestSummaryWindow::nothingAnswered()
{
    TLessonSummary summary;
    // The "Review" order makes the heading name today's review instead of a file, and the abort
    // flag changes its ending from finished to interrupted.
    summary.OrderMode = "Review";
    summary.Aborted = true;
    TLessonSummaryDialog window(nullptr, summary);
    QCOMPARE(window.findChild<QLabel *>("SummaryHeading")->text(), QString("Повторение на сегодня · прерван"));
    // No answered question means no share to work out: 0 of 0 has no percentage, so the bar is
    // expected to show a dash.
    QCOMPARE(window.findChild<QProgressBar *>("FirstTryShare")->text(), QString("—"));
    QCOMPARE(window.findChild<QLabel *>("LessonTime")->text(), QString("Время: —"));
    QCOMPARE(window.findChild<QLabel *>("SummaryListCaption")->text(), QString("Ошибок не было."));
    QVERIFY(!window.findChild<QPushButton *>("SaveReportButton")->isEnabled());
}

void TestSummaryWindow::fromTheEndOfALessonToItsReport()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Settings, lesson and report all live in a temporary folder that is removed when the test
    // ends.
    quenlark::test::UseConfigFolder(folder);
    quenlark::test::WriteSettingsFile(folder, "false\r\n200\r\n");
    // The bytes are kept in a variable because the file is compared with them again after the
    // refused save.
    const QByteArray lessonBytes = "Q0\r\n@R0\r\nW0\r\n#\r\n#\r\n#\r\n"
                                   "Q1\r\n@R1\r\nW1\r\n#\r\n#\r\n#\r\n";
    const QString lesson = QString::fromStdString(quenlark::test::WriteFile(folder, "two.qk", lessonBytes));
    quenlark::test::SettableClock clock;
    TForm1 window(clock);
    window.openAtStartUp(lesson);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The number of questions need not be there as soon as the window is, so the event loop runs
    // until it arrives or the wait times out.
    QTRY_COMPARE(window.lessonState().QuestionCount, 2);

    auto *summary = window.findChild<QAction *>("actionLessonSummary");
    QVERIFY(summary);
    QCOMPARE(summary->shortcut(), QKeySequence(Qt::Key_F6));
    // The action is off before any lesson and is checked again after the next trigger; it is
    // expected to come on only once a lesson has ended.
    QVERIFY(!summary->isEnabled());
    window.findChild<QAction *>("N6")->trigger();
    QVERIFY(!summary->isEnabled());

    // A wrong click on the first question, then the right answers; the result window is closed.
    const auto button = [&](int slot) { return window.findChild<QPushButton *>(QStringLiteral("Button%1").arg(slot)); };
    // Kept in a variable because the right click moves on to the next question, after which the
    // state tells the slot of that one.
    const int right = window.lessonState().CorrectSlot;
    // The test's clock moves 65 seconds between the start and the last answer, which the summary
    // must later show as 1 minute 05 seconds.
    clock.Pass(65);
    // The two answers take slots 1 and 2, so the wrong one is the other: 2 if the right one is 1,
    // otherwise 1.
    QTest::mouseClick(button(right == 1 ? 2 : 1), Qt::LeftButton);
    QTest::mouseClick(button(right), Qt::LeftButton);
    // This has to be in place before the click that ends the lesson, because a modal window keeps
    // that click from returning until something closes it.
    ModalAnswer result([](QWidget *modal) {
        QCOMPARE(modal->objectName(), QString("Form3"));
        modal->close();
    });
    QTest::mouseClick(button(window.lessonState().CorrectSlot), Qt::LeftButton);
    // Without this count, a lesson that ended with no result window would go unnoticed.
    QCOMPARE(result.answered(), 1);

    // Once it has closed, a notice that goes by itself names the key.
    auto *notice = window.findChild<QLabel *>("LessonSummaryNotice");
    QVERIFY(notice);
    QCOMPARE(notice->text(), QString("Разбор урока: F6"));
    QVERIFY(summary->isEnabled());

    summary->trigger();
    // The guarded pointer becomes null when the dialog is deleted, which the last check of this
    // test relies on; a plain pointer would dangle.
    QPointer<TLessonSummaryDialog> opened = window.findChild<TLessonSummaryDialog *>("LessonSummary");
    QVERIFY(opened);
    QTRY_VERIFY(opened->isVisible());
    // Only Q0 had a wrong click; the second question was right at the first try and has no row.
    QCOMPARE(Rows(*opened->findChild<QTableView *>("SummaryList")->model()), QStringList {"Q0|W0|R0"});
    QCOMPARE(opened->findChild<QLabel *>("LessonTime")->text(), QString("Время: 1 мин 05 с"));
    QVERIFY(opened->findChild<QPushButton *>("RepeatMistakesButton")->isEnabled());

    // Clicks the save button and answers the file dialog with the given path. The click returns
    // only after the modal windows it opened have closed, so a caller can check the outcome at
    // once.
    const auto saveReport = [&](const QString &path) {
        ModalAnswer dialog(
            [&](QWidget *modal) {
                auto *files = qobject_cast<QFileDialog *>(modal);
                QVERIFY(files);
                // The suggested name is the lesson's base name with an ending added, in the
                // lesson's own folder.
                QCOMPARE(files->selectedFiles().value(0), QDir(folder.path()).filePath("two-разбор.csv"));
                // The question whether to replace a file that stands is answered yes.
                files->setOption(QFileDialog::DontConfirmOverwrite);
                // The name field is found by the object name it has inside Qt's own file dialog,
                // so this depends on the dialog not being the system's native one.
                files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
                // QFileDialog declares accept() as protected, so it is called by name through the
                // meta-object.
                QMetaObject::invokeMethod(files, "accept");
            },
            [](QWidget *modal) { return modal->objectName() == QLatin1String("SaveSummaryReportDialog"); });
        QTest::mouseClick(opened->findChild<QPushButton *>("SaveReportButton"), Qt::LeftButton);
        QCOMPARE(dialog.answered(), 1);
    };

    // The open lesson is never replaced: an error box says so, and the lesson stays as it was.
    QString refusal;
    {
        // The error box opens while saveReport is still running, so its answer is set up around
        // that call. The file dialog's answer picks by object name and leaves this box alone.
        ModalAnswer error(
            [&](QWidget *modal) {
                // The text is copied out because the box is closed before the checks below run.
                refusal = qobject_cast<QMessageBox *>(modal)->text();
                modal->close();
            },
            "QMessageBox");
        saveReport(lesson);
        QCOMPARE(error.answered(), 1);
    }
    QVERIFY2(refusal.startsWith("Этот файл нельзя заменить: это открытый урок."), qPrintable(refusal));
    QFile kept(lesson);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), lessonBytes);
    // The note that a report was saved must stay hidden after a refusal; the same label is
    // expected to be visible after the save that succeeds.
    QVERIFY(opened->findChild<QLabel *>("ReportSaved")->isHidden());

    const QString report = QDir(folder.path()).filePath("report.csv");
    saveReport(report);
    QFile written(report);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The whole file is compared: UTF-8 byte order mark, the table's headers, then one row, with
    // commas between cells and CRLF after each line.
    QCOMPARE(written.readAll(), QByteArray("\xEF\xBB\xBFВопрос,Ваши ответы,Правильный ответ\r\nQ0,W0,R0\r\n"));
    QVERIFY(opened->findChild<QLabel *>("ReportSaved")->isVisible());

    // Repeating the mistakes starts a round: the summary of the lesson before it goes.
    QTest::mouseClick(opened->findChild<QPushButton *>("RepeatMistakesButton"), Qt::LeftButton);
    QVERIFY(window.findChild<QAction *>("N7")->isEnabled());
    QVERIFY(!summary->isEnabled());
    // The dialog may be deleted only when control returns to the event loop, so the check waits
    // for the guarded pointer to become null.
    QTRY_VERIFY(opened == nullptr);
}

// Supplies main() with a QApplication. The moc output is included below because the class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestSummaryWindow)
#include "tst_summarywindow.moc"
