// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ModalDialogs.h"
#include "support/SettableClock.h"
#include "support/TestText.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

using namespace quenlark;
using quenlark::test::ModalAnswer;
using quenlark::test::UseConfigFolder;
using quenlark::test::WriteSettingsFile;

namespace {

/// Two questions in file order; the right answers are "R0" and "R1".
const QByteArray kLesson = "Q0\r\n@R0\r\nW0\r\n#\r\n#\r\n#\r\n"
                           "Q1\r\nW1\r\n@R1\r\nV1\r\n#\r\n#\r\n";

} // namespace

// Drives the trainer's main window through its menu actions and answer buttons, and checks the
// dialogs that come up and the lesson state they leave behind. Each test writes a settings file,
// builds a window on the two-question lesson, and sets up a ModalAnswer before the click or
// trigger that opens the dialog. That order matters, because the modal dialog holds the triggering
// call until it is closed. The callbacks run inside that call, note or change what the dialog
// shows and end it; the comparisons follow once control is back.
class TestDialogsFromMainWindow final : public QObject
{
    Q_OBJECT

    /// The windows' clock: no test reads the real date or time zone.
    quenlark::test::SettableClock m_clock;

private slots:
    void init();
    void menuCommandsOpenTheirDialogs_data();
    void menuCommandsOpenTheirDialogs();
    void parametersAreReadAgain();
    void parametersMendAnUnreadableFile_data();
    void parametersMendAnUnreadableFile();
    void previousAnswerShowsTheLastRightOne();
    void lessonEndsInTheResult();

private:
    std::unique_ptr<TForm1> WindowWithLesson();
    QPushButton *AnswerButton(TForm1 &window, int slot);

    // Held by pointer so that init() can swap in a new folder; the old one is removed from disk
    // along with its object.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Qt Test calls this before each test function and each data row, so a settings file damaged in
// one row is gone in the next.
void TestDialogsFromMainWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    UseConfigFolder(*m_dir);
}

// Returns null when a step fails, since QVERIFY expands to a plain return and cannot stand in a
// function with a result; callers check the pointer instead.
std::unique_ptr<TForm1> TestDialogsFromMainWindow::WindowWithLesson()
{
    QFile lesson(m_dir->filePath("two.qk"));
    if (!lesson.open(QIODevice::WriteOnly) || lesson.write(kLesson) != kLesson.size())
        return nullptr;
    // Closing flushes the buffered bytes, so the window finds the whole lesson on disk.
    lesson.close();

    auto window = std::make_unique<TForm1>(m_clock);
    window->openAtStartUp(lesson.fileName());
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    // Keeps the event loop running until both questions are counted; a timeout gives null rather
    // than a window without its lesson.
    if (!QTest::qWaitFor([&] { return window->lessonState().QuestionCount == 2; }))
        return nullptr;
    return window;
}

// Slots count from 1, as CorrectSlot does: slot 2 finds "Button2". A name that does not exist
// gives null.
QPushButton *TestDialogsFromMainWindow::AnswerButton(TForm1 &window, int slot)
{
    return window.findChild<QPushButton *>(QStringLiteral("Button%1").arg(slot));
}

void TestDialogsFromMainWindow::menuCommandsOpenTheirDialogs_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("dialog");
    // True starts the lesson through "N6" before the command is tried.
    QTest::addColumn<bool>("duringLesson");

    QTest::newRow("Параметры") << "N5"
                               << "Form2" << false;
    QTest::newRow("Предыдущий ответ") << "N9"
                                      << "Form4" << true;
    QTest::newRow("Формат файла с уроком") << "N11"
                                           << "Form5" << true;
    QTest::newRow("О программе") << "N12"
                                 << "Form6" << true;
}

