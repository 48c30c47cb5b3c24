// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ModalDialogs.h"
#include "support/OutsideChanges.h"
#include "support/SettableClock.h"
#include "support/TestText.h"
#include "ui/CaptionLabel.h"
#include "ui/LessonEditor.h"
#include "ui/Unit1.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace quenlark;
using quenlark::test::Child;
using quenlark::test::ModalAnswer;
using quenlark::test::UseConfigFolder;
using quenlark::test::WriteSettingsFile;

namespace {

// Drives the lesson editor and the trainer window through key presses, clicks and modal boxes,
// then compares the files, models and labels they leave with expected values. Each test starts
// with a new temporary folder and settings file, shows the trainer, and opens the editor from the
// trainer's own command. A modal window blocks the step that opens it, so its answer has to be set
// up before that step. Expected lessons are spelled out as bytes: a question line, then five
// answer lines, with "@" before a marked answer and "#" for an empty one.
QByteArray Windows1251(const QString &text)
{
    const std::optional<std::string> bytes = Utf8ToWindows1251(text.toStdString());
    // Text with a character outside Windows-1251 yields a marker instead of dereferencing an empty
    // optional, so the comparison that uses it fails and shows why.
    return bytes ? QByteArray::fromStdString(*bytes) : QByteArray("<not in Windows-1251>");
}

/// A lesson of one question, "Q".
const QByteArray kOneQuestion = "Q\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n";

// A file that cannot be opened reads as "<missing>", which keeps it apart from an empty file.
// Tests use that text as an expected value too, for instance where a cancelled save must leave no
// file.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

/// Types text into a widget key by key, as a keyboard of any layout would.
void Type(QWidget *widget, const QString &text)
{
    // Goes through UTF-16 units, so a character outside the basic plane would arrive as two
    // separate key events. The texts typed here stay inside it.
    for (const QChar c : text) {
        if (c == u'\n') {
            // A line break goes in as the Return key, because that is what starts a new line in
            // the question field.
            QTest::keyClick(widget, Qt::Key_Return);
            continue;
        }
        // The character travels as the event's text with an unknown key code, so Cyrillic letters
        // and umlauts need no key mapping.
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

/// Brings a window back to the front once a modal window over it has gone, as a window manager
/// does.
bool Activate(QWidget *window)
{
    // Shortcuts work in the active window, so a Ctrl+S sent before activation has come through
    // could go nowhere. The result is false when the wait times out.
    window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

/// The row of the editor's question list that shows a question.
QModelIndex Row(QWidget *editor, int row)
{
    // A missing list or model gives an invalid index, whose data reads as an empty string, so a
    // comparison fails instead of crashing.
    auto *list = Child<QListView>(editor, "QuestionList");
    return list != nullptr && list->model() != nullptr ? list->model()->index(row, 0) : QModelIndex();
}

/// Types text at the start of a line edit.
void TypeAtFront(QLineEdit *edit, const QString &text)
{
    // Moves the cursor without selecting; with a selection the first typed character would replace
    // the text.
    edit->home(false);
    Type(edit, text);
}

/// Answers the next message box called name with the button whose text is button.
void AnswerBox(const QString &name, const QString &button, QString *text = nullptr)
{
    // Call it before the step that opens the box. The handler runs later and holds text as a bare
    // pointer, so the string must still exist when the box appears. A QVERIFY or QFAIL inside it
    // records the failure but returns from the handler alone, and the test function goes on.
    quenlark::test::AnswerModal(name, [button, text](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        // Read before the click, because the click closes the box.
        if (text != nullptr)
            *text = box->text();
        for (QAbstractButton *candidate : box->buttons()) {
            // The mnemonic "&" is dropped from the button's text, so "&OK" matches "OK".
            if (candidate->text().remove(u'&') == button) {
                candidate->click();
                return;
            }
        }
        QFAIL(qPrintable("no button " + button));
    });
}

/// Closes every modal window that opens while it lives, as Esc would, and keeps their names: a
/// step that should ask nothing then goes on, and the names show what it asked.
class ModalWatch final
{
public:
    // Polls every 10 ms. A modal window runs an event loop of its own, in which this timer still
    // fires, so the window is closed from inside the very call that opened it.
    ModalWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                // The name is taken first, since a window may be deleted when it closes.
                m_opened << modal->objectName();
                modal->close();
            }
        });
        m_timer.start(10);
    }

    // The reference is to a member, so it is good for as long as the watch itself. An empty list
    // means that no tick found a modal window open.
    const QStringList &opened() const { return m_opened; }

private:
    // The connection ends with its sender. As the timer is a member, the lambda that captured this
    // cannot be called after the watch is gone.
    QTimer m_timer;
    // One entry for each tick that found a modal window, so a window that stayed open after
    // close() would be listed again.
    QStringList m_opened;
};

/// What a message box showed, and which of its buttons answered it.
struct TBoxSeen
{
    // Stays empty, like the other fields, when the window seen was not a message box, so the
    // test's comparison fails.
    QString Text;
    // Sorted by text, not in the order on screen; an expected list has to be sorted as well.
    QStringList Buttons;
    // Empty when the box has no default button; the same goes for Escape below.
    QString Default;
    QString Escape;
};

/// The text, buttons, default and escape button of a message box.
TBoxSeen SeeBox(QWidget *modal)
{
    // Copies everything out as plain strings, so the result can be checked after the box has
    // closed and its button pointers mean nothing.
    TBoxSeen seen;
    auto *box = qobject_cast<QMessageBox *>(modal);
    if (box == nullptr)
        return seen;
    seen.Text = box->text();
    for (QAbstractButton *button : box->buttons())
        seen.Buttons << button->text();
    // The platform's style decides the order of buttons in a box; sorting makes the comparison
    // independent of it.
    seen.Buttons.sort();
    seen.Default = box->defaultButton() != nullptr ? box->defaultButton()->text() : QString();
    seen.Escape = box->escapeButton() != nullptr ? box->escapeButton()->text() : QString();
    return seen;
}

} // namespace

// Qt Test calls the private slots in their declared order, with init() before and cleanup() after
// every test function and every data row. A slot ending in _data supplies the rows that the slot
// of the same name fetches. The helpers below the slots are private but not slots, so they are not
// run as tests.
class TestLessonEditor final : public QObject
{
    Q_OBJECT

    /// The windows' clock: no test reads the real date or time zone.
    quenlark::test::SettableClock m_clock;

private slots:
    void init();
    void cleanup();
    void writeALessonAndRunIt();
    void keyboardEdits_data();
    void keyboardEdits();
    void namesShortcutsAndTabOrder();
    void brokenLessonShowsItsProblems();
    void closingAsksAboutChanges();
    void bankNamesWhatChanged();
    void charactersOutsideWindows1251_data();
    void charactersOutsideWindows1251();
    void notWhileALessonRuns();
    void problemsInTeachersWords_data();
    void problemsInTeachersWords();
    void counters_data();
    void counters();
    void savingNamesProblemsFirst();
    void tryRunsEveryQuestionInFileOrder();
    void steadyToolbarOverTheTrainer();
    void pastedRowsBecomeQuestions();
    void changedFileAsksBeforeSaving_data();
    void changedFileAsksBeforeSaving();
    void reloadAsksBeforeDroppingEdits();
    void saveAsOntoTheOpenFileAsks();
    void unchangedFileSavesWithoutAsking();

private:
    /// Opens a one-question lesson "one.qk" in a new editor and types "!" after its question.
    TLessonEditor *OpenAndEdit(TForm1 &trainer, QString &path);
    // The caller owns the window. The editor is looked up as a child of it, so an editor pointer
    // must not be used once the trainer is destroyed.
    std::unique_ptr<TForm1> ShowTrainer();
    TLessonEditor *OpenEditor(TForm1 &trainer);
    QString WriteLesson(const QString &name, const QByteArray &bytes);

    // Made anew by init() and dropped by cleanup(), so file names such as "one.qk" can be reused
    // from test to test without meeting an older file or backup.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The settings must be written before a test shows the trainer. A test that needs others
// overwrites them first, as tryRunsEveryQuestionInFileOrder() does.
void TestLessonEditor::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    UseConfigFolder(*m_dir);
    // File order, every question once.
    WriteSettingsFile(*m_dir, "false\r\n200\r\n");
}

// Deletes the folder with all the lessons and backups in it, and runs after a failed test too. The
// test's own windows are gone by then, since they are locals of the test function.
void TestLessonEditor::cleanup()
{
    m_dir.reset();
}

std::unique_ptr<TForm1> TestLessonEditor::ShowTrainer()
{
    // The clock belongs to the test object, so it outlives the window built on it.
    auto window = std::make_unique<TForm1>(m_clock);
    window->show();
    // Active before the editor opens, which then takes over.
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("the main window did not become active");
    // A window that did not become active gives a warning, not a failure: the check macros leave
    // with a plain return and do not suit a function that returns a value.
    return window;
}

// Opens the editor the way a user does, through the trainer's command, and gives nullptr when the
// command is missing or disabled, or when no editor window shows up. Callers check the pointer,
// because this function does not fail the test itself.
TLessonEditor *TestLessonEditor::OpenEditor(TForm1 &trainer)
{
    auto *command = trainer.findChild<QAction *>(QStringLiteral("actionEditor"));
    if (command == nullptr || !command->isEnabled())
        return nullptr;
    // Any box the editor shows while opening blocks this call, so its answer has to be set up
    // earlier, as brokenLessonShowsItsProblems() does.
    command->trigger();
    auto *editor = trainer.findChild<TLessonEditor *>(QStringLiteral("LessonEditor"));
    if (editor == nullptr || !QTest::qWaitForWindowExposed(editor))
        return nullptr;
    // As a window manager would: the new window is the active one.
    if (!Activate(editor))
        qWarning("the editor did not become active");
    return editor;
}

