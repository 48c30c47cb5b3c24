// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ModalDialogs.h"
#include "support/PassingNotice.h"
#include "support/SettableClock.h"
#include "support/TestText.h"
#include "ui/AutoLabel.h"
#include "ui/CaptionLabel.h"
#include "ui/Unit1.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quenlark;
using quenlark::test::ModalAnswer;
using quenlark::test::ReadSettingsFile;
using quenlark::test::UseConfigFolder;
using quenlark::test::WriteSettingsFile;

namespace {

// The caption of a window with no lesson file open. With a file, the window title is this text,
// then " | " and the full path. After a lesson ends or is aborted the question panel shows it too,
// though at start-up that panel has a text of its own.
const QString kTitle = QStringLiteral("Quenlark V 1.0b Work Preview");

/// Three questions in file order: Q0 .. Q2, right answer "R<i>", two or three wrong ones.
const QByteArray kLesson = "Q0\r\n@R0\r\nW0\r\nV0\r\n#\r\n#\r\n"
                           "Q1\r\nW1\r\n#\r\n@R1\r\nV1\r\nU1\r\n"
                           "Q2/second line\r\nW2\r\n@R2\r\n#\r\n#\r\n#\r\n";

} // namespace

// Drives a real main window through its menu actions, answer buttons, keys and drop events, and
// reads the outcome from child widgets found by object name and from lessonState(). Each test
// works in a temporary folder that holds both the settings file and the lesson files. A test that
// needs certain settings writes them before the window is shown, because start-up reads them. A
// modal box is answered while the step that opens it is still running, so its ModalAnswer must
// exist before that step; answered() then tells whether the box really came.
class TestUnit1 final : public QObject
{
    Q_OBJECT

    /// The windows' clock: no test reads the real date or time zone.
    quenlark::test::SettableClock m_clock;

private slots:
    void init();
    void cleanup();
    void startUpState();
    void startUpErrorBox();
    void openThroughTheDialog();
    void openingAMissingFile();
    void wholeLessonWithTheMouse();
    void wrongClickStrikesThrough();
    void abortAndRestart();
    void answersFromTheKeyboard();
    void openAtStartUpAndDrop();
    void importCommand();
    // Qt Test pairs these two by name: the slot ending in _data fills the rows, then the slot
    // without the ending runs once for each row, with init() and cleanup() around every run.
    void problemsBoxOpensTheEditor_data();
    void problemsBoxOpensTheEditor();
    void importReportTargets_data();
    void importReportTargets();
    void questionFilesByContent();
    void fileNamesFromTheCommandLine_data();
    void fileNamesFromTheCommandLine();
    void lessonTextIsPlain();
    void cutAnswersShowWholeInTheirTooltips_data();
    void cutAnswersShowWholeInTheirTooltips();
    void exitCommand();

private:
    QString WriteLesson(const QString &name, const QByteArray &bytes);
    /// A shown main window; its first activation has run.
    std::unique_ptr<TForm1> ShowWindow();
    void OpenLesson(TForm1 &window, const QString &path);
    void Trigger(TForm1 &window, const char *action);
    QPushButton *Button(TForm1 &window, int slot);
    QLabel *Label(TForm1 &window, const QString &name);
    QString Commands(TForm1 &window);
    QString Score(TForm1 &window);
    QString Question(TForm1 &window);

    // Held by pointer so that init() can make a new folder and cleanup() can delete the old one
    // between tests; a QTemporaryDir removes its folder with the contents when it is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs before each test function and each data row, so no settings or lesson files carry over from
// one run to the next. If the folder cannot be made, Qt Test does not go on to the test function.
void TestUnit1::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    UseConfigFolder(*m_dir);
}

void TestUnit1::cleanup()
{
    // The windows of the tests are local variables and are gone by now, so none of them still uses
    // the folder when it is deleted.
    m_dir.reset();
}

// Puts the bytes unchanged into the temporary folder and returns the full path, which is the form
// the window's caption shows. The bytes carry their own line ends and encoding, since the file is
// not opened in text mode.
QString TestUnit1::WriteLesson(const QString &name, const QByteArray &bytes)
{
    QFile file(m_dir->filePath(name));
    // A failure gives an empty path instead of a QVERIFY, because that macro leaves the function
    // with a plain return and cannot stand in one that gives back a value.
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(bytes);
    // The file is closed, and what it buffered is written out, when it goes out of scope here, so
    // the caller gets the path of a complete file.
    return file.fileName();
}

// Waiting for the window runs the event loop, and the start-up work happens in it. A box shown at
// start-up is therefore answered inside this call, and its ModalAnswer has to be made before it.
// If the window is not exposed in time, there is only a warning and the test goes on.
std::unique_ptr<TForm1> TestUnit1::ShowWindow()
{
    auto window = std::make_unique<TForm1>(m_clock);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("the main window was not exposed");
    return window;
}

// Opens a lesson the way a user does, through the menu and the file dialog. The answer takes file
// dialogs alone, so a message box that follows the choice is left to a ModalAnswer of the calling
// test, which must be made before this call.
void TestUnit1::OpenLesson(TForm1 &window, const QString &path)
{
    ModalAnswer answer(
        [&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->objectName(), QString("OpenDialog1"));
            // As a user types it.
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            // The line edit belongs to Qt's own widget dialog; a dialog of the platform would have
            // no such child, and the test would stop here.
            QVERIFY(name);
            name->setText(path);
            // Called by name because accept() is protected in QFileDialog.
            QMetaObject::invokeMethod(dialog, "accept");
        },
        "QFileDialog");
    Trigger(window, "N4");
    QCOMPARE(answer.answered(), 1);
}

// A missing action fails the test with the action's name as the message. The check leaves only
// this helper, so the lines after the call in the test still run.
void TestUnit1::Trigger(TForm1 &window, const char *action)
{
    auto *command = window.findChild<QAction *>(QLatin1String(action));
    QVERIFY2(command, action);
    command->trigger();
}

