// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ModalDialogs.h"
#include "support/TestText.h"
#include "ui/CaptionLabel.h"
#include "ui/LessonEditor.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace quenlark;
using quenlark::test::Child;
using quenlark::test::ModalAnswer;
using quenlark::test::UseConfigFolder;
using quenlark::test::WriteSettingsFile;

namespace {

QByteArray Windows1251(const QString &text)
{
    const std::optional<std::string> bytes = Utf8ToWindows1251(text.toStdString());
    return bytes ? QByteArray::fromStdString(*bytes) : QByteArray("<not in Windows-1251>");
}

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
    for (const QChar c : text) {
        if (c == u'\n') {
            QTest::keyClick(widget, Qt::Key_Return);
            continue;
        }
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

/// Brings a window back to the front once a modal window over it has gone, as a window manager
/// does.
bool Activate(QWidget *window)
{
    window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

/// The row of the editor's question list that shows a question.
QModelIndex Row(QWidget *editor, int row)
{
    auto *list = Child<QListView>(editor, "QuestionList");
    return list != nullptr && list->model() != nullptr ? list->model()->index(row, 0) : QModelIndex();
}

/// Types text at the start of a line edit.
void TypeAtFront(QLineEdit *edit, const QString &text)
{
    edit->home(false);
    Type(edit, text);
}

/// Answers the next message box called name with the button whose text is button.
void AnswerBox(const QString &name, const QString &button, QString *text = nullptr)
{
    quenlark::test::AnswerModal(name, [button, text](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        if (text != nullptr)
            *text = box->text();
        for (QAbstractButton *candidate : box->buttons()) {
            if (candidate->text().remove(u'&') == button) {
                candidate->click();
                return;
            }
        }
        QFAIL(qPrintable("no button " + button));
    });
}

} // namespace

class TestLessonEditor final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void writeALessonAndRunIt();
    void keyboardEdits_data();
    void keyboardEdits();
    void namesShortcutsAndTabOrder();
    void brokenLessonShowsItsProblems();
    void closingAsksAboutChanges();
    void charactersOutsideWindows1251_data();
    void charactersOutsideWindows1251();
    void notWhileALessonRuns();

private:
    std::unique_ptr<TForm1> ShowTrainer();
    TLessonEditor *OpenEditor(TForm1 &trainer);
    QString WriteLesson(const QString &name, const QByteArray &bytes);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLessonEditor::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    UseConfigFolder(*m_dir);
    // File order, every question once.
    WriteSettingsFile(*m_dir, "false\r\n200\r\n");
}

void TestLessonEditor::cleanup()
{
    m_dir.reset();
}

std::unique_ptr<TForm1> TestLessonEditor::ShowTrainer()
{
    auto window = std::make_unique<TForm1>();
    window->show();
    // Active before the editor opens, which then takes over.
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("the main window did not become active");
    return window;
}

TLessonEditor *TestLessonEditor::OpenEditor(TForm1 &trainer)
{
    auto *command = trainer.findChild<QAction *>(QStringLiteral("actionEditor"));
    if (command == nullptr || !command->isEnabled())
        return nullptr;
    command->trigger();
    auto *editor = trainer.findChild<TLessonEditor *>(QStringLiteral("LessonEditor"));
    if (editor == nullptr || !QTest::qWaitForWindowExposed(editor))
        return nullptr;
    // As a window manager would: the new window is the active one.
    if (!Activate(editor))
        qWarning("the editor did not become active");
    return editor;
}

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
    QVERIFY(editor->filePath().isEmpty());
    auto *question = Child<QPlainTextEdit>(editor, "QuestionEdit");
    auto *problems = Child<QListWidget>(editor, "ProblemList");