// Returns the full path, ready for openFile(), openAtStartUp() or ReadAll(). The bytes are passed
// on as given, so a test controls line ends and encoding itself.
QString TestLessonEditor::WriteLesson(const QString &name, const QByteArray &bytes)
{
    quenlark::test::WriteFile(*m_dir, name, bytes);
    return m_dir->filePath(name);
}

// A teacher writes a two-question lesson from nothing through the form, saves it, and tries it
// in the trainer, where it runs to its result.
void TestLessonEditor::writeALessonAndRunIt()
{
    const auto trainer = ShowTrainer();
    TLessonEditor *editor = OpenEditor(*trainer);
    QVERIFY(editor);
    // A new lesson has no path until its first save, which is why Ctrl+S below brings up the file
    // dialog.
    QVERIFY(editor->filePath().isEmpty());
    auto *question = Child<QPlainTextEdit>(editor, "QuestionEdit");
    auto *problems = Child<QListView>(editor, "ProblemList");

    question->setFocus();
    // The line break counts as one character in the field and becomes a slash in the file.
    Type(question, QString::fromUtf8("Столица Франции?\nВыберите город"));
    Type(Child<QLineEdit>(editor, "AnswerEdit1"), QString::fromUtf8("Лион"));
    Type(Child<QLineEdit>(editor, "AnswerEdit2"), QString::fromUtf8("Париж"));
    // No answer is marked yet, but a new question is judged only once it is left.
    QCOMPARE(problems->model()->rowCount(), 0);
    // Alt+2 is sent to the answer field, so it also shows that the shortcut works while an answer
    // is being typed.
    QTest::keyClick(Child<QLineEdit>(editor, "AnswerEdit2"), Qt::Key_2, Qt::AltModifier);
    QVERIFY(Child<QRadioButton>(editor, "RightAnswer2")->isChecked());
    QCOMPARE(problems->model()->rowCount(), 0);
    // The first line has 16 characters, the break is 1 and the second line has 14, which makes 31.
    // In Windows-1251 each takes one byte of the 200, so 169 are left.
    QCOMPARE(Child<QLabel>(editor, "QuestionLength")->text(), QString::fromUtf8("31 зн., ещё 169"));

    // Ctrl+Enter adds a question and moves the form to it. The same widgets then edit question 2,
    // so the pointers taken above stay in use.
    QTest::keyClick(Child<QLineEdit>(editor, "AnswerEdit2"), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(editor->document().Count(), std::size_t(2));
    Type(question, QStringLiteral("2 + 2 = ?"));
    Type(Child<QLineEdit>(editor, "AnswerEdit1"), QStringLiteral("4"));
    Type(Child<QLineEdit>(editor, "AnswerEdit2"), QStringLiteral("5"));
    Type(Child<QLineEdit>(editor, "AnswerEdit3"), QStringLiteral("22"));
    QTest::mouseClick(Child<QRadioButton>(editor, "RightAnswer1"), Qt::LeftButton);
    // The list puts the question's number before its text, hence "2. " ahead of "2 + 2 = ?".
    QCOMPARE(Row(editor, 1).data().toString(), QStringLiteral("2. 2 + 2 = ?"));

    const QString path = m_dir->filePath(QStringLiteral("capitals.qk"));
    // Has to exist before Ctrl+S is sent, because the key click does not return until the dialog
    // is closed.
    ModalAnswer saveAs(
        [&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->objectName(), QString("SaveLessonDialog"));
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            // Given without an extension on purpose: the path compared below ends in ".qk", so the
            // save has to add it.
            name->setText(m_dir->filePath(QStringLiteral("capitals")));
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        },
        "QFileDialog");
    QTest::keyClick(question, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(saveAs.answered(), 1);
    QCOMPARE(editor->filePath(), path);
    QVERIFY(!editor->isWindowModified());
    // Six lines a question: the text with its break as "/", then five answers. Two answers leave
    // three "#" lines, three answers leave two.
    const QByteArray written =
        Windows1251(QString::fromUtf8("Столица Франции?/Выберите город\r\nЛион\r\n@Париж\r\n#\r\n#\r\n#\r\n"
                                      "2 + 2 = ?\r\n@4\r\n5\r\n22\r\n#\r\n#\r\n"));
    QCOMPARE(ReadAll(path), written);
    QVERIFY(CheckLesson(written.toStdString()).Problems.empty());

    // Tried in the trainer: saved again (nothing to ask) and run there.
    QVERIFY(Activate(editor));
    QTest::keyClick(question, Qt::Key_F5);
    QVERIFY(trainer->lessonRunning());
    // F5 saved the lesson again without changing it. The backup is the evidence: the first save
    // had no earlier file to keep, so a "~" file with these bytes comes from the second one.
    QCOMPARE(ReadAll(path), written);
    QCOMPARE(ReadAll(path + u'~'), written);
    const QStringList rightAnswers {QString::fromUtf8("Париж"), QStringLiteral("4")};
    QCOMPARE(trainer->findChild<TCaptionLabel *>(QStringLiteral("KLabel21"))->text(),
             QString::fromUtf8("Столица Франции?\nВыберите город\n"));
    QStringList counts;
    // Set up before the answering loop, since the result window opens inside the last button
    // click. The labels are read before close(), while the window still exists.
    ModalAnswer result([&](QWidget *modal) {
        QCOMPARE(modal->objectName(), QString("Form3"));
        for (const char *name : {"Label5", "Label6", "Label7"})
            counts << modal->findChild<QLabel *>(QLatin1String(name))->text();
        modal->close();
    });
    // The settings from init() ask the questions in file order, so the right answers can be listed
    // in that order.
    for (const QString &answer : rightAnswers) {
        // Read afresh for each question, as the slot holding the right answer is the trainer's
        // choice and need not be the one in the file.
        const int slot = trainer->lessonState().CorrectSlot;
        // Slot 1 shows its answer in Label11 and slot 5 in Label15, hence 10 + slot; the matching
        // button is Button1 to Button5.
        QCOMPARE(trainer->findChild<QLabel *>(QStringLiteral("Label%1").arg(10 + slot))->text(), answer);
        QTest::mouseClick(trainer->findChild<QPushButton *>(QStringLiteral("Button%1").arg(slot)), Qt::LeftButton);
    }
    QCOMPARE(result.answered(), 1);
    QCOMPARE(counts, (QStringList {"2", "0", "2"}));
    QVERIFY(!trainer->lessonRunning());
}

// Each key step is a short command. "type Q xyz" types into the question and "type A3 e" into
// answer 3; "front A2 @" types at the start of a field; "mark 3" presses Alt+3; the single words
// press the shortcut they name. The last column is the whole lesson expected after the steps.
void TestLessonEditor::keyboardEdits_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QByteArray>("lesson");

    // In question A the first answer is marked, in B the second. The two differ in every used
    // line, so a wrong order or a lost mark shows in the bytes.
    const QByteArray two = "A\r\n@a\r\nb\r\n#\r\n#\r\n#\r\nB\r\nc\r\n@d\r\n#\r\n#\r\n#\r\n";
    // Three keystrokes, one undo: typing in one field forms a single undo step.
    QTest::newRow("typing in one field undoes at once") << two << QStringList {"type Q xyz", "undo"} << two;
    // Moving to another field starts a new undo step, so the undo takes back "e" in answer 3 and
    // leaves "xyz" in the question.
    QTest::newRow("one field undone, the other stays")
        << two << QStringList {"type Q xyz", "type A3 e", "undo"}
        << QByteArray("Axyz\r\n@a\r\nb\r\n#\r\n#\r\n#\r\nB\r\nc\r\n@d\r\n#\r\n#\r\n#\r\n");
    // Two undos empty the history and one redo brings back the older step, so "xyz" returns and
    // "e" does not.
    QTest::newRow("undo, undo, redo") << two << QStringList {"type Q xyz", "type A3 e", "undo", "undo", "redo"}
                                      << QByteArray(
                                             "Axyz\r\n@a\r\nb\r\n#\r\n#\r\n#\r\nB\r\nc\r\n@d\r\n#\r\n#\r\n#\r\n");
    QTest::newRow("a new line in the question is a slash")
        << two << QStringList {"type Q \nnext"}
        << QByteArray("A/next\r\n@a\r\nb\r\n#\r\n#\r\n#\r\nB\r\nc\r\n@d\r\n#\r\n#\r\n#\r\n");
    QTest::newRow("a typed slash stays one")
        << two << QStringList {"type Q /x"}
        << QByteArray("A/x\r\n@a\r\nb\r\n#\r\n#\r\n#\r\nB\r\nc\r\n@d\r\n#\r\n#\r\n#\r\n");
    // Marking answer 3 takes the "@" away from answer 1. The slot is still empty then, and the "x"
    // typed later lands behind the mark, giving "@x".
    QTest::newRow("Alt+3 marks, typing keeps the mark")
        << two << QStringList {"mark 3", "type A3 x"}
        << QByteArray("A\r\na\r\nb\r\n@x\r\n#\r\n#\r\nB\r\nc\r\n@d\r\n#\r\n#\r\n#\r\n");
    QTest::newRow("Alt+3 marks, undone") << two << QStringList {"mark 3", "undo"} << two;
    // Unlike Alt+2, an "@" typed by hand leaves the other mark in place, so the lesson ends up
    // with two marked answers.
    QTest::newRow("a typed @ marks") << two << QStringList {"front A2 @"}
                                     << QByteArray("A\r\n@a\r\n@b\r\n#\r\n#\r\n#\r\nB\r\nc\r\n@d\r\n#\r\n#\r\n#\r\n");
    // An answer with no text left is written as "#", so the question keeps its six lines.
    QTest::newRow("emptying an answer") << two << QStringList {"key A2 Backspace"}
                                        << QByteArray("A\r\n@a\r\n#\r\n#\r\n#\r\n#\r\nB\r\nc\r\n@d\r\n#\r\n#\r\n#\r\n");
    QTest::newRow("move down, then undo") << two << QStringList {"down", "undo"} << two;
    QTest::newRow("move down") << two << QStringList {"down"}
                               << QByteArray("B\r\nc\r\n@d\r\n#\r\n#\r\n#\r\nA\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n");
    QTest::newRow("move down, up again") << two << QStringList {"down", "up"} << two;
    QTest::newRow("delete, undo, redo") << two << QStringList {"delete", "undo", "redo"}
                                        << QByteArray("B\r\nc\r\n@d\r\n#\r\n#\r\n#\r\n");
    // The new question goes after the current one and not to the end, so N stands between A and B.
    // Its four unused answers are "#".
    QTest::newRow("add after the first") << two << QStringList {"add", "type Q N", "type A1 n", "mark 1"}
                                         << QByteArray("A\r\n@a\r\nb\r\n#\r\n#\r\n#\r\nN\r\n@n\r\n#\r\n#\r\n#\r\n#\r\n"
                                                       "B\r\nc\r\n@d\r\n#\r\n#\r\n#\r\n");
    // The mark and 198 letters make 199 bytes. Of "xyz" the "x" brings the answer to 200, and "y"
    // and "z" are refused.
    QTest::newRow("no longer than 200 bytes")
        << QByteArray("Q\r\n@") + QByteArray(198, 'a') + "\r\nb\r\n#\r\n#\r\n#\r\n"
        << QStringList {"type A1 xyz"} << QByteArray("Q\r\n@") + QByteArray(198, 'a') + "x\r\nb\r\n#\r\n#\r\n#\r\n";
}