// Slots count from 1 to 5, and slot n goes with the answer text in the label numbered 10 + n: slot
// 1 with Label11, slot 5 with Label15.
QPushButton *TestUnit1::Button(TForm1 &window, int slot)
{
    return window.findChild<QPushButton *>(QStringLiteral("Button%1").arg(slot));
}

QLabel *TestUnit1::Label(TForm1 &window, const QString &name)
{
    return window.findChild<QLabel *>(name);
}

// Packs the enabled state into one string, so that a single comparison checks all of it: five
// digits for the menu commands in the order listed, a space, then five for the answer buttons.
// "11000 00000" means that only the first two commands can be used. Hidden buttons count as well:
// a running question with three answers still gives "11111" at the end.
QString TestUnit1::Commands(TForm1 &window)
{
    QString flags;
    for (const char *name : {"N4", "N5", "N6", "N7", "N9"})
        flags += window.findChild<QAction *>(QLatin1String(name))->isEnabled() ? u'1' : u'0';
    flags += u' ';
    for (int slot = 1; slot <= 5; ++slot)
        flags += Button(window, slot)->isEnabled() ? u'1' : u'0';
    return flags;
}

// Joins the four counters in a fixed order: right answers, wrong answers, their sum, and the
// questions still to come after the present one. In a lesson of three, one wrong and one right
// click on the first question give "1 1 2 1".
QString TestUnit1::Score(TForm1 &window)
{
    QStringList values;
    for (const char *name : {"Label6", "Label7", "Label8", "Label10"})
        values << Label(window, QLatin1String(name))->text();
    return values.join(u' ');
}

// The panel shows more than questions: outside a lesson it holds a program caption, so the tests
// also use it to tell that a lesson has ended.
QString TestUnit1::Question(TForm1 &window)
{
    return window.findChild<TCaptionLabel *>(QStringLiteral("KLabel21"))->text();
}

// Pins down what a first start looks like, when no settings file exists yet: captions, counters,
// enabled commands, geometry and menu entries.
void TestUnit1::startUpState()
{
    const auto window = ShowWindow();
    QCOMPARE(window->windowTitle(), kTitle);
    QCOMPARE(Question(*window), QString("Quenlark V1.0b"));
    QCOMPARE(Score(*window), QString("0 0 0 0"));
    // With no lesson loaded, even the third command, which starts one, stays disabled.
    QCOMPARE(Commands(*window), QString("11000 00000"));
    for (int slot = 1; slot <= 5; ++slot) {
        QVERIFY(Button(*window, slot)->isVisible());
        // The answer buttons are visible though disabled, while their labels, Label11 to Label15,
        // are empty.
        QVERIFY(Label(*window, QStringLiteral("Label%1").arg(10 + slot))->text().isEmpty());
    }
    // The test wrote no settings, so start-up itself must have made the file with these defaults.
    // It is read while the window is still open, which rules out a write at closing.
    QCOMPARE(ReadSettingsFile(*m_dir), QByteArray("true\r\n200\r\n"));

    // The layout: client area, frames and controls where they belong.
    QCOMPARE(window->centralWidget()->size(), QSize(687, 426));
    QCOMPARE(window->findChild<QWidget *>("GroupBox2")->geometry(), QRect(6, 140, 679, 203));
    QCOMPARE(window->findChild<QWidget *>("KLabel21")->geometry(), QRect(2, 15, 675, 116));
    QCOMPARE(Button(*window, 3)->geometry(), QRect(14, 92, 27, 23));
    QCOMPARE(Label(*window, "Label15")->pos(), QPoint(48, 166));
    QCOMPARE(Label(*window, "Label10")->pos(), QPoint(162, 52));

    // The menu, exactly as captioned.
    QStringList captions;
    for (QAction *item : window->menuBar()->actions())
        captions << item->text();
    // The three spaces after the first caption are part of the text, so trimming it in the window
    // breaks this comparison.
    QCOMPARE(captions, (QStringList {"Файл   ", "Урок", "Help", "О программе"}));
    QCOMPARE(window->findChild<QAction *>("N3")->shortcut(), QKeySequence("Ctrl+Q"));
    QVERIFY(window->findChild<QAction *>("N2")->isSeparator());
    // The lesson menu: its own three commands, then those that go over earlier lessons.
    QStringList lessonCommands;
    for (QAction *item : window->findChild<QMenu *>("N8")->actions())
        lessonCommands << item->objectName();
    QCOMPARE(lessonCommands, (QStringList {"N6", "N7", "N9", "actionRepeatMistakes", "actionStatistics",
                                           "actionReviewDue", "actionLessonSummary"}));
}

// The second line of the settings must be a number. Text there brings up one error box, and the
// window is still usable afterwards.
void TestUnit1::startUpErrorBox()
{
    WriteSettingsFile(*m_dir, "true\r\nabc\r\n");
    QString shown;
    QString caption;
    // No class is named, so this takes whatever modal window appears; the cast inside then insists
    // on a message box. It stands before ShowWindow() because the box comes up during start-up.
    ModalAnswer answer([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        shown = box->text();
        caption = box->windowTitle();
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->buttons().size(), 1);
        QCOMPARE(box->buttons().constFirst()->text(), QString("OK"));
        box->accept();
    });
    const auto window = ShowWindow();
    QCOMPARE(answer.answered(), 1);
    QCOMPARE(shown, QString("'abc' is not a valid integer value."));
    // The caption is the test program's own name, which Qt gives as the application name when none
    // has been set.
    QCOMPARE(caption, QString("tst_unit1"));
    // Start-up goes on: caption and zeros are set before the settings are read.
    QCOMPARE(window->windowTitle(), kTitle);
    QCOMPARE(Score(*window), QString("0 0 0 0"));
    QCOMPARE(Commands(*window), QString("11000 00000"));
}