    question->setFocus();
    Type(question, QString::fromUtf8("Столица Франции?\nВыберите город"));
    Type(Child<QLineEdit>(editor, "AnswerEdit1"), QString::fromUtf8("Лион"));
    Type(Child<QLineEdit>(editor, "AnswerEdit2"), QString::fromUtf8("Париж"));
    // No answer is marked yet: the problem shows as it is typed.
    QCOMPARE(problems->count(), 1);
    QCOMPARE(problems->item(0)->text(), QString::fromUtf8("Вопрос 1, строка 1: нет ответа, отмеченного «@»"));
    QTest::keyClick(Child<QLineEdit>(editor, "AnswerEdit2"), Qt::Key_2, Qt::AltModifier);
    QVERIFY(Child<QRadioButton>(editor, "RightAnswer2")->isChecked());
    QCOMPARE(problems->count(), 0);
    QCOMPARE(Child<QLabel>(editor, "QuestionLength")->text(), QStringLiteral("31/200"));

    QTest::keyClick(Child<QLineEdit>(editor, "AnswerEdit2"), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(editor->document().Count(), std::size_t(2));
    Type(question, QStringLiteral("2 + 2 = ?"));
    Type(Child<QLineEdit>(editor, "AnswerEdit1"), QStringLiteral("4"));
    Type(Child<QLineEdit>(editor, "AnswerEdit2"), QStringLiteral("5"));
    Type(Child<QLineEdit>(editor, "AnswerEdit3"), QStringLiteral("22"));
    QTest::mouseClick(Child<QRadioButton>(editor, "RightAnswer1"), Qt::LeftButton);
    QCOMPARE(Row(editor, 1).data().toString(), QStringLiteral("2. 2 + 2 = ?"));

    const QString path = m_dir->filePath(QStringLiteral("capitals.qk"));
    ModalAnswer saveAs(
        [&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->objectName(), QString("SaveLessonDialog"));
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(m_dir->filePath(QStringLiteral("capitals")));
            QMetaObject::invokeMethod(dialog, "accept");
        },
        "QFileDialog");
    QTest::keyClick(question, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(saveAs.answered(), 1);
    QCOMPARE(editor->filePath(), path);
    QVERIFY(!editor->isWindowModified());
    const QByteArray written =
        Windows1251(QString::fromUtf8("Столица Франции?/Выберите город\r\nЛион\r\n@Париж\r\n#\r\n#\r\n#\r\n"
                                      "2 + 2 = ?\r\n@4\r\n5\r\n22\r\n#\r\n#\r\n"));
    QCOMPARE(ReadAll(path), written);
    QVERIFY(CheckLesson(written.toStdString()).Problems.empty());

    // Tried in the trainer: saved again (nothing to ask) and run there.
    QVERIFY(Activate(editor));
    QTest::keyClick(question, Qt::Key_F5);
    QVERIFY(trainer->lessonRunning());
    QCOMPARE(ReadAll(path), written);
    QCOMPARE(ReadAll(path + u'~'), written);
    const QStringList rightAnswers {QString::fromUtf8("Париж"), QStringLiteral("4")};
    QCOMPARE(trainer->findChild<TCaptionLabel *>(QStringLiteral("KLabel21"))->text(),
             QString::fromUtf8("Столица Франции?\nВыберите город\n"));
    QStringList counts;
    ModalAnswer result([&](QWidget *modal) {
        QCOMPARE(modal->objectName(), QString("Form3"));
        for (const char *name : {"Label5", "Label6", "Label7"})
            counts << modal->findChild<QLabel *>(QLatin1String(name))->text();
        modal->close();
    });
    for (const QString &answer : rightAnswers) {
        const int slot = trainer->lessonState().CorrectSlot;
        QCOMPARE(trainer->findChild<QLabel *>(QStringLiteral("Label%1").arg(10 + slot))->text(), answer);
        QTest::mouseClick(trainer->findChild<QPushButton *>(QStringLiteral("Button%1").arg(slot)), Qt::LeftButton);
    }
    QCOMPARE(result.answered(), 1);
    QCOMPARE(counts, (QStringList {"2", "0", "2"}));
    QVERIFY(!trainer->lessonRunning());
}

void TestLessonEditor::keyboardEdits_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QByteArray>("lesson");