// Edits made with the keyboard, as a teacher makes them, and the lesson they leave.
void TestLessonEditor::keyboardEdits()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, keys);
    QFETCH(QByteArray, lesson);
    const auto trainer = ShowTrainer();
    TLessonEditor *editor = OpenEditor(*trainer);
    QVERIFY(editor);
    QVERIFY(editor->openFile(WriteLesson(QStringLiteral("two.qk"), file)));
    auto *question = Child<QPlainTextEdit>(editor, "QuestionEdit");
    question->setFocus();
    // A loaded question leaves the cursor at its start, and the rows expect typed text after the
    // "A".
    question->moveCursor(QTextCursor::End);
    // Turns "Q" or "A3" into a widget. An answer field gets the focus and its cursor at the end,
    // so later shortcuts go there; the question is returned as it is, with focus and cursor left
    // where they were.
    const auto field = [&](const QString &name) -> QWidget * {
        if (name == u"Q")
            return question;
        auto *edit = editor->findChild<QLineEdit *>(QStringLiteral("AnswerEdit") + name.mid(1));
        edit->setFocus();
        edit->end(false);
        return edit;
    };
    for (const QString &step : keys) {
        const QStringList words = step.split(u' ');
        // Fetched for every step, because typing into an answer or adding a question can move the
        // focus.
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        // Takes everything from the third word on, so text holding spaces or a line break arrives
        // whole.
        if (words[0] == u"type")
            Type(field(words[1]), step.section(u' ', 2));
        else if (words[0] == u"front")
            TypeAtFront(qobject_cast<QLineEdit *>(field(words[1])), step.section(u' ', 2));
        else if (words[0] == u"key")
            QTest::keyClick(field(words[1]), Qt::Key_Backspace);
        else if (words[0] == u"mark")
            QTest::keyClick(focus, static_cast<Qt::Key>(Qt::Key_0 + words[1].toInt()), Qt::AltModifier);
        else if (words[0] == u"undo")
            QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
        else if (words[0] == u"redo")
            QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        else if (words[0] == u"down")
            QTest::keyClick(focus, Qt::Key_Down, Qt::ControlModifier);
        else if (words[0] == u"up")
            QTest::keyClick(focus, Qt::Key_Up, Qt::ControlModifier);
        else if (words[0] == u"delete")
            QTest::keyClick(focus, Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
        else if (words[0] == u"add")
            QTest::keyClick(focus, Qt::Key_Return, Qt::ControlModifier);
        else
            QFAIL(qPrintable(step));
    }
    QCOMPARE(QByteArray::fromStdString(editor->document().Bytes()), lesson);
    // Modified unless every edit was undone.
    QCOMPARE(editor->isWindowModified(), keys.constLast() != u"undo" || lesson != file);
    // What the form shows is what the model holds.
    const int current = Child<QListView>(editor, "QuestionList")->currentIndex().row();
    // Checked before the cast below, which would turn -1 into a huge index.
    QVERIFY(current >= 0);
    const TEditorQuestion &shown = editor->document().Question(static_cast<std::size_t>(current));
    // The model keeps the slash of the file format where the field shows a line break, so one side
    // is converted before comparing.
    QCOMPARE(question->toPlainText(), QString::fromStdString(shown.Text.Question).replace(u'/', u'\n'));
    for (int slot = 1; slot <= 5; ++slot) {
        // Widgets are numbered from 1 and the answers array from 0.
        const std::string &answer = shown.Text.Answers[static_cast<std::size_t>(slot - 1)];
        QCOMPARE(editor->findChild<QLineEdit *>(QStringLiteral("AnswerEdit%1").arg(slot))->text(),
                 QString::fromStdString(std::string(AnswerFieldText(answer))));
        // Every slot is checked, not just the marked one, since a lesson with two typed marks must
        // show two chosen buttons.
        QCOMPARE(editor->findChild<QRadioButton *>(QStringLiteral("RightAnswer%1").arg(slot))->isChecked(),
                 IsMarked(answer));
    }
    // The box comes up for unsaved changes alone. Without this answer close() would wait in it.
    if (editor->isWindowModified())
        AnswerBox(QStringLiteral("UnsavedChangesBox"), QString::fromUtf8("Не сохранять"));
    QVERIFY(editor->close());
}

// The names that tests and assistive technology find, the shortcuts, and the tab order.
void TestLessonEditor::namesShortcutsAndTabOrder()
{
    const auto trainer = ShowTrainer();
    TLessonEditor *editor = OpenEditor(*trainer);
    QVERIFY(editor);
    QCOMPARE(editor->objectName(), QString("LessonEditor"));

    QStringList fields {"QuestionList", "QuestionEdit", "ProblemList"};
    for (int slot = 1; slot <= 5; ++slot)
        fields << QStringLiteral("AnswerEdit%1").arg(slot) << QStringLiteral("RightAnswer%1").arg(slot);
    for (const QString &name : fields) {
        auto *widget = editor->findChild<QWidget *>(name);
        QVERIFY2(widget, qPrintable(name));
        // Accepts Russian letters, digits and spaces, at least one of them, so an empty name or a
        // leftover English one fails. The letter "ё" is listed apart because it lies outside the
        // а-я range.
        QVERIFY2(widget->accessibleName().contains(QRegularExpression(QStringLiteral("^[А-Яа-яё0-9 ]+$"))),
                 qPrintable(name));
    }

    // An empty sequence means that the exact keys are not fixed by this test, but the action must
    // still have some shortcut.
    const QList<std::pair<const char *, QKeySequence>> shortcuts {
        {"actionNewLesson", QKeySequence(QStringLiteral("Ctrl+N"))},
        {"actionOpenLesson", QKeySequence(QStringLiteral("Ctrl+O"))},
        {"actionSaveLesson", QKeySequence(QStringLiteral("Ctrl+S"))},
        {"actionSaveLessonAs", QKeySequence(QStringLiteral("Ctrl+Shift+S"))},
        {"actionUndo", QKeySequence(QStringLiteral("Ctrl+Z"))},
        {"actionRedo", QKeySequence(QStringLiteral("Ctrl+Shift+Z"))},
        {"actionMoveQuestionUp", QKeySequence(QStringLiteral("Ctrl+Up"))},
        {"actionMoveQuestionDown", QKeySequence(QStringLiteral("Ctrl+Down"))},
        {"actionRightAnswer1", QKeySequence(QStringLiteral("Alt+1"))},
        {"actionRightAnswer5", QKeySequence(QStringLiteral("Alt+5"))},
        {"actionAddQuestion", QKeySequence()},
        {"actionDeleteQuestion", QKeySequence()},
        {"actionTryLesson", QKeySequence()},
    };
    QSet<QKeySequence> taken;
    for (const auto &[name, shortcut] : shortcuts) {
        auto *action = editor->findChild<QAction *>(QLatin1String(name));
        QVERIFY2(action, name);
        QVERIFY2(!action->shortcut().isEmpty(), name);
        if (!shortcut.isEmpty())
            QCOMPARE(action->shortcut(), shortcut);
        // Two actions with the same keys would make the shortcut ambiguous, and Qt would then
        // trigger neither of them.
        QVERIFY2(!taken.contains(action->shortcut()), name);
        taken.insert(action->shortcut());
    }

    auto *question = Child<QPlainTextEdit>(editor, "QuestionEdit");
    question->setFocus();
    QStringList order;
    // Each Tab goes to the widget that has the focus at that moment. Ten presses walk through five
    // answers and five marks; the question, where the walk starts, is not in the list.
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order, (QStringList {"AnswerEdit1", "AnswerEdit2", "AnswerEdit3", "AnswerEdit4", "AnswerEdit5",
                                  "RightAnswer1", "RightAnswer2", "RightAnswer3", "RightAnswer4", "RightAnswer5"}));
    // Tab leaves the question field: it types no tab character.
    QCOMPARE(question->toPlainText(), QString());
}