void TestDialogsFromMainWindow::menuCommandsOpenTheirDialogs()
{
    QFETCH(QString, command);
    QFETCH(QString, dialog);
    QFETCH(bool, duringLesson);

    WriteSettingsFile(*m_dir, "false\r\n200\r\n");
    const auto window = WindowWithLesson();
    QVERIFY(window);
    if (duringLesson)
        window->findChild<QAction *>("N6")->trigger();
    const QString question = window->findChild<QWidget *>("KLabel21")->property("text").toString();
    // A copy, so that whatever the dialog does to the window's state cannot alter the values
    // compared below.
    const TLessonState before = window->lessonState();

    QString opened;
    QWidget *owner = nullptr;
    // The dialog may be gone once trigger() returns, so its name and parent are taken in the
    // callback; afterwards the parent is only compared as a pointer.
    ModalAnswer answer([&](QWidget *modal) {
        opened = modal->objectName();
        owner = modal->parentWidget();
        modal->close();
    });
    auto *action = window->findChild<QAction *>(command);
    QVERIFY(action);
    // A disabled action ignores trigger(); checking here tells that case from a dialog that failed
    // to open.
    QVERIFY(action->isEnabled());
    action->trigger();

    QCOMPARE(answer.answered(), 1);
    QCOMPARE(opened, dialog);
    QCOMPARE(owner, window.get());
    // Closing the dialog leaves the lesson where it was.
    QCOMPARE(window->findChild<QWidget *>("KLabel21")->property("text").toString(), question);
    QCOMPARE(window->lessonState().CurrentIndex, before.CurrentIndex);
    QCOMPARE(window->lessonState().AttemptCount, before.AttemptCount);
}

void TestDialogsFromMainWindow::parametersAreReadAgain()
{
    WriteSettingsFile(*m_dir, "false\r\n200\r\n");
    const auto window = WindowWithLesson();
    QVERIFY(window);
    // The dialog is left through Button1, the button that saves: 12 takes the place of the 200 in
    // the file, and the tick turns "false" into random order.
    ModalAnswer answer([](QWidget *modal) {
        modal->findChild<QCheckBox *>("CheckBox1")->setChecked(true);
        modal->findChild<QSpinBox *>("SpinEdit1")->setValue(12);
        QTest::mouseClick(modal->findChild<QPushButton *>("Button1"), Qt::LeftButton);
    });
    window->findChild<QAction *>("N5")->trigger();

    QCOMPARE(answer.answered(), 1);
    // The count is taken as it stands, although the loaded lesson has only two questions.
    QCOMPARE(window->lessonState().RemainingCount, 12);
    QCOMPARE(window->lessonState().OrderMode, TOrderMode::Random);
    // The score panel keeps the number it showed.
    QCOMPARE(window->findChild<QLabel *>("Label10")->text(), QString("0"));
}

void TestDialogsFromMainWindow::parametersMendAnUnreadableFile_data()
{
    // "<deleted>" and "<pipe>" are markers for what to do to the file; other values are its new
    // contents.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QByteArray>("written");

    // What happens to the settings file while the trainer runs, the error box, and what the
    // dialog offers: what the read reached, the defaults ("true", 200) for the rest.
    QTest::newRow("damaged count") << "false\r\nabc\r\n"
                                   << "'abc' is not a valid integer value." << false << QByteArray("false\r\n200\r\n");
    // A missing first line still reads as "not true", so the box is unticked; only the count falls
    // back to its default.
    QTest::newRow("empty") << ""
                           << "'' is not a valid integer value." << false << QByteArray("false\r\n200\r\n");
    // Nothing could be read here, so both defaults show: ticked, and 200.
    QTest::newRow("deleted") << "<deleted>"
                             << "File not found." << true << QByteArray("true\r\n200\r\n");
    QTest::newRow("a pipe") << "<pipe>"
                            << "File access denied." << true << QByteArray("true\r\n200\r\n");
}