void TestUnit1::openThroughTheDialog()
{
    const QString path = WriteLesson("three.qk", kLesson);
    const auto window = ShowWindow();
    // The dialog is made at the first Open, and is then the same one each time.
    QCOMPARE(window->findChildren<QFileDialog *>().size(), 0);
    OpenLesson(*window, path);
    // A QPointer turns null if its object is deleted, so the comparison further down fails both
    // for a new dialog and for one that was thrown away after its first use.
    const QPointer<QFileDialog> first = window->findChild<QFileDialog *>();
    QVERIFY(first);
    QCOMPARE(first->objectName(), QString("OpenDialog1"));
    QCOMPARE(window->windowTitle(), kTitle + " | " + path);
    QCOMPARE(window->lessonState().QuestionCount, 3);
    QCOMPARE(Commands(*window), QString("11100 00000"));

    // Cancelling changes nothing; the dialog offers the file chosen last.
    ModalAnswer cancel([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        QCOMPARE(dialog, first.data());
        // value(0) gives an empty string when nothing is selected, so a dialog that has forgotten
        // the file fails the comparison instead of reading past the end of the list.
        QCOMPARE(dialog->selectedFiles().value(0), path);
        QCOMPARE(dialog->nameFilters(), QStringList {"Quenlark files (*.qk)"});
        dialog->reject();
    });
    Trigger(*window, "N4");
    QCOMPARE(cancel.answered(), 1);
    QCOMPARE(window->findChildren<QFileDialog *>().size(), 1);
    // Title and question count together show that the lesson opened before is still loaded after
    // the cancel.
    QCOMPARE(window->windowTitle(), kTitle + " | " + path);
    QCOMPARE(window->lessonState().QuestionCount, 3);
}

// A failed open must not cost the user the loaded lesson: the old title and the old three
// questions stay.
void TestUnit1::openingAMissingFile()
{
    const QString path = WriteLesson("three.qk", kLesson);
    const auto window = ShowWindow();
    OpenLesson(*window, path);

    QString shown;
    // Made before OpenLesson(), as the error box comes while that call is still running. Two
    // answers are then waiting at once, and the class names keep them apart: this one takes the
    // message box, the one inside OpenLesson() the file dialog.
    ModalAnswer error(
        [&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            shown = box->text();
            box->accept();
        },
        "QMessageBox");
    OpenLesson(*window, m_dir->filePath("missing.qk"));
    QCOMPARE(error.answered(), 1);
    QCOMPARE(shown, QString("File not found."));
    QCOMPARE(window->windowTitle(), kTitle + " | " + path);
    QCOMPARE(window->lessonState().QuestionCount, 3);
}

void TestUnit1::wholeLessonWithTheMouse()
{
    // With "false" on the first line the questions come in file order, which the loop below relies
    // on when it expects Q0, Q1 and Q2.
    WriteSettingsFile(*m_dir, "false\r\n200\r\n");
    const auto window = ShowWindow();
    OpenLesson(*window, WriteLesson("three.qk", kLesson));
    Trigger(*window, "N6");
    QCOMPARE(Commands(*window), QString("00011 11111"));

    // A slash in a question's text is shown as a line break, so "Q2/second line" takes two lines.
    // The other two are given with the file's line ends and brought to a plain "\n" before they
    // are compared.
    QStringList questions {"Q0\r\n", "Q1\r\n", "Q2\nsecond line\n"};
    // The number of answers of each question that are not "#". Q1 has W1, "#", R1, V1 and U1,
    // which makes four. The answers close up over the gap, so the visible buttons are always the
    // first ones.
    const QList<int> visibleButtons {3, 4, 2};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(Question(*window), questions[i].replace("\r\n", "\n"));
        // For the second question, i = 1, this is "1 0 1 1": one right, none wrong, one in all,
        // one question left after this one.
        QCOMPARE(Score(*window), QStringLiteral("%1 0 %1 %2").arg(i).arg(2 - i));
        for (int slot = 1; slot <= 5; ++slot)
            QCOMPARE(Button(*window, slot)->isVisible(), slot <= visibleButtons[i]);
        // The slot is taken from the lesson's state, not from the order of the answers in the
        // file; the label check after it proves that the slot really holds the right answer.
        const int right = window->lessonState().CorrectSlot;
        QCOMPARE(Label(*window, QStringLiteral("Label%1").arg(10 + right))->text(), QStringLiteral("R%1").arg(i));
        if (i < 2) {
            QTest::mouseClick(Button(*window, right), Qt::LeftButton);
            continue;
        }
        QStringList counts;
        // The last right answer opens the result window within the mouse click, so its answer has
        // to be ready before the click. The counts are copied while the window is open and
        // compared after it has closed.
        ModalAnswer result([&](QWidget *modal) {
            QCOMPARE(modal->objectName(), QString("Form3"));
            for (const char *name : {"Label5", "Label6", "Label7"})
                counts << modal->findChild<QLabel *>(QLatin1String(name))->text();
            modal->close();
        });
        QTest::mouseClick(Button(*window, right), Qt::LeftButton);
        QCOMPARE(result.answered(), 1);
        QCOMPARE(counts, (QStringList {"3", "0", "3"}));
    }
    QCOMPARE(Question(*window), kTitle);
    // The counters are back at zero, and the last one now shows the 200 from the settings file
    // instead of the questions left.
    QCOMPARE(Score(*window), QString("0 0 0 200"));
    // After a finished lesson the fifth command stays enabled; after an aborted one it does not,
    // as abortAndRestart() shows.
    QCOMPARE(Commands(*window), QString("11101 00000"));
}

void TestUnit1::wrongClickStrikesThrough()
{
    WriteSettingsFile(*m_dir, "false\r\n200\r\n");
    const auto window = ShowWindow();
    OpenLesson(*window, WriteLesson("three.qk", kLesson));
    Trigger(*window, "N6");
    const int right = window->lessonState().CorrectSlot;
    // Picks slot 2 if slot 1 is right, else slot 1. Both hold an answer, because even the shortest
    // question used has two.
    const int wrong = right == 1 ? 2 : 1;
    QLabel *wrongLabel = Label(*window, QStringLiteral("Label%1").arg(10 + wrong));
    QTest::mouseClick(Button(*window, wrong), Qt::LeftButton);
    // The second click on the same wrong answer counts again, and the question stays: the score
    // becomes "0 2 2 2", with two questions still to come.
    QTest::mouseClick(Button(*window, wrong), Qt::LeftButton);
    QVERIFY(wrongLabel->font().strikeOut());
    QVERIFY(wrongLabel->font().bold());
    QCOMPARE(Score(*window), QString("0 2 2 2"));

    // The same five labels serve every question, so moving on must clear the strike-through from
    // all of them, or an answer of the next question would look wrong from the start.
    QTest::mouseClick(Button(*window, right), Qt::LeftButton);
    for (int slot = 1; slot <= 5; ++slot)
        QVERIFY(!Label(*window, QStringLiteral("Label%1").arg(10 + slot))->font().strikeOut());
}