// A lesson that breaks the format: the editor says what saving will change, lists the problems,
// goes to a problem's question on a click, asks before saving, and the trainer reloads the file.
void TestLessonEditor::brokenLessonShowsItsProblems()
{
    const QByteArray broken = "Q1\r\na\r\nb\r\n#\r\n#\r\n#\r\nQ2\r\n@a\r\n" + QByteArray(205, 'b') + "\r\n#\r\n#\r\n";
    const QString path = WriteLesson(QStringLiteral("broken.qk"), broken);
    const auto trainer = ShowTrainer();
    // The trainer reports the broken lesson in a box while loading it, so the answer has to be
    // ready before openAtStartUp().
    AnswerBox(QStringLiteral("InformationBox"), QStringLiteral("OK"));
    QVERIFY(trainer->findChild<QAction *>(QStringLiteral("N4")));
    trainer->openAtStartUp(path);
    // Retried until it holds, as loading need not be finished when openAtStartUp() returns.
    QTRY_COMPARE(trainer->questions().LoadedCount(), 2);

    QString changes;
    // The editor takes over the trainer's open file and shows this box while it opens, so the
    // answer comes before OpenEditor().
    AnswerBox(QStringLiteral("WriteChangesBox"), QStringLiteral("OK"), &changes);
    TLessonEditor *editor = OpenEditor(*trainer);
    QVERIFY(editor);
    QTRY_COMPARE(editor->filePath(), path);
    QVERIFY(changes.contains(QString::fromUtf8("вопрос 2, строка 9: из 205 байт останутся первые 200")));
    QVERIFY(changes.contains(QString::fromUtf8("вопрос 2, строка 7: недостающие строки (1)")));

    auto *problems = Child<QListView>(editor, "ProblemList");
    QStringList listed;
    for (int row = 0; row < problems->model()->rowCount(); ++row)
        listed << problems->model()->index(row, 0).data().toString();
    // Problems come in the order of the questions. Answer 2 is named twice for two separate
    // limits, the 200 bytes of the file and the width of the trainer's row, which is why one of
    // them outlives the save.
    QCOMPARE(listed, (QStringList {QString::fromUtf8("Вопрос 1: отметьте правильный ответ"),
                                   QString::fromUtf8("Вопрос 2: ответ 2 длиннее, чем вмещает урок, и при сохранении "
                                                     "его конец пропадёт; сократите его"),
                                   QString::fromUtf8("Вопрос 2: в файле у него не все ответы; при сохранении "
                                                     "недостающие станут пустыми"),
                                   QString::fromUtf8("Вопрос 2: ответ 2 не поместится в строку тренажёра, его конец "
                                                     "не будет виден; сократите его")}));
    auto *questions = Child<QListView>(editor, "QuestionList");
    QVERIFY(!Row(editor, 0).data(Qt::AccessibleDescriptionRole).toString().isEmpty());
    QVERIFY(!Row(editor, 1).data(Qt::AccessibleDescriptionRole).toString().isEmpty());
    // Indexes count from 0, so this shows the second question.
    editor->selectQuestion(1);
    // 205 characters against a limit of 200 leave 5 too many. Opening the file does not cut the
    // text; the save does.
    QCOMPARE(Child<QLabel>(editor, "AnswerLength2")->text(), QString::fromUtf8("205 зн., лишних 5"));

    // An item view takes mouse events on its viewport, and visualRect() is in the viewport's
    // coordinates too.
    QTest::mouseClick(problems->viewport(), Qt::LeftButton, {},
                      problems->visualRect(problems->model()->index(0, 0)).center());
    QCOMPARE(questions->currentIndex().row(), 0);
    QCOMPARE(Child<QPlainTextEdit>(editor, "QuestionEdit")->toPlainText(), QString("Q1"));

    // Saving asks, and names the problems; back to editing, the file stays as it was.
    editor->selectQuestion(1);
    QString asked;
    // Asked for with question 2 on show, so that the jump to question 1 checked below is visible.
    AnswerBox(QStringLiteral("ProblemsBox"), QString::fromUtf8("Вернуться к правке"), &asked);
    QTest::keyClick(Child<QPlainTextEdit>(editor, "QuestionEdit"), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(asked.contains(QString::fromUtf8("Вопрос 1: отметьте правильный ответ")));
    QCOMPARE(ReadAll(path), broken);
    // The first question with a problem is the one shown.
    QCOMPARE(questions->currentIndex().row(), 0);

    QVERIFY(Activate(editor));
    // Mends one problem of the four. The rest concern question 2, so the next save brings up the
    // box again.
    QTest::mouseClick(Child<QRadioButton>(editor, "RightAnswer1"), Qt::LeftButton);
    AnswerBox(QStringLiteral("ProblemsBox"), QString::fromUtf8("Сохранить с ошибками"));
    // The trainer reads the saved file again; its check finds the question without a mark fixed.
    QTest::keyClick(Child<QPlainTextEdit>(editor, "QuestionEdit"), Qt::Key_S, Qt::ControlModifier);
    // Question 1 has its mark, the 205 letters are cut to 200, and the missing fifth answer of
    // question 2 is filled in as "#".
    const QByteArray saved =
        "Q1\r\n@a\r\nb\r\n#\r\n#\r\n#\r\nQ2\r\n@a\r\n" + QByteArray(200, 'b') + "\r\n#\r\n#\r\n#\r\n";
    QCOMPARE(ReadAll(path), saved);
    // The backup holds the bytes from before the save, so the five letters cut off can still be
    // found there.
    QCOMPARE(ReadAll(path + u'~'), broken);
    // The first answer of question 1, marked now, is what the trainer's table holds.
    QCOMPARE(trainer->questions().FileOrder(0).Answers[0], std::string_view("@a"));
    // What saving mended is gone; the answer the trainer's row cannot show stays named.
    QCOMPARE(problems->model()->rowCount(), 1);
    // 200 letters are within the file's limit but still too wide for the trainer's row.
    QVERIFY(problems->model()->index(0, 0).data().toString().startsWith(
        QString::fromUtf8("Вопрос 2: ответ 2 не поместится")));
    QVERIFY(!editor->isWindowModified());
}

void TestLessonEditor::closingAsksAboutChanges()
{
    const QString path = WriteLesson(QStringLiteral("one.qk"), "Q\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n");
    const auto trainer = ShowTrainer();
    TLessonEditor *editor = OpenEditor(*trainer);
    QVERIFY(editor);
    QVERIFY(editor->openFile(path));
    // Places the cursor after the "Q", so the "!" typed next gives "Q!".
    Child<QPlainTextEdit>(editor, "QuestionEdit")->moveCursor(QTextCursor::End);
    Type(Child<QPlainTextEdit>(editor, "QuestionEdit"), QStringLiteral("!"));
    QVERIFY(editor->isWindowModified());

    QString asked;
    AnswerBox(QStringLiteral("UnsavedChangesBox"), QString::fromUtf8("Отмена"), &asked);
    // close() returning false shows that the cancelled box kept the window from closing.
    QVERIFY(!editor->close());
    QVERIFY(asked.contains(QString::fromUtf8("«one.qk»")));
    QVERIFY(editor->isVisible());

    // Nor do they go with the trainer's window.
    AnswerBox(QStringLiteral("UnsavedChangesBox"), QString::fromUtf8("Отмена"));
    // Closing the trainer asks the editor first; one cancel there keeps both windows open.
    QVERIFY(!trainer->close());
    QVERIFY(trainer->isVisible());
    QVERIFY(editor->isVisible());

    // Closing deletes the editor, after which the bare pointer would dangle. The QPointer turns
    // null instead, and the check is retried because the deletion may come later in the event
    // loop.
    const QPointer<TLessonEditor> alive = editor;
    AnswerBox(QStringLiteral("UnsavedChangesBox"), QString::fromUtf8("Сохранить"));
    QVERIFY(trainer->close());
    QTRY_VERIFY(alive.isNull());
    QCOMPARE(ReadAll(path), QByteArray("Q!\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n"));
}

// A bank opens as the lesson --convert would write of it, and the editor names what did not
// come in as it was: a skipped item, a slash that became a line break, a text cut.
void TestLessonEditor::bankNamesWhatChanged()
{
    const QString path =
        WriteLesson(QStringLiteral("bank.gift"),
                    "Speed in km/h?{=a ~b}\n\nShort{=x}\n\n" + QByteArray("\xD1\x8F").repeated(250) + "{=c ~d}\n");
    const auto trainer = ShowTrainer();
    TLessonEditor *editor = OpenEditor(*trainer);
    QVERIFY(editor);
    QString named;
    AnswerBox(QStringLiteral("ImportChangesBox"), QStringLiteral("OK"), &named);
    QVERIFY(editor->openFile(path));
    // The first two lines of the box are its introduction; the list of changes starts after them.
    QCOMPARE(
        named.split(u'\n').mid(2),
        (QStringList {QString::fromUtf8("строка 1: косая черта «/» в вопросе станет переносом строки в уроке (1)."),
                      QString::fromUtf8("строка 3: пропущено — вопрос с кратким ответом."),
                      QString::fromUtf8("строка 5: в тексте 250 байт, останутся первые 200.")}));
    QVERIFY(named.contains(QString::fromUtf8("«bank.gift»")));
    // The slash of "km/h" is the lesson format's line break, so the field shows two lines, just as
    // the first message warned.
    QCOMPARE(Child<QPlainTextEdit>(editor, "QuestionEdit")->toPlainText(), QStringLiteral("Speed in km\nh?"));
}

void TestLessonEditor::charactersOutsideWindows1251_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("file");

    // Starts with the UTF-8 byte order mark. The literal is split before "e?" because a hex escape
    // takes in every hex digit that follows, and the "e" would become part of \x9F.
    QTest::newRow("saved in UTF-8") << QString::fromUtf8("Сохранить в UTF-8")
                                    << QByteArray("\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"
                                                  "e?\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n");
    // Cancelling the encoding question must leave no file at all, even though a name was already
    // chosen.
    QTest::newRow("not saved") << QString::fromUtf8("Отмена") << QByteArray("<missing>");
}