    const QByteArray two = "A\r\n@a\r\nb\r\n#\r\n#\r\n#\r\nB\r\nc\r\n@d\r\n#\r\n#\r\n#\r\n";
    QTest::newRow("typing in one field undoes at once") << two << QStringList {"type Q xyz", "undo"} << two;
    QTest::newRow("one field undone, the other stays")
        << two << QStringList {"type Q xyz", "type A3 e", "undo"}
        << QByteArray("Axyz\r\n@a\r\nb\r\n#\r\n#\r\n#\r\nB\r\nc\r\n@d\r\n#\r\n#\r\n#\r\n");
    QTest::newRow("undo, undo, redo") << two << QStringList {"type Q xyz", "type A3 e", "undo", "undo", "redo"}
                                      << QByteArray(
                                             "Axyz\r\n@a\r\nb\r\n#\r\n#\r\n#\r\nB\r\nc\r\n@d\r\n#\r\n#\r\n#\r\n");
    QTest::newRow("a new line in the question is a slash")
        << two << QStringList {"type Q \nnext"}
        << QByteArray("A/next\r\n@a\r\nb\r\n#\r\n#\r\n#\r\nB\r\nc\r\n@d\r\n#\r\n#\r\n#\r\n");
    QTest::newRow("a typed slash stays one")
        << two << QStringList {"type Q /x"}
        << QByteArray("A/x\r\n@a\r\nb\r\n#\r\n#\r\n#\r\nB\r\nc\r\n@d\r\n#\r\n#\r\n#\r\n");
    QTest::newRow("Alt+3 marks, typing keeps the mark")
        << two << QStringList {"mark 3", "type A3 x"}
        << QByteArray("A\r\na\r\nb\r\n@x\r\n#\r\n#\r\nB\r\nc\r\n@d\r\n#\r\n#\r\n#\r\n");
    QTest::newRow("Alt+3 marks, undone") << two << QStringList {"mark 3", "undo"} << two;
    QTest::newRow("a typed @ marks") << two << QStringList {"front A2 @"}
                                     << QByteArray("A\r\n@a\r\n@b\r\n#\r\n#\r\n#\r\nB\r\nc\r\n@d\r\n#\r\n#\r\n#\r\n");
    QTest::newRow("emptying an answer") << two << QStringList {"key A2 Backspace"}
                                        << QByteArray("A\r\n@a\r\n#\r\n#\r\n#\r\n#\r\nB\r\nc\r\n@d\r\n#\r\n#\r\n#\r\n");
    QTest::newRow("move down, then undo") << two << QStringList {"down", "undo"} << two;
    QTest::newRow("move down") << two << QStringList {"down"}
                               << QByteArray("B\r\nc\r\n@d\r\n#\r\n#\r\n#\r\nA\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n");
    QTest::newRow("move down, up again") << two << QStringList {"down", "up"} << two;
    QTest::newRow("delete, undo, redo") << two << QStringList {"delete", "undo", "redo"}
                                        << QByteArray("B\r\nc\r\n@d\r\n#\r\n#\r\n#\r\n");
    QTest::newRow("add after the first") << two << QStringList {"add", "type Q N", "type A1 n", "mark 1"}
                                         << QByteArray("A\r\n@a\r\nb\r\n#\r\n#\r\n#\r\nN\r\n@n\r\n#\r\n#\r\n#\r\n#\r\n"
                                                       "B\r\nc\r\n@d\r\n#\r\n#\r\n#\r\n");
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
    question->moveCursor(QTextCursor::End);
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
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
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
    QVERIFY(current >= 0);
    const TEditorQuestion &shown = editor->document().Question(static_cast<std::size_t>(current));
    QCOMPARE(question->toPlainText(), QString::fromStdString(shown.Text.Question).replace(u'/', u'\n'));
    for (int slot = 1; slot <= 5; ++slot) {
        const std::string &answer = shown.Text.Answers[static_cast<std::size_t>(slot - 1)];
        QCOMPARE(editor->findChild<QLineEdit *>(QStringLiteral("AnswerEdit%1").arg(slot))->text(),
                 QString::fromStdString(std::string(AnswerFieldText(answer))));
        QCOMPARE(editor->findChild<QRadioButton *>(QStringLiteral("RightAnswer%1").arg(slot))->isChecked(),
                 IsMarked(answer));
    }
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
        QVERIFY2(widget->accessibleName().contains(QRegularExpression(QStringLiteral("^[А-Яа-яё0-9 ]+$"))),
                 qPrintable(name));
    }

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
        QVERIFY2(!taken.contains(action->shortcut()), name);
        taken.insert(action->shortcut());
    }

    auto *question = Child<QPlainTextEdit>(editor, "QuestionEdit");
    question->setFocus();
    QStringList order;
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
    AnswerBox(QStringLiteral("InformationBox"), QStringLiteral("OK"));
    QVERIFY(trainer->findChild<QAction *>(QStringLiteral("N4")));
    trainer->openAtStartUp(path);
    QTRY_COMPARE(trainer->questions().LoadedCount(), 2);

    QString changes;
    AnswerBox(QStringLiteral("WriteChangesBox"), QStringLiteral("OK"), &changes);
    TLessonEditor *editor = OpenEditor(*trainer);
    QVERIFY(editor);
    QTRY_COMPARE(editor->filePath(), path);
    QVERIFY(changes.contains(QString::fromUtf8("вопрос 2, строка 9: из 205 байт останутся первые 200")));
    QVERIFY(changes.contains(QString::fromUtf8("вопрос 2, строка 7: недостающие строки (1)")));

    auto *problems = Child<QListWidget>(editor, "ProblemList");
    QStringList listed;
    for (int row = 0; row < problems->count(); ++row)
        listed << problems->item(row)->text();
    QCOMPARE(listed,
             (QStringList {QString::fromUtf8("Вопрос 1, строка 1: нет ответа, отмеченного «@»"),
                           QString::fromUtf8("Вопрос 2, строка 9: в строке 205 байт, останутся первые 200"),
                           QString::fromUtf8("Вопрос 2, строка 7: файл кончается на 5-й строке вопроса из шести")}));
    auto *questions = Child<QListView>(editor, "QuestionList");
    QVERIFY(!Row(editor, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    QVERIFY(!Row(editor, 1).data(Qt::DecorationRole).value<QIcon>().isNull());
    editor->selectQuestion(1);
    QCOMPARE(Child<QLabel>(editor, "AnswerLength2")->text(), QStringLiteral("205/200"));

    QTest::mouseClick(problems->viewport(), Qt::LeftButton, {}, problems->visualItemRect(problems->item(0)).center());
    QCOMPARE(questions->currentIndex().row(), 0);
    QCOMPARE(Child<QPlainTextEdit>(editor, "QuestionEdit")->toPlainText(), QString("Q1"));

    // Saving asks, and names the problems; cancelled, the file stays as it was.
    QString asked;
    AnswerBox(QStringLiteral("ProblemsBox"), QString::fromUtf8("Отмена"), &asked);
    QTest::keyClick(Child<QPlainTextEdit>(editor, "QuestionEdit"), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(asked.contains(QString::fromUtf8("вопрос 1, строка 1: нет ответа, отмеченного «@»")));
    QCOMPARE(ReadAll(path), broken);

    QVERIFY(Activate(editor));
    QTest::mouseClick(Child<QRadioButton>(editor, "RightAnswer1"), Qt::LeftButton);
    AnswerBox(QStringLiteral("ProblemsBox"), QString::fromUtf8("Сохранить"));
    // The trainer reads the saved file again; its check finds the question without a mark fixed.
    QTest::keyClick(Child<QPlainTextEdit>(editor, "QuestionEdit"), Qt::Key_S, Qt::ControlModifier);
    const QByteArray saved =
        "Q1\r\n@a\r\nb\r\n#\r\n#\r\n#\r\nQ2\r\n@a\r\n" + QByteArray(200, 'b') + "\r\n#\r\n#\r\n#\r\n";
    QCOMPARE(ReadAll(path), saved);
    QCOMPARE(ReadAll(path + u'~'), broken);
    // The first answer of question 1, marked now, is what the trainer's table holds.
    QCOMPARE(trainer->questions().FileOrder(0).Answers[0], std::string_view("@a"));
    QCOMPARE(problems->count(), 0);
    QVERIFY(!editor->isWindowModified());
}

void TestLessonEditor::closingAsksAboutChanges()
{
    const QString path = WriteLesson(QStringLiteral("one.qk"), "Q\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n");
    const auto trainer = ShowTrainer();
    TLessonEditor *editor = OpenEditor(*trainer);
    QVERIFY(editor);
    QVERIFY(editor->openFile(path));
    Child<QPlainTextEdit>(editor, "QuestionEdit")->moveCursor(QTextCursor::End);
    Type(Child<QPlainTextEdit>(editor, "QuestionEdit"), QStringLiteral("!"));
    QVERIFY(editor->isWindowModified());

    QString asked;
    AnswerBox(QStringLiteral("UnsavedChangesBox"), QString::fromUtf8("Отмена"), &asked);
    QVERIFY(!editor->close());
    QVERIFY(asked.contains(QString::fromUtf8("«one.qk»")));
    QVERIFY(editor->isVisible());

    // Nor do they go with the trainer's window.
    AnswerBox(QStringLiteral("UnsavedChangesBox"), QString::fromUtf8("Отмена"));
    QVERIFY(!trainer->close());
    QVERIFY(trainer->isVisible());
    QVERIFY(editor->isVisible());

    const QPointer<TLessonEditor> alive = editor;
    AnswerBox(QStringLiteral("UnsavedChangesBox"), QString::fromUtf8("Сохранить"));
    QVERIFY(trainer->close());
    QTRY_VERIFY(alive.isNull());
    QCOMPARE(ReadAll(path), QByteArray("Q!\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n"));
}

void TestLessonEditor::charactersOutsideWindows1251_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("saved in UTF-8") << QString::fromUtf8("Сохранить в UTF-8")
                                    << QByteArray("\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"
                                                  "e?\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n");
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
    Type(Child<QPlainTextEdit>(editor, "QuestionEdit"), QString::fromUtf8("Grüße?"));
    Type(Child<QLineEdit>(editor, "AnswerEdit1"), QStringLiteral("a"));
    Type(Child<QLineEdit>(editor, "AnswerEdit2"), QStringLiteral("b"));
    QTest::mouseClick(Child<QRadioButton>(editor, "RightAnswer1"), Qt::LeftButton);
    auto *problems = Child<QListWidget>(editor, "ProblemList");
    QCOMPARE(problems->count(), 1);
    QCOMPARE(problems->item(0)->text(),
             QString::fromUtf8("Вопрос 1, строка 1: знаков, которых нет в кодировке Windows-1251: 2"));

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
    AnswerBox(QStringLiteral("EncodingBox"), button, &asked);
    QTest::keyClick(Child<QPlainTextEdit>(editor, "QuestionEdit"), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(saveAs.answered(), 1);
    QVERIFY(asked.contains(QStringLiteral("UTF-8")));
    QCOMPARE(ReadAll(path), file);
    QCOMPARE(editor->isWindowModified(), file == "<missing>");
    // Once in UTF-8, the characters are no problem.
    QCOMPARE(problems->count(), file == "<missing>" ? 1 : 0);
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
    AnswerBox(QStringLiteral("InformationBox"), QStringLiteral("OK"));
    trainer->findChild<QAction *>(QStringLiteral("N7"))->trigger();
    QVERIFY(editorCommand->isEnabled());
    TLessonEditor *editor = OpenEditor(*trainer);
    QVERIFY(editor);
    QCOMPARE(editor->filePath(), path);
    QCOMPARE(editor->document().Count(), std::size_t(1));
}

QTEST_MAIN(TestLessonEditor)
#include "tst_lessoneditor.moc"