void TestUnit1::abortAndRestart()
{
    // The limit of 5 is above the three questions of the file, so the counters below speak of 3
    // and not of 5.
    WriteSettingsFile(*m_dir, "true\r\n5\r\n");
    const auto window = ShowWindow();
    OpenLesson(*window, WriteLesson("three.qk", kLesson));
    Trigger(*window, "N6");
    // One right answer first, so that the zeros expected after the abort prove a reset.
    QTest::mouseClick(Button(*window, window->lessonState().CorrectSlot), Qt::LeftButton);

    ModalAnswer information([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QString("Information"));
        QCOMPARE(box->text(), QString("Урок прерван!"));
        QCOMPARE(box->icon(), QMessageBox::Information);
        QCOMPARE(box->buttons().size(), 1);
        QCOMPARE(box->buttons().constFirst()->text(), QString("OK"));
        // Clicks the button itself instead of calling accept(), which also shows that the button
        // closes the box.
        box->buttons().constFirst()->click();
    });
    Trigger(*window, "N7");
    QCOMPARE(information.answered(), 1);
    // Closing the box is no first activation: the lesson stays loaded.
    QCOMPARE(window->lessonState().QuestionCount, 3);
    QCOMPARE(Commands(*window), QString("11100 00000"));
    QCOMPARE(Question(*window), kTitle);
    QCOMPARE(Score(*window), QString("0 0 0 3"));

    Trigger(*window, "N6");
    QCOMPARE(Commands(*window), QString("00011 11111"));
    // A restart begins afresh: the answer given before the abort is not counted, and two questions
    // follow the first.
    QCOMPARE(Score(*window), QString("0 0 0 2"));
}

// The keys go to the window, not to a button, so the digits must work whichever control has the
// focus.
void TestUnit1::answersFromTheKeyboard()
{
    WriteSettingsFile(*m_dir, "false\r\n200\r\n");
    const auto window = ShowWindow();
    OpenLesson(*window, WriteLesson("three.qk", kLesson));
    Trigger(*window, "N6");

    // Q0 has three answers: key 5 presses no hidden button.
    QTest::keyClick(window.get(), Qt::Key_5);
    QCOMPARE(Score(*window), QString("0 0 0 2"));

    // A held key answers once.
    const int wrong = window->lessonState().CorrectSlot == 1 ? 2 : 1;
    // Qt numbers its digit keys in a row, so adding the slot to Key_0 gives the key of that slot:
    // slot 2 becomes Key_2.
    const auto key = Qt::Key(Qt::Key_0 + wrong);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString::number(wrong));
    // The last argument marks the event as an automatic repeat, which is what a held key sends
    // after its first press.
    QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString::number(wrong), true);
    QApplication::sendEvent(window.get(), &press);
    QApplication::sendEvent(window.get(), &repeat);
    QApplication::sendEvent(window.get(), &repeat);
    // Three events arrived, but only the first counted: one wrong answer, not three. sendEvent()
    // delivers at once, so the counters can be read without waiting.
    QCOMPARE(Score(*window), QString("0 1 1 2"));

    // The keypad works as the top row does.
    QTest::keyClick(window.get(), Qt::Key(Qt::Key_0 + window->lessonState().CorrectSlot), Qt::KeypadModifier);
    QCOMPARE(Score(*window), QString("1 1 2 1"));
    QCOMPARE(Question(*window), QString("Q1\n"));
}

// Covers the two ways to open a lesson without a dialog, and the cases in which a drop is refused.
void TestUnit1::openAtStartUpAndDrop()
{
    const QString first = WriteLesson("first.qk", kLesson);
    // ShowWindow() is not used here, because the file name has to be handed over before the window
    // is first shown.
    auto window = std::make_unique<TForm1>(m_clock);
    // A name relative to the current folder, as typed on the command line.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    window->openAtStartUp(QStringLiteral("first.qk"));
    window->show();
    // The file is opened from the event loop after the window is shown, so the title is polled
    // for. It must hold the full path although only a relative name was given.
    QTRY_COMPARE(window->windowTitle(), kTitle + " | " + first);
    QCOMPARE(window->lessonState().QuestionCount, 3);
    QCOMPARE(Commands(*window), QString("11100 00000"));

    // Sends the pair of events a real drop makes, the enter event first. The events only point to
    // the mime data, which lives until the end of this function; as both are delivered at once, it
    // lasts long enough.
    const auto drop = [&](const QString &path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &drop);
    };

    // Cuts the lesson just before "Q1" and so keeps Q0 alone. The count of one tells this file
    // from the first, which had three questions.
    const QString second = WriteLesson("second.qk", kLesson.left(kLesson.indexOf("Q1")));
    drop(second);
    QCOMPARE(window->windowTitle(), kTitle + " | " + second);
    QCOMPARE(window->lessonState().QuestionCount, 1);

    // A folder and a file that is no lesson change nothing, and say why.
    for (const QString &refused : {m_dir->path(), WriteLesson("notes.txt", "text")}) {
        // A new answer for each refused path, so each must bring a box of its own; one counter
        // over both could not tell which path had stayed silent.
        ModalAnswer why([](QWidget *modal) {
            QVERIFY(qobject_cast<QMessageBox *>(modal));
            modal->close();
        });
        drop(refused);
        QCOMPARE(why.answered(), 1);
        QCOMPARE(window->windowTitle(), kTitle + " | " + second);
    }

    // While a lesson runs a dropped lesson is refused.
    Trigger(*window, "N6");
    // Set up only after the lesson has started, so the one box it counts is the refusal of the
    // drop.
    ModalAnswer running([](QWidget *modal) { modal->close(); });
    drop(first);
    QCOMPARE(running.answered(), 1);
    QCOMPARE(window->windowTitle(), kTitle + " | " + second);
    QCOMPARE(window->lessonState().QuestionCount, 1);
}