// A new lesson is Windows-1251 until a character does not fit; then saving asks for UTF-8.
void TestLessonEditor::charactersOutsideWindows1251()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, file);
    const auto trainer = ShowTrainer();
    TLessonEditor *editor = OpenEditor(*trainer);
    QVERIFY(editor);
    // Two of these characters, "ü" and "ß", have no place in Windows-1251, which is the count in
    // the problem text below.
    Type(Child<QPlainTextEdit>(editor, "QuestionEdit"), QString::fromUtf8("Grüße?"));
    Type(Child<QLineEdit>(editor, "AnswerEdit1"), QStringLiteral("a"));
    Type(Child<QLineEdit>(editor, "AnswerEdit2"), QStringLiteral("b"));
    QTest::mouseClick(Child<QRadioButton>(editor, "RightAnswer1"), Qt::LeftButton);
    auto *problems = Child<QListView>(editor, "ProblemList");
    // Not judged while the new question is being written.
    QCOMPARE(problems->model()->rowCount(), 0);

    const QString path = m_dir->filePath(QStringLiteral("umlaut.qk"));
    ModalAnswer saveAs(
        [&](QWidget *modal) {
            auto *name = modal->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(path);
            QMetaObject::invokeMethod(modal, "accept");
        },
        "QFileDialog");
    QString asked;
    // Both answers are in place before the one key press that opens the file dialog and the
    // encoding box in turn.
    AnswerBox(QStringLiteral("EncodingBox"), button, &asked);
    QTest::keyClick(Child<QPlainTextEdit>(editor, "QuestionEdit"), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(saveAs.answered(), 1);
    QVERIFY(asked.contains(QStringLiteral("UTF-8")));
    QCOMPARE(ReadAll(path), file);
    // A cancelled save keeps the edits marked as unsaved.
    QCOMPARE(editor->isWindowModified(), file == "<missing>");
    // Once in UTF-8, the characters are no problem.
    QCOMPARE(problems->model()->rowCount(), file == "<missing>" ? 1 : 0);
    // After a cancel the lesson is still Windows-1251, and the attempt to save has had the new
    // question judged, so the characters are now listed.
    if (problems->model()->rowCount() == 1)
        QCOMPARE(problems->model()->index(0, 0).data().toString(),
                 QString::fromUtf8("Вопрос 1: знаков, которых нет в кодировке "
                                   "Windows-1251: 2; урок можно сохранить в UTF-8"));
    if (editor->isWindowModified())
        AnswerBox(QStringLiteral("UnsavedChangesBox"), QString::fromUtf8("Не сохранять"));
    QVERIFY(editor->close());
}

// While a lesson runs its file is not edited; the editor opens again once it is over.
void TestLessonEditor::notWhileALessonRuns()
{
    const QString path = WriteLesson(QStringLiteral("one.qk"), "Q\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n");
    const auto trainer = ShowTrainer();
    trainer->openAtStartUp(path);
    QTRY_COMPARE(trainer->questions().LoadedCount(), 1);
    auto *editorCommand = trainer->findChild<QAction *>(QStringLiteral("actionEditor"));
    QVERIFY(editorCommand->isEnabled());
    trainer->findChild<QAction *>(QStringLiteral("N6"))->trigger();
    QVERIFY(!editorCommand->isEnabled());
    // The box opens inside the next trigger(), which does not return until it is answered.
    AnswerBox(QStringLiteral("InformationBox"), QStringLiteral("OK"));
    trainer->findChild<QAction *>(QStringLiteral("N7"))->trigger();
    QVERIFY(editorCommand->isEnabled());
    TLessonEditor *editor = OpenEditor(*trainer);
    QVERIFY(editor);
    // The editor comes up with the file the trainer has loaded, without openFile() being called.
    QCOMPARE(editor->filePath(), path);
    QCOMPARE(editor->document().Count(), std::size_t(1));
}

void TestLessonEditor::problemsInTeachersWords_data()
{
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("mark");
    QTest::addColumn<QStringList>("problems");

    // A mark of 0 means that no button is clicked; 1 to 5 is the answer whose button is.
    const QString question = QString::fromUtf8("Столица Франции?");
    const QStringList two {QString::fromUtf8("Лион"), QString::fromUtf8("Париж")};
    QTest::newRow("a whole question") << question << two << 2 << QStringList();
    QTest::newRow("nothing marked") << question << two << 0
                                    << QStringList {QString::fromUtf8("Вопрос 1: отметьте правильный ответ")};
    QTest::newRow("one answer") << question << QStringList {QString::fromUtf8("Париж")} << 1
                                << QStringList {QString::fromUtf8("Вопрос 1: нужно хотя бы два ответа")};
    QTest::newRow("no question text") << QString() << two << 1
                                      << QStringList {QString::fromUtf8("Вопрос 1: впишите текст вопроса")};
    // The marks are typed as "@" in the answers, because clicking the buttons moves the mark and
    // cannot leave two.
    QTest::newRow("two typed marks") << question
                                     << QStringList {QString::fromUtf8("@Лион"), QString::fromUtf8("@Париж")} << 0
                                     << QStringList {QString::fromUtf8(
                                            "Вопрос 1: отмечено правильных ответов: 2, оставьте один")};
    // An answer measured in the trainer's answer font against its row.
    QTest::newRow("an answer wider than the trainer's row")
        << question << QStringList {QString::fromUtf8("Лион"), QString(190, QChar(0x416))} << 1
        << QStringList {QString::fromUtf8("Вопрос 1: ответ 2 не поместится в строку тренажёра, его конец не будет "
                                          "виден; сократите его")};
    // Together with the row above this brackets the width limit: 190 wide letters are within the
    // 200 bytes but overflow the row, while 60 narrower ones fit, so width alone makes the
    // difference.
    QTest::newRow("a long answer the row holds")
        << question << QStringList {QString::fromUtf8("Лион"), QString(60, QChar(0x438))} << 1 << QStringList();
    // A question left empty gets its three problems at once, in this fixed order.
    QTest::newRow("left untouched") << QString() << QStringList() << 0
                                    << QStringList {QString::fromUtf8("Вопрос 1: впишите текст вопроса"),
                                                    QString::fromUtf8("Вопрос 1: отметьте правильный ответ"),
                                                    QString::fromUtf8("Вопрос 1: нужно хотя бы два ответа")};
}

// A new question typed key by key is judged once the teacher leaves it, in the teacher's words.
void TestLessonEditor::problemsInTeachersWords()
{
    QFETCH(QString, question);
    QFETCH(QStringList, answers);
    QFETCH(int, mark);
    QFETCH(QStringList, problems);
    const auto trainer = ShowTrainer();
    TLessonEditor *editor = OpenEditor(*trainer);
    QVERIFY(editor);
    auto *list = Child<QListView>(editor, "ProblemList");
    Type(Child<QPlainTextEdit>(editor, "QuestionEdit"), question);
    // Answers are counted from 0 here and their fields from 1, so the first goes into AnswerEdit1.
    for (int k = 0; k < answers.size(); ++k)
        Type(Child<QLineEdit>(editor, qPrintable(QStringLiteral("AnswerEdit%1").arg(k + 1))), answers[k]);
    if (mark > 0)
        QTest::mouseClick(Child<QRadioButton>(editor, qPrintable(QStringLiteral("RightAnswer%1").arg(mark))),
                          Qt::LeftButton);
    // Nothing is listed while the question is still being written, however incomplete it is.
    QCOMPARE(list->model()->rowCount(), 0);
    QVERIFY(Row(editor, 0).data(Qt::AccessibleDescriptionRole).toString().isEmpty());

    // Left for a new question, which is not judged in its turn.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(editor->document().Count(), std::size_t(2));
    QStringList listed;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        listed << list->model()->index(row, 0).data().toString();
    QCOMPARE(listed, problems);
    // The list row has an accessible description exactly when its question has problems, so a
    // screen reader learns of them there as well.
    QCOMPARE(Row(editor, 0).data(Qt::AccessibleDescriptionRole).toString().isEmpty(), problems.isEmpty());
    // The teacher's wording must not show the file format: no "#", no "@" and no "line N" phrase.
    for (const QString &text : std::as_const(listed))
        QVERIFY2(!text.contains(u'#') && !text.contains(u'@')
                     && !text.contains(QRegularExpression(QString::fromUtf8("строк\\S* \\d"))),
                 qPrintable(text));
    // Adding the second question was an edit, so even the untouched row has changes to be asked
    // about.
    AnswerBox(QStringLiteral("UnsavedChangesBox"), QString::fromUtf8("Не сохранять"));
    QVERIFY(editor->close());
}

