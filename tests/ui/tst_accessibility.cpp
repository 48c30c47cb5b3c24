// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology is told of the main window: each answer button's answer, its key
// and whether the answer has been struck through; the question as it is shown; the score with
// its captions; where the focus goes. And of the result and previous-answer windows.

#include "content/QuestionTable.h"
#include "support/ModalDialogs.h"
#include "support/SettableClock.h"
#include "support/TestText.h"
#include "ui/CaptionLabel.h"
#include "ui/Unit1.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quenlark;

namespace {

// Asks Qt for the widget's accessible interface and reads one text from it. A widget without an
// interface gives the marker "<no interface>", so a comparison fails with a readable value instead
// of calling through a null pointer.
QString Accessible(QWidget *widget, QAccessible::Text text)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(text) : QStringLiteral("<no interface>");
}

/// A trainer window on a lesson of its own folder, shown and active. The folder is set before
/// the window starts, which reads its settings there.
class OpenTrainer
{
public:
    OpenTrainer(const QByteArray &lesson, const TClock &clock)
    {
        if (!m_folder.isValid())
            qFatal("no temporary folder");
        quenlark::test::UseConfigFolder(m_folder);
        // The file's order, every question once.
        quenlark::test::WriteSettingsFile(m_folder, "false\r\n200\r\n");
        path = QString::fromStdString(quenlark::test::WriteFile(m_folder, QStringLiteral("lesson.qk"), lesson));
        m_window = std::make_unique<TForm1>(clock);
        m_window->show();
        m_window->activateWindow();
        if (!QTest::qWaitForWindowActive(m_window.get()))
            qWarning("the main window was not activated");
    }

    /// Opens the lesson as Открыть would.
    bool Open()
    {
        m_window->openAtStartUp(path);
        return QTest::qWaitFor([this] { return Action("N6")->isEnabled(); });
    }
    TForm1 &Window() { return *m_window; }
    QAction *Action(const char *name) { return m_window->findChild<QAction *>(QLatin1String(name)); }
    QPushButton *Button(int slot) { return m_window->findChild<QPushButton *>(QStringLiteral("Button%1").arg(slot)); }
    QPushButton *RightButton() { return Button(m_window->lessonState().CorrectSlot); }
    QPushButton *WrongButton() { return Button(m_window->lessonState().CorrectSlot == 1 ? 2 : 1); }

    QString path;

private:
    QTemporaryDir m_folder;
    std::unique_ptr<TForm1> m_window;
};

} // namespace

class TestAccessibility final : public QObject
{
    Q_OBJECT

    /// The windows' clock: no test reads the real date or time zone.
    quenlark::test::SettableClock m_clock;

private slots:
    void answerButtonsSayKeyAndStrikeThrough();
    void questionIsNamedByItsLines_data();
    void questionIsNamedByItsLines();
    void scoreIsNamedWithItsCaptions_data();
    void scoreIsNamedWithItsCaptions();
    void resultIsNamedWithItsCaptions_data();
    void resultIsNamedWithItsCaptions();
    void previousAnswerNamesTheRightOne_data();
    void previousAnswerNamesTheRightOne();
    void focusIsOnTheFirstAnswer();
    void blankButtonsTakeNoFocus_data();
    void blankButtonsTakeNoFocus();
};

void TestAccessibility::answerButtonsSayKeyAndStrikeThrough()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    quenlark::test::UseConfigFolder(folder);
    quenlark::test::WriteSettingsFile(folder, "false\r\n200\r\n");
    const std::string lesson = quenlark::test::WriteFile(folder, QStringLiteral("two.qk"),
                                                         "Q0\r\n@R0\r\nW0\r\nV0\r\nU0\r\nT0\r\n"
                                                         "Q1\r\nW1\r\n@R1\r\nV1\r\nU1\r\nT1\r\n");
    TForm1 window(m_clock);
    window.openAtStartUp(QString::fromStdString(lesson));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.lessonState().QuestionCount, 2);
    window.findChild<QAction *>(QStringLiteral("N6"))->trigger();

    const auto button = [&](int slot) { return window.findChild<QPushButton *>(QStringLiteral("Button%1").arg(slot)); };
    const auto descriptions = [&] {
        QStringList said;
        for (int slot = 1; slot <= 5; ++slot)
            said << Accessible(button(slot), QAccessible::Description);
        return said;
    };
    const QStringList keys {"клавиша 1", "клавиша 2", "клавиша 3", "клавиша 4", "клавиша 5"};
    QCOMPARE(descriptions(), keys);

    const int right = window.lessonState().CorrectSlot;
    const int wrong = right == 5 ? 4 : right + 1;
    QCOMPARE(Accessible(button(right), QAccessible::Name), QString("R0"));
    QTest::mouseClick(button(wrong), Qt::LeftButton);
    QStringList struck = keys;
    struck[wrong - 1] = QString("неверный ответ, клавиша %1").arg(wrong);
    QCOMPARE(descriptions(), struck);
    // The answer itself is still its button's name.
    QVERIFY(Accessible(button(wrong), QAccessible::Name).endsWith(QLatin1String("0")));

    // The next question starts with no answer struck through.
    QTest::mouseClick(button(right), Qt::LeftButton);
    QCOMPARE(window.findChild<TCaptionLabel *>(QStringLiteral("KLabel21"))->text(), QString("Q1\n"));
    QCOMPARE(descriptions(), keys);
}