void TestUnit1::problemsBoxOpensTheEditor_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("box");     // the problems box of the main window
    QTest::addColumn<QString>("listed");  // a problem the editor then lists
    QTest::addColumn<QString>("changes"); // the box in which the editor names a bank's problems

    // The lesson has two answers and none marked with "@", which is the problem the editor must
    // name. The empty last column means that the editor shows it in its list and opens no box.
    QTest::newRow("a lesson's problems (Открыть)")
        << QStringLiteral("broken.qk") << QByteArray("Q\r\na\r\nb\r\n#\r\n#\r\n#\r\n")
        << QStringLiteral("InformationBox") << QString::fromUtf8("отметьте") << QString();
    // The first question can be read and the short answer cannot, so the import both succeeds and
    // has a problem to report.
    QTest::newRow("a bank's problems (Импорт)")
        << QStringLiteral("bank.gift") << QByteArray("Q{=a ~b}\n\nShort{=x}\n") << QStringLiteral("ImportProblemsBox")
        << QString::fromUtf8("кратким ответом") << QStringLiteral("ImportChangesBox");
}

// Every box of a file's problems offers "Открыть в редакторе" in place of a command line: the
// editor then opens that file and lists its problems.
void TestUnit1::problemsBoxOpensTheEditor()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, box);
    QFETCH(QString, listed);
    QFETCH(QString, changes);
    const QString path = WriteLesson(name, bytes);
    const auto window = ShowWindow();

    QString told;
    ModalAnswer problems(
        [&](QWidget *modal) {
            // The texts of all labels are joined, so the later check for the program's name covers
            // the whole box wherever the words stand.
            for (const QLabel *label : modal->findChildren<QLabel *>())
                told += label->text();
            auto *edit = modal->findChild<QPushButton *>(QStringLiteral("OpenInEditor"));
            QVERIFY(edit);
            QCOMPARE(edit->text(), QString::fromUtf8("Открыть в редакторе"));
            edit->click();
        },
        [&](QWidget *modal) { return modal->objectName() == box; });
    QString named;
    // For the lesson row the name is empty and the filter refuses every window, so this answer
    // stays idle; for the bank row it closes the box that the editor opens.
    ModalAnswer editorBox(
        [&](QWidget *modal) {
            named = qobject_cast<QMessageBox *>(modal)->text();
            modal->close();
        },
        [&](QWidget *modal) { return !changes.isEmpty() && modal->objectName() == changes; });
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    QCOMPARE(problems.answered(), 1);
    QVERIFY2(!told.contains(QStringLiteral("quenlark")), qPrintable(told));

    QWidget *editor = nullptr;
    // The search is repeated with each poll, since the editor may not exist yet when the drop
    // returns; the loop ends once it is found and visible.
    QTRY_VERIFY((editor = window->findChild<QWidget *>(QStringLiteral("LessonEditor"))) && editor->isVisible());
    QStringList shown;
    if (changes.isEmpty()) {
        auto *list = editor->findChild<QAbstractItemView *>(QStringLiteral("ProblemList"));
        QVERIFY(list && list->model());
        // The list may fill after the editor has appeared, so wait for the first row before
        // reading any.
        QTRY_VERIFY(list->model()->rowCount() > 0);
        for (int row = 0; row < list->model()->rowCount(); ++row)
            shown << list->model()->index(row, 0).data().toString();
    } else {
        QTRY_COMPARE(editorBox.answered(), 1);
        shown << named;
    }
    QVERIFY2(shown.join(u'\n').contains(listed), qPrintable(shown.join(u'\n')));

    // The editor's own open dialog lists every format read, from the same list as Импорт.
    QStringList filters;
    // The dialog is closed without a choice; only its filters are wanted. Their order matters:
    // here the lesson format comes first, while the import dialog starts with the question banks.
    ModalAnswer open(
        [&](QWidget *modal) {
            filters = qobject_cast<QFileDialog *>(modal)->nameFilters();
            modal->close();
        },
        "QFileDialog");
    editor->findChild<QAction *>(QStringLiteral("actionOpenLesson"))->trigger();
    QCOMPARE(open.answered(), 1);
    QCOMPARE(
        filters,
        (QStringList {QString::fromUtf8("Уроки (*.qk)"), "GIFT (*.gift *.txt)", "Aiken (*.txt)", "Moodle XML (*.xml)",
                      QString::fromUtf8("Списки слов (*.csv *.tsv *.txt)"), QString::fromUtf8("Словари KDE (*.kvtml)"),
                      QString::fromUtf8("Колоды Anki (*.apkg *.colpkg)"), QString::fromUtf8("Все файлы (*)")}));
    editor->close();
}