void TestDialogsFromMainWindow::parametersMendAnUnreadableFile()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);
    QFETCH(bool, checked);
    QFETCH(QByteArray, written);

    // 35 differs from the default, so a 200 seen later cannot be left over from the read of this
    // good file.
    WriteSettingsFile(*m_dir, "false\r\n35\r\n");
    const auto window = WindowWithLesson();
    QVERIFY(window);
    const QString path = quenlark::test::SettingsFilePath(*m_dir);
    // A pipe needs the old file gone too, as mkfifo fails on a name that exists.
    if (damage == "<deleted>" || damage == "<pipe>")
        QVERIFY(QFile::remove(path));
    if (damage == "<pipe>")
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (damage != "<deleted>")
        WriteSettingsFile(*m_dir, damage.toUtf8());

    // Every error box is counted and closed, so a second one cannot hold the test up.
    QStringList boxes;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
        // The cast gives null for the settings dialog and when no modal window is up, so the timer
        // closes message boxes only.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box != nullptr && box->isVisible()) {
            boxes << box->text();
            box->close();
        }
    });
    closer.start(10);
    // Starting values that the row does not expect, so a callback that never ran fails the
    // comparisons.
    bool shownChecked = !checked;
    int shownCount = -1;
    // The filter keeps this answer for Form2; the error box that comes up during the same
    // trigger() is left to the timer.
    ModalAnswer answer(
        [&](QWidget *modal) {
            shownChecked = modal->findChild<QCheckBox *>("CheckBox1")->isChecked();
            shownCount = modal->findChild<QSpinBox *>("SpinEdit1")->value();
            QTest::mouseClick(modal->findChild<QPushButton *>("Button1"), Qt::LeftButton);
        },
        [](QWidget *modal) { return modal->objectName() == "Form2"; });
    window->findChild<QAction *>("N5")->trigger();
    closer.stop();

    QCOMPARE(boxes, QStringList {message});
    QCOMPARE(answer.answered(), 1);
    QCOMPARE(shownChecked, checked);
    QCOMPARE(shownCount, 200);
    // "Ок" wrote a good file, and the read after the dialog took it.
    QCOMPARE(quenlark::test::ReadSettingsFile(*m_dir), written);
    QCOMPARE(window->lessonState().RemainingCount, 200);
    QCOMPARE(window->lessonState().OrderMode, checked ? TOrderMode::Random : TOrderMode::File);
}

void TestDialogsFromMainWindow::previousAnswerShowsTheLastRightOne()
{
    WriteSettingsFile(*m_dir, "false\r\n200\r\n");
    const auto window = WindowWithLesson();
    QVERIFY(window);
    window->findChild<QAction *>("N6")->trigger();
    // The window is asked for the slot because the answers' places are not fixed: "R0" may stand
    // in slot 1 or 2.
    QTest::mouseClick(AnswerButton(*window, window->lessonState().CorrectSlot), Qt::LeftButton);

    QStringList texts;
    int underlined = 0;
    ModalAnswer answer([&](QWidget *modal) {
        texts << modal->findChild<QWidget *>("KLabel21")->property("text").toString();
        for (int slot = 1; slot <= 5; ++slot) {
            auto *label = modal->findChild<QLabel *>(QStringLiteral("Label%1").arg(slot));
            texts << (label ? label->text() : QStringLiteral("<none>"));
            if (label && label->font().underline())
                underlined = slot;
        }
        modal->close();
    });
    window->findChild<QAction *>("N9")->trigger();

    QCOMPARE(answer.answered(), 1);
    // Q0's answers in the order of their last showing, blank slots at the end.
    QCOMPARE(texts.at(0), QString("Q0"));
    QCOMPARE(texts.mid(3), QStringList({"  ", "  ", "  "}));
    // Checked before it serves as an index: 0, meaning no underlined label, would pick the
    // question.
    QVERIFY(underlined == 1 || underlined == 2);
    QCOMPARE(texts.at(underlined), QString("R0"));
}

void TestDialogsFromMainWindow::lessonEndsInTheResult()
{
    WriteSettingsFile(*m_dir, "false\r\n200\r\n");
    const auto window = WindowWithLesson();
    QVERIFY(window);
    window->findChild<QAction *>("N6")->trigger();

    QStringList counts;
    // Set up before the clicks, because the result dialog opens during the last of them.
    ModalAnswer answer([&](QWidget *modal) {
        for (const char *name : {"Label5", "Label6", "Label7"}) {
            auto *label = modal->findChild<QLabel *>(QLatin1String(name));
            counts << (label ? label->text() : QStringLiteral("<none>"));
        }
        modal->close();
    });
    // One wrong click on each question, then the right one.
    for (int question = 0; question < 2; ++question) {
        const int right = window->lessonState().CorrectSlot;
        // With the right answer in slot 1 the wrong click goes to 2, otherwise to 1. Both slots
        // hold text, as each question has at least two answers and blanks come last.
        QTest::mouseClick(AnswerButton(*window, right == 1 ? 2 : 1), Qt::LeftButton);
        QTest::mouseClick(AnswerButton(*window, right), Qt::LeftButton);
    }
    QCOMPARE(window->lessonState().RightCount, 0); // the lesson has ended

    QCOMPARE(answer.answered(), 1);
    // One wrong and one right click on each of two questions: 2 wrong, 2 right, 4 in all.
    QCOMPARE(counts, QStringList({"2", "2", "4"}));
}

QTEST_MAIN(TestDialogsFromMainWindow)
#include "tst_dialogsfrommainwindow.moc"