// Only the carriage returns and line feeds at the end may disappear from the name. "Q\r\r\n\n"
// loses four characters, the breaks inside "Task\n\nQuestion" stay, and a text of nothing but line
// ends gives an empty name.
void TestAccessibility::questionIsNamedByItsLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::newRow("CR LF at the end") << "Q0\r\n"
                                      << "Q0";
    QTest::newRow("line break inside") << "Task\n\nQuestion\n"
                                       << "Task\n\nQuestion";
    QTest::newRow("several line ends") << "Q\r\r\n\n"
                                       << "Q";
    QTest::newRow("no line end") << "Quenlark V1.0b"
                                 << "Quenlark V1.0b";
    QTest::newRow("line ends only") << "\r\n"
                                    << "";
}

void TestAccessibility::questionIsNamedByItsLines()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QWidget window;
    auto *area = new TCaptionLabel(&window);
    area->setText(text);
    window.show();
    QCOMPARE(Accessible(area, QAccessible::Name), name);
    // Read as text, like a label.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(area);
    // Stops the test here on a null interface, which the call to role() would otherwise
    // dereference.
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::StaticText);
}

void TestAccessibility::scoreIsNamedWithItsCaptions_data()
{
    QTest::addColumn<QByteArray>("clicks");
    QTest::addColumn<QStringList>("shown");

    // Clicks on a lesson of three questions in file order, "-" for no lesson started: right,
    // wrong, attempts and the questions left as each value label shows them.
    QTest::newRow("no lesson started") << QByteArray("-") << QStringList {"0", "0", "0", "0"};
    QTest::newRow("the first question") << QByteArray() << QStringList {"0", "0", "0", "2"};
    QTest::newRow("a wrong click") << QByteArray("w") << QStringList {"0", "1", "1", "2"};
    QTest::newRow("a wrong click, then right") << QByteArray("wr") << QStringList {"1", "1", "2", "1"};
    QTest::newRow("two wrong clicks, then right") << QByteArray("wwr") << QStringList {"1", "2", "3", "1"};
}

void TestAccessibility::scoreIsNamedWithItsCaptions()
{
    QFETCH(QByteArray, clicks);
    QFETCH(QStringList, shown);

    OpenTrainer trainer(quenlark::test::NumberedLesson(3), m_clock);
    QVERIFY(trainer.Open());
    if (clicks != "-")
        trainer.Action("N6")->trigger();
    for (const char click : clicks) {
        if (click == 'w')
            QTest::mouseClick(trainer.WrongButton(), Qt::LeftButton);
        else if (click == 'r')
            QTest::mouseClick(trainer.RightButton(), Qt::LeftButton);
    }
    const QStringList captions {"Правильно:", "Неправильно:", "Всего попыток:", "Всего вопросов осталось:"};
    const QStringList labels {"Label6", "Label7", "Label8", "Label10"};
    for (qsizetype k = 0; k < labels.size(); ++k) {
        auto *label = trainer.Window().findChild<QLabel *>(labels[k]);
        QVERIFY(label);
        // The window shows the number alone; a screen reader hears it with its caption.
        QCOMPARE(label->text(), shown[k]);
        QCOMPARE(Accessible(label, QAccessible::Name), captions[k] + u' ' + shown[k]);
    }
}

void TestAccessibility::resultIsNamedWithItsCaptions_data()
{
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("wrong");
    QTest::addColumn<int>("attempts");
    QTest::newRow("a lesson") << 20 << 6 << 26;
    QTest::newRow("nothing answered") << 0 << 0 << 0;
}

void TestAccessibility::resultIsNamedWithItsCaptions()
{
    QFETCH(int, right);
    QFETCH(int, wrong);
    QFETCH(int, attempts);
    TForm3 dialog(nullptr, right, wrong, attempts);
    const QList<std::pair<const char *, QString>> values {
        {"Label5", QString::fromUtf8("Правильно: %1").arg(right)},
        {"Label6", QString::fromUtf8("Неправильно: %1").arg(wrong)},
        {"Label7", QString::fromUtf8("Всего попыток: %1").arg(attempts)}};
    for (const auto &[name, spoken] : values) {
        auto *label = quenlark::test::Child<QLabel>(&dialog, name);
        QVERIFY(label);
        QCOMPARE(Accessible(label, QAccessible::Name), spoken);
        QCOMPARE(label->text(), spoken.section(u' ', -1));
    }
}