// Файл → Импорт… reads a GIFT file chosen in a dialog of its own; the questions then run as a
// lesson, and the skipped items are named.
void TestUnit1::importCommand()
{
    WriteSettingsFile(*m_dir, "false\r\n200\r\n");
    const QString gift = WriteLesson("quiz.txt", "// From Moodle\n::T::Вопрос?{~нет =да}\n\nShort{=x}\n\n"
                                                 "Grant is {~buried =entombed} in Grant's tomb.\n");
    const auto window = ShowWindow();
    auto *import = window->findChild<QAction *>("actionImport");
    QVERIFY(import);
    QCOMPARE(import->text(), QString::fromUtf8("Импорт…"));
    QMenu *file = window->findChild<QMenu *>("N1");
    // New commands come after the menu's own entries, the last of which is Выход.
    QVERIFY(file->actions().indexOf(import) > file->actions().indexOf(window->findChild<QAction *>("N3")));

    ModalAnswer choose(
        [&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->objectName(), QString("ImportDialog"));
            // Every format read, from the one list of them; the banks come first.
            QCOMPARE(dialog->nameFilters(),
                     (QStringList {"GIFT (*.gift *.txt)", "Aiken (*.txt)", "Moodle XML (*.xml)",
                                   QString::fromUtf8("Списки слов (*.csv *.tsv *.txt)"),
                                   QString::fromUtf8("Словари KDE (*.kvtml)"),
                                   QString::fromUtf8("Колоды Anki (*.apkg *.colpkg)"),
                                   QString::fromUtf8("Уроки (*.qk)"), QString::fromUtf8("Все файлы (*)")}));
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(gift);
            QMetaObject::invokeMethod(dialog, "accept");
        },
        "QFileDialog");
    // Every skipped item is listed, and the list can be saved as a report.
    QStringList problems;
    QString told;
    const QString report = m_dir->filePath(QStringLiteral("report.txt"));
    ModalAnswer box(
        [&](QWidget *modal) {
            QCOMPARE(modal->objectName(), QString("ImportProblemsBox"));
            auto *list = modal->findChild<QListWidget *>(QStringLiteral("ImportProblemList"));
            QVERIFY(list);
            for (int row = 0; row < list->count(); ++row)
                problems << list->item(row)->text();
            // A long problem wraps inside the box; its button is named as in the other dialogs.
            QVERIFY(list->wordWrap());
            QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            auto *buttons = modal->findChild<QDialogButtonBox *>();
            QVERIFY(buttons);
            QCOMPARE(buttons->button(QDialogButtonBox::Ok)->text(), QString::fromUtf8("Ок"));
            for (const QLabel *label : modal->findChildren<QLabel *>())
                told += label->text();
            // The save dialog opens on top of the problems box, so its answer is made in here,
            // just before the button is clicked. It has its own count, which shows that the click
            // led to one dialog.
            ModalAnswer name(
                [&](QWidget *dialog) {
                    QCOMPARE(dialog->objectName(), QString("SaveReportDialog"));
                    dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(report);
                    QMetaObject::invokeMethod(dialog, "accept");
                },
                "QFileDialog");
            modal->findChild<QPushButton *>(QStringLiteral("SaveImportReport"))->click();
            QCOMPARE(name.answered(), 1);
            modal->close();
        },
        [](QWidget *modal) { return modal->objectName() == u"ImportProblemsBox"; });
    // Remembered before the import, to show at the end that the dialogs and boxes neither moved
    // nor resized the main window.
    const QRect placed = window->geometry();
    import->trigger();
    QCOMPARE(choose.answered(), 1);
    QCOMPARE(box.answered(), 1);
    QCOMPARE(problems, QStringList {QString::fromUtf8("строка 4: пропущено — вопрос с кратким ответом.")});
    QVERIFY2(told.contains(QString::fromUtf8("Прочитано вопросов: 2")) && !told.contains(QStringLiteral("quenlark")),
             qPrintable(told));
    QFile saved(report);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The report is compared as UTF-8 bytes and must hold the same line that the list showed.
    QVERIFY(saved.readAll().contains(problems.constFirst().toUtf8()));
    QCOMPARE(window->geometry(), placed);
    QCOMPARE(window->windowTitle(), kTitle + " | " + gift);
    QCOMPARE(window->lessonState().QuestionCount, 2);
    QCOMPARE(Commands(*window), QString("11100 00000"));

    // The lesson runs; importing waits, as opening does, until it ends.
    Trigger(*window, "N6");
    QVERIFY(!import->isEnabled());
    // The title between the double colons is not part of the question shown.
    QCOMPARE(Question(*window), QString::fromUtf8("Вопрос?\n"));
    QTest::keyClick(window.get(), Qt::Key(Qt::Key_0 + window->lessonState().CorrectSlot));
    // An answer block in the middle of a sentence becomes a gap of five underscores, with the text
    // on both sides kept.
    QCOMPARE(Question(*window), QString::fromUtf8("Grant is _____ in Grant's tomb.\n"));
    // Aborting the lesson shows a message box, which would hold up the test if nothing closed it.
    ModalAnswer aborted([](QWidget *modal) { modal->close(); }, "QMessageBox");
    Trigger(*window, "N7");
    QCOMPARE(aborted.answered(), 1);
    QVERIFY(import->isEnabled());
}

// Each row names a target in the temporary folder and whether the report may be written there. The
// test itself makes all of them but the new file.
void TestUnit1::importReportTargets_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("written");
    QTest::newRow("a new file") << "report.txt" << true;
    QTest::newRow("an old report") << "old.txt" << true;
    QTest::newRow("the open bank") << "quiz.txt" << false;
    QTest::newRow("a link to the open bank") << "bank-link.txt" << false;
    QTest::newRow("a link to nowhere") << "dangling.txt" << false;
    QTest::newRow("a named pipe") << "pipe.txt" << false;
}