void TestLessonEditor::counters_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<bool>("red");
    QTest::addColumn<bool>("refused");

    // The byte order mark at the front makes this lesson UTF-8; otherwise both files hold the same
    // text.
    const QByteArray utf8 = "\xEF\xBB\xBFQ\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n";
    const QByteArray windows = "Q\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n";
    const QString cat = QString::fromUtf8("Кот");
    QTest::newRow("an empty slot") << windows << "A3" << QString() << QString::fromUtf8("0 зн., ещё 200") << false
                                   << false;
    // "Q" and three letters are 4 characters and 4 bytes, so 200 - 4 = 196 are left.
    QTest::newRow("Windows-1251: a byte a letter")
        << windows << "Q" << cat << QString::fromUtf8("4 зн., ещё 196") << false << false;
    // The same 4 characters take 1 + 3 × 2 = 7 bytes here, so 193 are left.
    QTest::newRow("UTF-8: two bytes a letter")
        << utf8 << "Q" << cat << QString::fromUtf8("4 зн., ещё 193") << false << false;
    // The answer becomes "@abc": the mark is not counted among the 3 characters but takes a byte,
    // so 200 - 4 = 196.
    QTest::newRow("the mark takes a byte") << windows << "A1"
                                           << "bc" << QString::fromUtf8("3 зн., ещё 196") << false << false;
    // "b" and 199 letters fill the 200 bytes exactly. The counter turns red, yet nothing was
    // refused.
    QTest::newRow("at the limit") << windows << "A2" << QString(199, u'x') << QString::fromUtf8("200 зн., ещё 0")
                                  << true << false;
    // "Q" leaves room for 199 of the 205 letters; the last 6 are refused.
    QTest::newRow("past the limit") << windows << "Q" << QString(205, u'x') << QString::fromUtf8("200 зн., ещё 0")
                                    << true << true;
    // "b" and 99 two-byte letters take 199 bytes. The hundredth would need two and one is left, so
    // it is refused although the counter is not red.
    QTest::newRow("a letter that no longer fits")
        << utf8 << "A2" << QString(100, QChar(0x436)) << QString::fromUtf8("100 зн., ещё 1") << false << true;
}

// The counters count characters and the room left in the file's encoding, red at the limit; a
// screen reader reads their values; what does not fit is refused with a word.
void TestLessonEditor::counters()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, counter);
    QFETCH(bool, red);
    QFETCH(bool, refused);
    const auto trainer = ShowTrainer();
    TLessonEditor *editor = OpenEditor(*trainer);
    QVERIFY(editor);
    QVERIFY(editor->openFile(WriteLesson(QStringLiteral("one.qk"), file)));
    const bool question = field == u"Q";
    const int slot = question ? 0 : field.mid(1).toInt();
    // The cast gives both branches of the conditional the common type QWidget *.
    QWidget *edit = question ? static_cast<QWidget *>(Child<QPlainTextEdit>(editor, "QuestionEdit"))
                             : Child<QLineEdit>(editor, qPrintable(QStringLiteral("AnswerEdit%1").arg(slot)));
    edit->setFocus();
    if (question)
        Child<QPlainTextEdit>(editor, "QuestionEdit")->moveCursor(QTextCursor::End);
    else
        qobject_cast<QLineEdit *>(edit)->end(false);
    Type(edit, typed);

    auto *label =
        Child<QLabel>(editor, question ? "QuestionLength" : qPrintable(QStringLiteral("AnswerLength%1").arg(slot)));
    QCOMPARE(label->text(), counter);
    // Compared with the exact red, so the other rows show that the colour is absent below the
    // limit.
    QCOMPARE(label->palette().color(QPalette::WindowText) == QColor(0xc0, 0, 0), red);
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(label);
    QVERIFY(spoken);
    const QString name = question ? QString::fromUtf8("Вопрос") : QString::fromUtf8("Ответ %1").arg(slot);
    // The value as the counter shows it, after the field it counts.
    const QString separator = QString::fromUtf8(" зн., ");
    // The counter is split at its separator and put together again: "4 зн., ещё 196" on the
    // question is spoken as "Вопрос: знаков 4, ещё 196".
    QCOMPARE(spoken->text(QAccessible::Name),
             QString::fromUtf8("%1: знаков %2, %3")
                 .arg(name, counter.section(separator, 0, 0), counter.section(separator, 1)));
    // Read straight after typing, because a status bar message may be replaced by a later one. In
    // the refused rows the last key is one that was turned down.
    QCOMPARE(editor->statusBar()->currentMessage().contains(QString::fromUtf8("лишнее не принято")), refused);
    // The lesson holds what the field shows.
    const TEditorQuestion &held = editor->document().Question(0);
    // A refused character must be absent from both the field and the model; this catches one that
    // got into just one of them.
    const QString shown = question ? Child<QPlainTextEdit>(editor, "QuestionEdit")->toPlainText()
                                   : qobject_cast<QLineEdit *>(edit)->text();
    QCOMPARE(shown, QString::fromStdString(question ? held.Text.Question
                                                    : std::string(AnswerFieldText(
                                                        held.Text.Answers[static_cast<std::size_t>(slot - 1)]))));
    // The row that types nothing leaves the lesson unmodified, and then close() asks nothing.
    if (editor->isWindowModified())
        AnswerBox(QStringLiteral("UnsavedChangesBox"), QString::fromUtf8("Не сохранять"));
    QVERIFY(editor->close());
}