void TestAccessibility::previousAnswerNamesTheRightOne_data()
{
    QTest::addColumn<QByteArray>("lesson");
    QTest::addColumn<int>("right");
    QTest::addColumn<QStringList>("answers");

    QTest::newRow("first of three") << QByteArray("Q\r\n@yes\r\nno\r\nmaybe\r\n#\r\n#\r\n") << 1
                                    << QStringList {"yes", "no", "maybe", "", ""};
    QTest::newRow("last of five") << QByteArray("Q\r\na\r\nb\r\nc\r\nd\r\n@e\r\n") << 5
                                  << QStringList {"a", "b", "c", "d", "e"};
}

void TestAccessibility::previousAnswerNamesTheRightOne()
{
    QFETCH(QByteArray, lesson);
    QFETCH(int, right);
    QFETCH(QStringList, answers);
    TQuestionTable table;
    table.Read(lesson.toStdString());
    TForm4 dialog(nullptr, table[0], table.Encoding());
    for (int slot = 1; slot <= 5; ++slot) {
        auto *label = quenlark::test::Child<QLabel>(&dialog, qPrintable(QStringLiteral("Label%1").arg(slot)));
        QVERIFY(label);
        const QString name = Accessible(label, QAccessible::Name);
        if (slot == right) {
            QCOMPARE(name, QString::fromUtf8("Правильный ответ: ") + answers[slot - 1]);
            // Shown as it was: the answer alone, underlined.
            QCOMPARE(label->text(), answers[slot - 1]);
            QVERIFY(label->font().underline());
        } else {
            // Only the right answer is named so.
            QVERIFY2(!name.contains(QString::fromUtf8("Правильный")), qPrintable(name));
        }
    }
}

void TestAccessibility::focusIsOnTheFirstAnswer()
{
    OpenTrainer trainer(quenlark::test::NumberedLesson(3), m_clock);
    QVERIFY(trainer.Open());
    // The menu bar has the keyboard's attention when the command is chosen from it.
    trainer.Window().menuBar()->setFocus();
    trainer.Action("N6")->trigger();
    QCOMPARE(trainer.Window().focusWidget(), trainer.Button(1));

    // A wrong click leaves the focus on the clicked answer; the next question takes it to its first.
    QTest::mouseClick(trainer.WrongButton(), Qt::LeftButton);
    QPushButton *right = trainer.RightButton();
    right->setFocus();
    QTest::mouseClick(right, Qt::LeftButton);
    QCOMPARE(trainer.Window().lessonState().AttemptCount, 2);
    QCOMPARE(trainer.Window().focusWidget(), trainer.Button(1));
    // By key as by click.
    trainer.Button(3)->setFocus();
    QTest::keyClick(&trainer.Window(), static_cast<Qt::Key>(Qt::Key_0 + trainer.Window().lessonState().CorrectSlot));
    QCOMPARE(trainer.Window().lessonState().RightCount, 2);
    QCOMPARE(trainer.Window().focusWidget(), trainer.Button(1));
}

void TestAccessibility::blankButtonsTakeNoFocus_data()
{
    QTest::addColumn<QByteArray>("phase");
    QTest::addColumn<QByteArray>("focusable");

    // A lesson of questions with three answers and two blank slots: which buttons take the
    // focus, slot by slot.
    QTest::newRow("no lesson open") << QByteArray("none") << QByteArray("00000");
    QTest::newRow("a lesson open, not started") << QByteArray("open") << QByteArray("00000");
    QTest::newRow("a question of three answers") << QByteArray("question") << QByteArray("11100");
    QTest::newRow("the lesson aborted") << QByteArray("aborted") << QByteArray("00000");
}

void TestAccessibility::blankButtonsTakeNoFocus()
{
    QFETCH(QByteArray, phase);
    QFETCH(QByteArray, focusable);

    OpenTrainer trainer(quenlark::test::NumberedLesson(2), m_clock);
    if (phase != "none")
        QVERIFY(trainer.Open());
    if (phase == "question" || phase == "aborted")
        trainer.Action("N6")->trigger();
    if (phase == "aborted") {
        quenlark::test::ModalAnswer aborted([](QWidget *modal) { modal->close(); }, "QMessageBox");
        trainer.Action("N7")->trigger();
        QCOMPARE(aborted.answered(), 1);
    }
    for (int slot = 1; slot <= 5; ++slot) {
        QPushButton *button = trainer.Button(slot);
        const bool takesFocus = focusable[slot - 1] == '1';
        QCOMPARE(button->focusPolicy(), takesFocus ? Qt::StrongFocus : Qt::NoFocus);
        const QString name = Accessible(button, QAccessible::Name);
        // Never a nameless button: a blank one is named as blank.
        QVERIFY(!name.isEmpty());
        QCOMPARE(name == QString::fromUtf8("Нет ответа"), !takesFocus);
        QVERIFY(trainer.Window().focusWidget() != button || takesFocus);
    }
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