// "Сохранить отчёт…" writes as lessons are written: a regular file or nothing is replaced, never
// the open bank through any name (whatever the dialog asked), never a pipe, never through a link
// to nowhere; a refusal is said in a box and leaves the folder as it was.
void TestUnit1::importReportTargets()
{
    QFETCH(QString, target);
    QFETCH(bool, written);
    WriteSettingsFile(*m_dir, "false\r\n200\r\n");
    const QByteArray bank = "Q1{=a ~b}\n\nShort{=x}\n";
    const QString gift = WriteLesson("quiz.txt", bank);
    WriteLesson("old.txt", "an old report\n");
    QVERIFY(QFile::link(gift, m_dir->filePath("bank-link.txt")));
    // The folder "missing" does not exist, so the link points to nothing. Writing through it could
    // only fail or make a file at a place the user did not name.
    QVERIFY(QFile::link(m_dir->filePath("missing/report.txt"), m_dir->filePath("dangling.txt")));
    // Opening a pipe for writing waits until someone reads from it, so a careless save would hang
    // the program here.
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir->filePath("pipe.txt")).constData(), 0644), 0);
    const auto window = ShowWindow();
    // Taken after the window is shown, so that the settings file made at start-up is already in
    // the list. QDir::System is needed as well, because Qt leaves pipes and broken links out of a
    // listing without it.
    QStringList entries =
        QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    // Qt's file dialog keeps its own settings in this file, which may appear during the test, so
    // it is left out of both listings.
    entries.removeAll(QStringLiteral("QtProject.conf"));

    QString refusal;
    ModalAnswer box(
        [&](QWidget *modal) {
            ModalAnswer name(
                [&](QWidget *dialog) {
                    // The dialog's own question about replacing a file is not what keeps the bank.
                    qobject_cast<QFileDialog *>(dialog)->setOption(QFileDialog::DontConfirmOverwrite);
                    dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(m_dir->filePath(target));
                    QMetaObject::invokeMethod(dialog, "accept");
                },
                "QFileDialog");
            // Waits in every row, but must be used only where writing is refused: the count is 0
            // for a written report and 1 otherwise.
            ModalAnswer failure(
                [&](QWidget *error) {
                    refusal = qobject_cast<QMessageBox *>(error)->text();
                    error->close();
                },
                "QMessageBox");
            modal->findChild<QPushButton *>(QStringLiteral("SaveImportReport"))->click();
            QCOMPARE(name.answered(), 1);
            QCOMPARE(failure.answered(), written ? 0 : 1);
            modal->close();
        },
        [](QWidget *modal) { return modal->objectName() == u"ImportProblemsBox"; });
    window->openAtStartUp(gift);
    // The import runs from the event loop, so wait for its box. Everything inside the box, the
    // save included, is over once this count is reached.
    QTRY_COMPARE(box.answered(), 1);

    QFile file(m_dir->filePath(target));
    if (written) {
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains(QString::fromUtf8("строка 3: пропущено").toUtf8()));
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
    } else {
        QVERIFY(!refusal.isEmpty());
    }
    // Nothing else is made (but the file dialog's own settings), and the bank stays the bank.
    const auto names = [this] {
        QStringList found =
            QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        found.removeAll(QStringLiteral("QtProject.conf"));
        return found;
    };
    QStringList expected = entries;
    // The old report is already in the list, and so are the links, the pipe and the bank. Only the
    // new file adds a name, which is then sorted into its place to match the listing's order.
    if (!expected.contains(target))
        expected << target;
    expected.sort();
    QCOMPARE(names(), expected);
    QFile read(gift);
    QVERIFY(read.open(QIODevice::ReadOnly));
    // Byte for byte the bank as written, also where the target was the bank itself or the link to
    // it.
    QCOMPARE(read.readAll(), bank);
    struct stat pipe
    {};
    // lstat() looks at the entry itself and does not open it, so the check cannot hang on the
    // pipe. It would show a regular file if the save had put one in the pipe's place.
    QCOMPARE(::lstat(QFile::encodeName(m_dir->filePath("pipe.txt")).constData(), &pipe), 0);
    QVERIFY(S_ISFIFO(pipe.st_mode));
}

// A GIFT or Aiken file named on the command line or dropped opens by its content, whatever
// its name; the file chosen in the Open dialog stays a lesson file.
void TestUnit1::questionFilesByContent()
{
    // The names give little away: ".txt" is shared by several formats and ".dat" belongs to none
    // of the listed ones, so the content has to decide.
    const QString aiken = WriteLesson("quiz.txt", "Question one\r\nA) x\r\nB) y\r\nANSWER: B\r\n");
    const QString gift = WriteLesson("bank.dat", "Q1{=a ~b}\n\nQ2{~c =d}\n\nQ3{T}\n");
    auto window = std::make_unique<TForm1>(m_clock);
    window->openAtStartUp(aiken);
    window->show();
    QTRY_COMPARE(window->windowTitle(), kTitle + " | " + aiken);
    QCOMPARE(window->lessonState().QuestionCount, 1);
    // A clean import says how many questions it read in a notice that goes by itself.
    QPointer<QLabel> notice = window->findChild<QLabel *>(QStringLiteral("ImportNotice"));
    QVERIFY(notice);
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->text(), QString::fromUtf8("Прочитано вопросов: 1"));
    // Nothing was skipped, so the user is not stopped by a box.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(quenlark::test::LetNoticePass(notice));
    QTRY_VERIFY(notice.isNull());

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(gift)});
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    QCOMPARE(window->windowTitle(), kTitle + " | " + gift);
    QCOMPARE(window->lessonState().QuestionCount, 3);

    // Through Открыть the same file is read as a lesson file.
    ModalAnswer problems([](QWidget *modal) { modal->close(); }, "QMessageBox");
    OpenLesson(*window, gift);
    QCOMPARE(problems.answered(), 1);
    // Read as a lesson, the first line is the question and the next five are its answers. The five
    // lines of this bank therefore make one question, where the import had found three.
    QCOMPARE(window->lessonState().QuestionCount, 1);
}

void TestUnit1::fileNamesFromTheCommandLine_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("relative");

    // Names as the command line gives them, in bytes: "Урок" in UTF-8 and in Windows-1251,
    // which is no valid UTF-8.
    QTest::newRow("UTF-8") << QByteArray("\xd0\xa3\xd1\x80\xd0\xbe\xd0\xba.qk") << false;
    // The dot ends the last hex escape. A digit or a letter from a to f in its place would be read
    // as part of the escape and change the byte.
    QTest::newRow("Windows-1251") << QByteArray("\xd3\xf0\xee\xea.qk") << false;
    QTest::newRow("Windows-1251, relative") << QByteArray("\xd3\xf0\xee\xea.qk") << true;
    QTest::newRow("Windows-1251, relative through ./sub/..") << QByteArray("./sub/../\xd3\xf0\xee\xea.qk") << true;
}