// Saving a lesson with problems names them before a file name is asked for, with "back to
// editing" the default.
void TestLessonEditor::savingNamesProblemsFirst()
{
    const auto trainer = ShowTrainer();
    TLessonEditor *editor = OpenEditor(*trainer);
    QVERIFY(editor);
    Type(Child<QPlainTextEdit>(editor, "QuestionEdit"), QStringLiteral("Q"));
    Type(Child<QLineEdit>(editor, "AnswerEdit1"), QStringLiteral("a"));
    // Neither answer gets marked, and that is the one problem saving has to name.
    Type(Child<QLineEdit>(editor, "AnswerEdit2"), QStringLiteral("b"));

    QStringList opened;
    QString defaultButton;
    // Builds a handler that presses the given button and records the box's name and default
    // button. The handler refers to the two locals above, so they have to outlive the answers made
    // from it.
    const auto answer = [&](const char *button) {
        return [&opened, &defaultButton, button](QWidget *modal) {
            opened << modal->objectName();
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            defaultButton = box->defaultButton()->text();
            for (QAbstractButton *candidate : box->buttons()) {
                if (candidate->text() == QString::fromUtf8(button))
                    candidate->click();
            }
        };
    };
    {
        // The braces end this answer before the next is made, so it cannot take the box meant for
        // the later one.
        ModalAnswer back(answer("Вернуться к правке"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(back.answered(), 1);
    }
    // A single entry shows that going back to editing stopped the save before the file dialog.
    QCOMPARE(opened, QStringList {"ProblemsBox"});
    QCOMPARE(defaultButton, QString::fromUtf8("Вернуться к правке"));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(editor->filePath().isEmpty());
    // Saving judged the new question.
    QCOMPARE(Child<QListView>(editor, "ProblemList")->model()->rowCount(), 1);

    QVERIFY(Activate(editor));
    const QString path = m_dir->filePath(QStringLiteral("marked.qk"));
    ModalAnswer anyway(answer("Сохранить с ошибками"));
    ModalAnswer name(
        [&](QWidget *modal) {
            opened << modal->objectName();
            modal->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
            QMetaObject::invokeMethod(modal, "accept");
        },
        "QFileDialog");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    // The first entry is left from the cancelled save. In the second attempt the problems come
    // before the file name.
    QCOMPARE(opened, (QStringList {"ProblemsBox", "ProblemsBox", "SaveLessonDialog"}));
    // Saving with errors writes the lesson as it stands, with no mark added to either answer.
    QCOMPARE(ReadAll(path), QByteArray("Q\r\na\r\nb\r\n#\r\n#\r\n#\r\n"));
}

// "Проверить в тренажёре" asks each question once in the file's order, whatever the settings,
// which it leaves as they are.
void TestLessonEditor::tryRunsEveryQuestionInFileOrder()
{
    // Differs from the file-order settings of init(), so a trial run that followed the settings
    // would not match the list expected below.
    const QByteArray settings = "true\r\n2\r\n";
    WriteSettingsFile(*m_dir, settings);
    QByteArray file;
    // arg() replaces each %1 in the text, so k = 2 gives "Q2" with the answers "@a2", "b2" and
    // "c2".
    for (int k = 1; k <= 5; ++k)
        file += QStringLiteral("Q%1\r\n@a%1\r\nb%1\r\nc%1\r\n#\r\n#\r\n").arg(k).toLatin1();
    const auto trainer = ShowTrainer();
    TLessonEditor *editor = OpenEditor(*trainer);
    QVERIFY(editor);
    QVERIFY(editor->openFile(WriteLesson(QStringLiteral("five.qk"), file)));
    QTest::keyClick(Child<QPlainTextEdit>(editor, "QuestionEdit"), Qt::Key_F5);
    QVERIFY(trainer->lessonRunning());
    QStringList asked;
    ModalAnswer result([](QWidget *modal) {
        QCOMPARE(modal->objectName(), QString("Form3"));
        modal->close();
    });
    // The bound of 10 stops a run that never ends; five passes are expected.
    for (int k = 0; k < 10 && trainer->lessonRunning(); ++k) {
        // The caption ends with a line break, which trimmed() takes off.
        asked << trainer->findChild<TCaptionLabel *>(QStringLiteral("KLabel21"))->text().trimmed();
        const int slot = trainer->lessonState().CorrectSlot;
        QTest::mouseClick(trainer->findChild<QPushButton *>(QStringLiteral("Button%1").arg(slot)), Qt::LeftButton);
    }
    QCOMPARE(result.answered(), 1);
    QCOMPARE(asked, (QStringList {"Q1", "Q2", "Q3", "Q4", "Q5"}));
    // Compared byte for byte after the run, so a trial that stored its own order or count would
    // show.
    QCOMPARE(quenlark::test::ReadSettingsFile(*m_dir), settings);
}

// Fixed labels and a steady width, the action's name in the tooltip; the marks are radio
// buttons to a screen reader; the window opens over the trainer.
void TestLessonEditor::steadyToolbarOverTheTrainer()
{
    const auto trainer = ShowTrainer();
    TLessonEditor *editor = OpenEditor(*trainer);
    QVERIFY(editor);
    // Centred over the trainer, as far as the screen lets it: a window wider than the screen
    // stays at the screen's edge.
    const QRect frame = editor->frameGeometry();
    const QRect available = editor->screen()->availableGeometry();
    const QPoint offset = frame.center() - trainer->frameGeometry().center();
    // On each axis the window is either centred within 2 pixels, which allows for rounding, or
    // pressed against an edge of the screen.
    QVERIFY2(
        (std::abs(offset.x()) <= 2 || frame.left() == available.left() || frame.right() == available.right())
            && (std::abs(offset.y()) <= 2 || frame.top() == available.top() || frame.bottom() == available.bottom()),
        qPrintable(QStringLiteral("%1 %2").arg(offset.x()).arg(offset.y())));

    auto *tools = Child<QToolBar>(editor, "EditorToolBar");
    auto *undo = Child<QAction>(editor, "actionUndo");
    auto *tryLesson = Child<QAction>(editor, "actionTryLesson");
    // Measured before the first edit, to be compared once the undo action has something to name.
    // If that name were in the button's label, the toolbar would change its width.
    const int width = tools->sizeHint().width();
    QVERIFY(!undo->isEnabled());
    Type(Child<QPlainTextEdit>(editor, "QuestionEdit"), QStringLiteral("Q"));
    QVERIFY(undo->isEnabled());
    QCOMPARE(undo->text(), QString::fromUtf8("Отменить"));
    // The tooltip says which edit would be undone, while the label stays a plain "Отменить".
    QVERIFY2(undo->toolTip().startsWith(QString::fromUtf8("Отменить: правку вопроса")), qPrintable(undo->toolTip()));
    QCOMPARE(tools->sizeHint().width(), width);
    // Separators are actions of the toolbar too and have no icon, so they are left out.
    for (QAction *command : tools->actions()) {
        if (!command->isSeparator())
            QVERIFY2(!command->icon().isNull(), qPrintable(command->text()));
    }
    // A button that does not fit the toolbar is hidden in its extension menu, so visibility shows
    // there is room. The message gives the wanted and the actual width.
    QWidget *tryButton = tools->widgetForAction(tryLesson);
    QVERIFY2(tryButton && tryButton->isVisible(),
             qPrintable(QStringLiteral("%1 of %2").arg(tools->sizeHint().width()).arg(tools->width())));

    for (int slot = 1; slot <= 5; ++slot) {
        auto *mark = Child<QRadioButton>(editor, qPrintable(QStringLiteral("RightAnswer%1").arg(slot)));
        QCOMPARE(QAccessible::queryAccessibleInterface(mark)->role(), QAccessible::RadioButton);
        // With automatic exclusion Qt would clear one button when another is checked, and a lesson
        // with two typed marks could not be shown as it is.
        QVERIFY(!mark->autoExclusive());
    }
    AnswerBox(QStringLiteral("UnsavedChangesBox"), QString::fromUtf8("Не сохранять"));
    QVERIFY(editor->close());
}

// Rows copied from a spreadsheet, pasted into the question list, become questions after the
// current one, and one undo takes them all back.
void TestLessonEditor::pastedRowsBecomeQuestions()
{
    const auto trainer = ShowTrainer();
    TLessonEditor *editor = OpenEditor(*trainer);
    QVERIFY(editor);
    const QByteArray one = "A\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n";
    QVERIFY(editor->openFile(WriteLesson(QStringLiteral("one.qk"), one)));
    // Tabs separate the question from its answers, the right one first. The rows cover three
    // answers, two answers, a blank line that gives no question, and six answers, one more than a
    // question holds.
    QGuiApplication::clipboard()->setText(
        QString::fromUtf8("Кошка\tcat\tdog\tcow\r\n2 + 2\t4\t5\r\n\r\nQ\tr\t1\t2\t3\t4\t5\r\n"));
    auto *list = Child<QListView>(editor, "QuestionList");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_V, Qt::ControlModifier);
    // The first answer of each row gets the mark, empty slots become "#", and the sixth answer,
    // "5", is dropped.
    QCOMPARE(QByteArray::fromStdString(editor->document().Bytes()),
             Windows1251(QString::fromUtf8("A\r\n@a\r\nb\r\n#\r\n#\r\n#\r\nКошка\r\n@cat\r\ndog\r\ncow\r\n#\r\n#\r\n"
                                           "2 + 2\r\n@4\r\n5\r\n#\r\n#\r\n#\r\nQ\r\n@r\r\n1\r\n2\r\n3\r\n4\r\n")));
    // The first pasted question, right after the old one, becomes the current one.
    QCOMPARE(list->currentIndex().row(), 1);
    QVERIFY2(editor->statusBar()->currentMessage().contains(QString::fromUtf8("Вставлено вопросов: 3; в строках 3")),
             qPrintable(editor->statusBar()->currentMessage()));
    // In a field Ctrl+V pastes text, as it always does.
    auto *answer = Child<QLineEdit>(editor, "AnswerEdit3");
    answer->setFocus();
    answer->end(false);
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    QTest::keyClick(answer, Qt::Key_V, Qt::ControlModifier);
    // Still four questions, one old and three pasted, so the second Ctrl+V went into the field and
    // not the list.
    QCOMPARE(editor->document().Count(), std::size_t(4));
    QCOMPARE(answer->text(), QStringLiteral("cowx"));

    // The first undo takes back the pasted "x", the second all three questions together.
    QTest::keyClick(answer, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(answer, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(QByteArray::fromStdString(editor->document().Bytes()), one);
    QVERIFY(!editor->isWindowModified());
    QVERIFY(editor->close());
}

// Sets path even when it returns nullptr, which happens if the editor does not open or refuses the
// file. On success the lesson has one unsaved edit, "Q!", and the question field has the focus.
TLessonEditor *TestLessonEditor::OpenAndEdit(TForm1 &trainer, QString &path)
{
    path = WriteLesson(QStringLiteral("one.qk"), kOneQuestion);
    TLessonEditor *editor = OpenEditor(trainer);
    if (editor == nullptr || !editor->openFile(path))
        return nullptr;
    auto *question = Child<QPlainTextEdit>(editor, "QuestionEdit");
    question->setFocus();
    question->moveCursor(QTextCursor::End);
    Type(question, QStringLiteral("!"));
    return editor;
}

// The columns and rows come from the shared helpers: each row gives a change made from outside and
// the kind of change the editor should find.
void TestLessonEditor::changedFileAsksBeforeSaving_data()
{
    quenlark::test::AddOutsideChangeColumns();
    quenlark::test::AddOutsideChangeRows(false);
}

// A file that another program changed, replaced or removed since the editor opened it is not
// saved over without a word: the box names it, and Esc goes back to editing with the file, the
// backup and the edits as they were. Saved over, the editor's version is in the file and the
// other program's in the backup.
void TestLessonEditor::changedFileAsksBeforeSaving()
{
    using namespace quenlark::test;
    QFETCH(OutsideChange, change);
    QFETCH(TFileChange, found);
    const auto trainer = ShowTrainer();
    QString path;
    TLessonEditor *editor = OpenAndEdit(*trainer, path);
    QVERIFY(editor);
    QVERIFY(ChangeFromOutside(path, change));
    // Taken after the change, so this is the other program's version, or "<missing>" when the file
    // was removed.
    const QByteArray outside = ReadAll(path);

    TBoxSeen seen;
    {
        // The braces limit this answer to the first save; the second save is answered by
        // AnswerBox() below.
        ModalAnswer escape([&](QWidget *modal) {
            QCOMPARE(modal->objectName(), QString("FileChangedBox"));
            // The box is described before Esc is pressed, while its buttons still exist.
            seen = SeeBox(modal);
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        QTest::keyClick(Child<QPlainTextEdit>(editor, "QuestionEdit"), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(escape.answered(), 1);
    }
    const bool removed = found == TFileChange::Removed;
    QVERIFY2(seen.Text.contains(QString::fromUtf8("файл «one.qk»")), qPrintable(seen.Text));
    QVERIFY(seen.Text.contains(QDir::toNativeSeparators(m_dir->path())));
    // A removed file has nothing to save over or to open again, so its box has three buttons and a
    // plain "Сохранить"; the other changes give four.
    QStringList buttons {QString::fromUtf8("Вернуться к правке"), QString::fromUtf8("Сохранить как…")};
    buttons << (removed ? QString::fromUtf8("Сохранить") : QString::fromUtf8("Сохранить поверх"));
    if (!removed)
        buttons << QString::fromUtf8("Открыть файл заново");
    buttons.sort();
    QCOMPARE(seen.Buttons, buttons);
    QCOMPARE(seen.Default, QString::fromUtf8("Вернуться к правке"));
    QCOMPARE(seen.Escape, QString::fromUtf8("Вернуться к правке"));
    QCOMPARE(ReadAll(path), outside);
    // A backup here would mean that the save had begun before the question was answered.
    QVERIFY(!QFileInfo::exists(path + u'~'));
    QVERIFY(editor->isWindowModified());
    QCOMPARE(Child<QPlainTextEdit>(editor, "QuestionEdit")->toPlainText(), QStringLiteral("Q!"));

    QVERIFY(Activate(editor));
    AnswerBox(QStringLiteral("FileChangedBox"),
              removed ? QString::fromUtf8("Сохранить") : QString::fromUtf8("Сохранить поверх"));
    QTest::keyClick(Child<QPlainTextEdit>(editor, "QuestionEdit"), Qt::Key_S, Qt::ControlModifier);
    // mid(1) drops the "Q" of the original, so this is the same lesson with "Q!" as its question.
    QCOMPARE(ReadAll(path), "Q!" + kOneQuestion.mid(1));
    // With the file gone there was nothing to keep, so no backup appears.
    QCOMPARE(ReadAll(path + u'~'), removed ? QByteArray("<missing>") : outside);
    QVERIFY(!editor->isWindowModified());
}

// Opening the changed file again asks first, and keeping the edits is the default; once the
// edits are given up the editor shows the other program's version, and saving it later asks
// nothing.
void TestLessonEditor::reloadAsksBeforeDroppingEdits()
{
    using namespace quenlark::test;
    const auto trainer = ShowTrainer();
    QString path;
    TLessonEditor *editor = OpenAndEdit(*trainer, path);
    QVERIFY(editor);
    QVERIFY(ChangeFromOutside(path, OutsideChange::QuestionAppended));
    const QByteArray outside = ReadAll(path);
    auto *question = Child<QPlainTextEdit>(editor, "QuestionEdit");

    TBoxSeen seen;
    // Both answers are set up before the one Ctrl+S, since the reload box opens while the first
    // box is still being dealt with. They are told apart by name.
    AnswerBox(QStringLiteral("FileChangedBox"), QString::fromUtf8("Открыть файл заново"));
    AnswerModal(QStringLiteral("ReloadBox"), [&](QWidget *modal) {
        seen = SeeBox(modal);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    QTest::keyClick(question, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(seen.Default, QString::fromUtf8("Оставить правки"));
    QCOMPARE(seen.Escape, QString::fromUtf8("Оставить правки"));
    QVERIFY2(seen.Text.contains(QString::fromUtf8("«one.qk»")), qPrintable(seen.Text));
    QCOMPARE(question->toPlainText(), QStringLiteral("Q!"));
    QVERIFY(editor->isWindowModified());
    // Still the one question of the editor's own version: Esc kept it from loading the appended
    // one.
    QCOMPARE(editor->document().Count(), std::size_t(1));
    QCOMPARE(ReadAll(path), outside);

    QVERIFY(Activate(editor));
    AnswerBox(QStringLiteral("FileChangedBox"), QString::fromUtf8("Открыть файл заново"));
    AnswerBox(QStringLiteral("ReloadBox"), QString::fromUtf8("Отказаться от правок"));
    QTest::keyClick(question, Qt::Key_S, Qt::ControlModifier);
    // The file's own question and the one appended from outside; the typed "!" is gone with the
    // edits.
    QCOMPARE(editor->document().Count(), std::size_t(2));
    QCOMPARE(Row(editor, 1).data().toString(), QStringLiteral("2. Appended?"));
    QCOMPARE(question->toPlainText(), QStringLiteral("Q"));
    QVERIFY(!editor->isWindowModified());
    QCOMPARE(ReadAll(path), outside);

    // The file read again is the one the editor expects now.
    QVERIFY(Activate(editor));
    question->moveCursor(QTextCursor::End);
    Type(question, QStringLiteral("?"));
    // Created once the expected boxes are over, so whatever it lists was asked by this last save.
    ModalWatch watch;
    QTest::keyClick(question, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(watch.opened(), QStringList());
    // The save keeps the other program's question: the edited first question is followed by the
    // appended one.
    QCOMPARE(ReadAll(path), "Q?" + kOneQuestion.mid(1) + kAppendedQuestion);
}

// Save As onto the open file is a save over it like any other; "Сохранить как…" in the box
// saves under another name and leaves the changed file alone.
void TestLessonEditor::saveAsOntoTheOpenFileAsks()
{
    using namespace quenlark::test;
    const auto trainer = ShowTrainer();
    QString path;
    TLessonEditor *editor = OpenAndEdit(*trainer, path);
    QVERIFY(editor);
    QVERIFY(ChangeFromOutside(path, OutsideChange::QuestionAppended));
    const QByteArray outside = ReadAll(path);
    const QString other = m_dir->filePath(QStringLiteral("other.qk"));

    // Used up from the front: the first dialog gets the open file's path and the second another
    // name. A third dialog would find the list empty.
    QStringList names {path, other};
    QStringList opened;
    // Serves both dialogs. The first name exists already, so the dialog asks whether to replace
    // it; the second does not, and that question does not come up.
    const auto answerDialog = [&](QWidget *modal) {
        opened << modal->objectName();
        modal->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(names.takeFirst());
        // The dialog asks before it names an existing file; its own question is answered yes.
        ModalAnswer replace(
            [&](QWidget *question) {
                auto *box = qobject_cast<QMessageBox *>(question);
                QVERIFY(box);
                // The dialog's own question is recognised as a message box without an object name,
                // unlike the editor's boxes, which are named.
                box->button(QMessageBox::Yes)->click();
            },
            [](QWidget *question) { return question->objectName().isEmpty() && question->inherits("QMessageBox"); });
        // Does not return while the replace question is open, so the answer to it has to be alive
        // in this scope.
        QMetaObject::invokeMethod(modal, "accept");
    };
    ModalAnswer first(answerDialog, "QFileDialog");
    // Held outside the handler that fills it, because the second dialog may open after that
    // handler has returned.
    std::unique_ptr<ModalAnswer> second;
    AnswerModal(QStringLiteral("FileChangedBox"), [&](QWidget *modal) {
        opened << modal->objectName();
        // The second dialog, opened from this box.
        second = std::make_unique<ModalAnswer>(answerDialog, "QFileDialog");
        for (QAbstractButton *button : qobject_cast<QMessageBox *>(modal)->buttons()) {
            if (button->text() == QString::fromUtf8("Сохранить как…"))
                button->click();
        }
    });
    QTest::keyClick(Child<QPlainTextEdit>(editor, "QuestionEdit"), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    // Confirming the replacement in the dialog is not enough: the editor still asks about the
    // outside change, and then opens a second dialog for the new name.
    QCOMPARE(opened, (QStringList {"SaveLessonDialog", "FileChangedBox", "SaveLessonDialog"}));
    QCOMPARE(ReadAll(path), outside);
    QVERIFY(!QFileInfo::exists(path + u'~'));
    QCOMPARE(ReadAll(other), "Q!" + kOneQuestion.mid(1));
    // From here on the lesson belongs to the new file.
    QCOMPARE(editor->filePath(), other);
    QVERIFY(!editor->isWindowModified());
}

// An unchanged file is saved without a question, and so is it again after that save: the save
// took the file's new stamp.
void TestLessonEditor::unchangedFileSavesWithoutAsking()
{
    const auto trainer = ShowTrainer();
    QString path;
    TLessonEditor *editor = OpenAndEdit(*trainer, path);
    QVERIFY(editor);
    auto *question = Child<QPlainTextEdit>(editor, "QuestionEdit");
    // Watches both saves, and the list is checked after the second, so a question at either one
    // fails the test.
    ModalWatch watch;
    QTest::keyClick(question, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(ReadAll(path), "Q!" + kOneQuestion.mid(1));
    question->moveCursor(QTextCursor::End);
    Type(question, QStringLiteral("?"));
    QTest::keyClick(question, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(watch.opened(), QStringList());
    QCOMPARE(ReadAll(path), "Q!?" + kOneQuestion.mid(1));
    // The backup holds the version of the first save, not the original, so each save keeps the
    // bytes it replaces.
    QCOMPARE(ReadAll(path + u'~'), "Q!" + kOneQuestion.mid(1));
    QVERIFY(!editor->isWindowModified());
}

// Supplies main() with a QApplication, which the widgets need, and runs the slots of the class.
QTEST_MAIN(TestLessonEditor)
#include "tst_lessoneditor.moc"