void TestUnit1::fileNamesFromTheCommandLine()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, relative);

    const QByteArray folder = QFile::encodeName(m_dir->path());
    // The folder must exist for the row whose name goes through "./sub/..".
    QVERIFY(QDir(m_dir->path()).mkdir("sub"));
    // Keeps what follows the last slash: "./sub/../x.qk" gives "x.qk". Without a slash
    // lastIndexOf() gives -1, so the name is taken from 0, which is all of it.
    const QByteArray file = folder + "/" + name.mid(name.lastIndexOf('/') + 1);
    // The file is made with the system's own call, which takes the bytes as they are; a QFile
    // takes a QString, and bytes that are no valid UTF-8 may not survive that conversion.
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    // A name that is no UTF-8 cannot be removed through QDir where the locale is C: the test
    // removes it itself, so that the temporary folder goes with it.
    const auto removeFile = qScopeGuard([&file] { ::unlink(file.constData()); });
    QCOMPARE(::write(fd, kLesson.constData(), static_cast<std::size_t>(kLesson.size())), kLesson.size());
    ::close(fd);
    if (relative)
        QVERIFY(QDir::setCurrent(m_dir->path()));

    auto window = std::make_unique<TForm1>(m_clock);
    window->openFileNameAtStartUp(quenlark::test::Std(relative ? name : file));
    window->show();
    QTRY_COMPARE(window->lessonState().QuestionCount, 3);
    // The caption names the file by its full path, as the file system spells it.
    QCOMPARE(window->windowTitle(), kTitle + " | " + QFile::decodeName(file));
    QCOMPARE(Commands(*window), QString("11100 00000"));
}

void TestUnit1::lessonTextIsPlain()
{
    WriteSettingsFile(*m_dir, "false\r\n200\r\n");
    const auto window = ShowWindow();
    // Tags and an ampersand, which Qt would take for rich text and for a shortcut mark if the text
    // were not shown as it is.
    OpenLesson(*window, WriteLesson("markup.qk", "<b>bold & <img src=x>\r\n@a &b\r\n<i>c\r\n#\r\n#\r\n#\r\n"));
    Trigger(*window, "N6");
    QCOMPARE(Question(*window), QString("<b>bold & <img src=x>\n"));
    QStringList labels;
    for (int slot = 1; slot <= 2; ++slot) {
        QLabel *label = Label(*window, QStringLiteral("Label%1").arg(10 + slot));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        labels << label->text();
    }
    // The answers may stand in either slot, so they are sorted before the comparison; "<" comes
    // before "a".
    labels.sort();
    QCOMPARE(labels, (QStringList {"<i>c", "a &b"}));
    // The button's accessible name gives the answer with a single "&", exactly as in the file.
    QCOMPARE(Button(*window, window->lessonState().CorrectSlot)->accessibleName(), QString("a &b"));
}

void TestUnit1::cutAnswersShowWholeInTheirTooltips_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("cut");

    QTest::newRow("short") << QByteArray("a short answer") << QString("a short answer") << false;
    // The phrase has 30 characters; seven of them make 210, cut to 190.
    const QByteArray latin = QByteArray("an answer longer than its row ").repeated(7).left(190);
    QTest::newRow("190 Latin characters") << latin << QString::fromLatin1(latin) << true;
    // "жаба" in Windows-1251, the encoding of a lesson file without a byte order mark.
    const QByteArray cyrillic = (QByteArray("\xE6\xE0\xE1\xE0 ").repeated(38).chopped(1) + "!");
    QTest::newRow("190 Cyrillic characters")
        << cyrillic << (QString::fromUtf8("жаба ").repeated(38).chopped(1) + "!") << true;
}

void TestUnit1::cutAnswersShowWholeInTheirTooltips()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, shown);
    QFETCH(bool, cut);
    // Checks the test's own data: the long rows must really have 190 characters once decoded. The
    // short row has fewer and is left out.
    if (cut)
        QCOMPARE(shown.size(), 190);

    WriteSettingsFile(*m_dir, "false\r\n200\r\n");
    const auto window = ShowWindow();
    OpenLesson(*window, WriteLesson("long.qk", "Q\r\n@" + answer + "\r\nW\r\n#\r\n#\r\n#\r\n"));
    Trigger(*window, "N6");
    const int slot = window->lessonState().CorrectSlot;
    auto *label = qobject_cast<TAutoLabel *>(Label(*window, QStringLiteral("Label%1").arg(10 + slot)));
    QVERIFY(label);
    QPushButton *button = Button(*window, slot);

    // The line stays one line as wide as its text, cut at the panel's edge.
    QCOMPARE(label->text(), shown);
    // The label is as wide as the full text needs, so the text is neither wrapped nor shortened
    // with dots.
    QCOMPARE(label->width(), label->fontMetrics().horizontalAdvance(shown));
    // The right edge of the label lies beyond its parent only for the long answers. This ties the
    // tooltip to what can be seen, not to a number of characters.
    QCOMPARE(label->x() + label->width() > label->parentWidget()->width(), cut);
    QCOMPARE(label->toolTip(), cut ? shown : QString());
    QCOMPARE(button->toolTip(), cut ? shown : QString());
    // The accessible name holds the whole answer in every row, while the tooltip is there only for
    // a cut one.
    QCOMPARE(button->accessibleName(), shown);

    // The short answer beside it fits and has no tooltip.
    const int wrong = slot == 1 ? 2 : 1;
    QCOMPARE(Label(*window, QStringLiteral("Label%1").arg(10 + wrong))->toolTip(), QString());
    QCOMPARE(Button(*window, wrong)->toolTip(), QString());
}

// Leaves the program in the middle of a lesson. No ModalAnswer is set up, so the command has to
// close the window without asking, and the settings file must come out as it went in.
void TestUnit1::exitCommand()
{
    WriteSettingsFile(*m_dir, "true\r\n5\r\n");
    const auto window = ShowWindow();
    OpenLesson(*window, WriteLesson("three.qk", kLesson));
    Trigger(*window, "N6");
    Trigger(*window, "N3");
    QVERIFY(!window->isVisible());
    QCOMPARE(ReadSettingsFile(*m_dir), QByteArray("true\r\n5\r\n"));
}

// Makes the main function with a QApplication and runs the slots. The include after it is needed
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestUnit1)
#include "tst_unit1.moc"
