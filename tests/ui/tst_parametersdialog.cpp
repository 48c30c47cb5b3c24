// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/LessonState.h"
#include "settings/Settings.h"
#include "support/ModalDialogs.h"
#include "support/TestText.h"
#include "ui/Unit2.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace quenlark;
using quenlark::test::AnswerModal;
using quenlark::test::Child;
using quenlark::test::ReadSettingsFile;
using quenlark::test::UseConfigFolder;
using quenlark::test::WriteSettingsFile;

namespace {

/// Types one character as the keyboard does: its key and its text, Cyrillic letters included.
void TypeCharacter(QWidget *widget, QChar c)
{
    // An ASCII character's key is the code of its capital, as Qt's key codes have it: 'a' gives
    // 0x41, which is Qt::Key_A, and '7' gives 0x37. A letter beyond ASCII gets Key_unknown, so
    // only the event's text tells the widget what was typed.
    const int key = c.unicode() < 0x80 ? c.toUpper().unicode() : int(Qt::Key_unknown);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    // sendEvent returns once the widget has handled the event, so both events can live on the
    // stack and the edit is done before the next character.
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

} // namespace

// Each test writes a settings file, reads it into a TLessonState, builds TForm2 from that state
// and runs it with exec(). Because exec() blocks until the dialog closes, the clicks and checks
// for the open dialog are handed to AnswerModal beforehand; what was written is compared after
// exec() returns.
class TestParametersDialog final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function and again before each data row, so no row sees
    // the settings another row wrote.
    void init();
    void opensWithTheSettings_data();
    void opensWithTheSettings();
    void typedNumbers_data();
    void typedNumbers();
    void arrowsStayInRange_data();
    void arrowsStayInRange();
    void closingOtherwiseWritesNothing();
    void timerFollowsTheBox();
    void failedWriteStillCloses();
    void focusAndTabOrder();

private:
    // The settings folder of the current row. Replacing it in init() deletes the former folder
    // with its contents.
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestParametersDialog::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    UseConfigFolder(*m_home);
}

// The columns are the file's bytes before the dialog opens, the box and the field text they lead
// to, and the file's bytes after OK. The last differs from the first where the input was not in
// its plain form: "yes" and 7 come back as "false" and 7.
void TestParametersDialog::opensWithTheSettings_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("random, 200") << QByteArray("true\r\n200\r\n") << true << "200" << QByteArray("true\r\n200\r\n");
    QTest::newRow("file order, 35") << QByteArray("false\r\n35\r\n") << false << "35" << QByteArray("false\r\n35\r\n");
    QTest::newRow("neither true nor false")
        << QByteArray("yes\r\n7\r\n") << false << "7" << QByteArray("false\r\n7\r\n");
    QTest::newRow("True is not true") << QByteArray("True\r\n7\r\n") << false << "7" << QByteArray("false\r\n7\r\n");
    // A number outside 0 to 20000 is brought to the nearer end rather than refused: 25000 becomes
    // 20000, and -5 further down becomes 0.
    QTest::newRow("above the range") << QByteArray("true\r\n25000\r\n") << true << "20000"
                                     << QByteArray("true\r\n20000\r\n");
    QTest::newRow("highest") << QByteArray("true\r\n20000\r\n") << true << "20000" << QByteArray("true\r\n20000\r\n");
    QTest::newRow("negative") << QByteArray("true\r\n-5\r\n") << true << "0" << QByteArray("true\r\n0\r\n");
    // $14 is 1 * 16 + 4 = 20; the field shows it in decimal, and OK writes it back in decimal.
    QTest::newRow("hexadecimal, LF only after it")
        << QByteArray("false\r\n$14") << false << "20" << QByteArray("false\r\n20\r\n");
}

void TestParametersDialog::opensWithTheSettings()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, checked);
    QFETCH(QString, shown);
    QFETCH(QByteArray, written);

    // The file has to be in place before ReadFromFile, and the state filled before the dialog is
    // built from it.
    WriteSettingsFile(*m_home, settings);
    TLessonState state;
    ReadFromFile(state);
    TForm2 dialog(nullptr, state);
    auto *box = Child<QCheckBox>(&dialog, "CheckBox1");
    auto *field = Child<QSpinBox>(&dialog, "SpinEdit1");
    auto *ok = Child<QPushButton>(&dialog, "Button1");
    QVERIFY(box && field && ok);
    // The caption is Cyrillic, U+041E and U+043A. A Latin "Ok" looks the same but would not
    // compare equal.
    QCOMPARE(ok->text(), QString::fromUtf16(u"\u041E\u043A"));
    // Until the timer first ticks, the field is enabled whatever the box shows.
    QVERIFY(field->isEnabled());

    AnswerModal("Form2", [&](QWidget *) {
        QCOMPARE(box->isChecked(), checked);
        QCOMPARE(field->text(), shown);
        // The field follows the box only at a timer tick, so this check polls; a plain comparison
        // could come too early in the rows with the box unchecked.
        QTRY_COMPARE(field->isEnabled(), checked);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(ReadSettingsFile(*m_home), written);
}

// What is typed replaces the 200 the dialog opens with. The text and the number written are
// separate columns because they can differ: "007" stays as typed while 7 is written, and text that
// is no whole number, such as a lone "-", stays in the field while 0 is written.
void TestParametersDialog::typedNumbers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("written");

    // Taken from the system locale, so the row types "1.5" or "1,5" as the machine running the
    // test would have it.
    const QString separator = QLocale::system().decimalPoint();
    // "\b" stands for Backspace and "\r" for Enter.
    QTest::newRow("in range") << "1234"
                              << "1234" << 1234;
    QTest::newRow("above the range") << "25000"
                                     << "20000" << 20000;
    // This number does not fit a 32-bit int, whose highest value is 2147483647, yet it must end at
    // 20000 like 25000 does and not at 0 like text that is no number.
    QTest::newRow("far above the range") << "99999999999"
                                         << "20000" << 20000;
    QTest::newRow("below the range") << "-5"
                                     << "0" << 0;
    // With the whole text selected, one Backspace empties the field.
    QTest::newRow("empty") << "\b"
                           << "" << 0;
    QTest::newRow("sign alone") << "-"
                                << "-" << 0;
    QTest::newRow("plus sign") << "+7"
                               << "+7" << 7;
    QTest::newRow("leading zeros") << "007"
                                   << "007" << 7;
    // The separator is accepted as a character, but the result is not cut down to 1: it counts as
    // no whole number, so 0 is written.
    QTest::newRow("decimal separator") << "1" + separator + "5"
                                       << "1" + separator + "5" << 0;
    QTest::newRow("letters are ignored") << "12ab3"
                                         << "123" << 123;
    QTest::newRow("space is ignored") << "1 2"
                                      << "12" << 12;
    QTest::newRow("Cyrillic is ignored") << QString::fromUtf8("4ж5") << "45" << 45;
    // The 5 after Enter can only arrive if Enter neither closed the dialog nor changed the text.
    QTest::newRow("Enter is ignored") << "4\r5"
                                      << "45" << 45;
    QTest::newRow("Backspace edits") << "129\b"
                                     << "12" << 12;
}

void TestParametersDialog::typedNumbers()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, written);

    WriteSettingsFile(*m_home, "true\r\n200\r\n");
    TLessonState state;
    ReadFromFile(state);
    TForm2 dialog(nullptr, state);
    auto *field = Child<QSpinBox>(&dialog, "SpinEdit1");
    auto *ok = Child<QPushButton>(&dialog, "Button1");
    QVERIFY(field && ok);

    AnswerModal("Form2", [&](QWidget *window) {
        // The click goes to the line edit inside the spin box, but it is the spin box that then
        // reports the focus.
        QTest::mouseClick(field->findChild<QLineEdit *>(), Qt::LeftButton);
        QTRY_VERIFY(field->hasFocus());
        // Selects the 200 read from the file, so that the first key replaces it instead of being
        // added to it.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        // Backspace and Enter are sent as real keys; everything else goes through TypeCharacter,
        // which can also carry letters that have no Qt key.
        for (const QChar c : typed) {
            if (c == QLatin1Char('\b'))
                QTest::keyClick(field, Qt::Key_Backspace);
            else if (c == QLatin1Char('\r'))
                QTest::keyClick(field, Qt::Key_Return);
            else
                TypeCharacter(field, c);
        }
        // None of the keys typed, Enter included, may have closed the dialog before OK is clicked.
        QVERIFY(window->isVisible());
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    // The dialog object outlives exec(), so the field can still be read after closing.
    QCOMPARE(field->text(), shown);
    QCOMPARE(ReadSettingsFile(*m_home), "true\r\n" + QByteArray::number(written) + "\r\n");
}

// One key press moves the number by one, and at either end it stays put instead of wrapping round:
// Up at 20000 gives 20000, Down at 0 gives 0.
void TestParametersDialog::arrowsStayInRange_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("shown");

    QTest::newRow("up from 199") << QByteArray("true\r\n199\r\n") << int(Qt::Key_Up) << "200";
    QTest::newRow("up at the top") << QByteArray("true\r\n20000\r\n") << int(Qt::Key_Up) << "20000";
    QTest::newRow("down from 1") << QByteArray("true\r\n1\r\n") << int(Qt::Key_Down) << "0";
    QTest::newRow("down at the bottom") << QByteArray("true\r\n0\r\n") << int(Qt::Key_Down) << "0";
}

void TestParametersDialog::arrowsStayInRange()
{
    QFETCH(QByteArray, settings);
    QFETCH(int, key);
    QFETCH(QString, shown);

    WriteSettingsFile(*m_home, settings);
    TLessonState state;
    ReadFromFile(state);
    TForm2 dialog(nullptr, state);
    auto *field = Child<QSpinBox>(&dialog, "SpinEdit1");
    QVERIFY(field);
    AnswerModal("Form2", [&](QWidget *window) {
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClick(field, Qt::Key(key));
        QCOMPARE(field->text(), shown);
        // Closing without OK is enough here, since only the field's text is under test.
        window->close();
    });
    dialog.exec();
}

void TestParametersDialog::closingOtherwiseWritesNothing()
{
    WriteSettingsFile(*m_home, "false\r\n35\r\n");
    TLessonState state;
    ReadFromFile(state);
    TForm2 dialog(nullptr, state);
    auto *box = Child<QCheckBox>(&dialog, "CheckBox1");
    auto *field = Child<QSpinBox>(&dialog, "SpinEdit1");
    QVERIFY(box && field);

    AnswerModal("Form2", [&](QWidget *window) {
        // Both values now differ from the file's false and 35, so a write on closing would show in
        // the comparison at the end. setValue works even while the unchecked box keeps the field
        // disabled.
        box->setChecked(true);
        field->setValue(99);
        // No cancel button: Esc leaves the dialog open.
        QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
        QVERIFY(window->isVisible());
        window->close(); // the close button of the title bar
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QCOMPARE(ReadSettingsFile(*m_home), QByteArray("false\r\n35\r\n"));
}

void TestParametersDialog::timerFollowsTheBox()
{
    WriteSettingsFile(*m_home, "true\r\n50\r\n");
    TLessonState state;
    ReadFromFile(state);
    TForm2 dialog(nullptr, state);
    auto *box = Child<QCheckBox>(&dialog, "CheckBox1");
    auto *field = Child<QSpinBox>(&dialog, "SpinEdit1");
    auto *timer = Child<QTimer>(&dialog, "Timer1");
    QVERIFY(box && field && timer);
    QCOMPARE(timer->interval(), 10);

    AnswerModal("Form2", [&](QWidget *window) {
        QVERIFY(timer->isActive());
        QVERIFY(field->isEnabled());
        // The box itself changes at once, but the field only at the next tick, hence the polling.
        // The limit of 1000 ms leaves room for about a hundred ticks of 10 ms.
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(!box->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(!field->isEnabled(), 1000);
        QTest::mouseClick(box, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(field->isEnabled(), 1000);
        // Being disabled and enabled again must not lose the number.
        QCOMPARE(field->text(), QString("50"));
        window->close();
    });
    dialog.exec();
}

void TestParametersDialog::failedWriteStillCloses()
{
    WriteSettingsFile(*m_home, "true\r\n200\r\n");
    TLessonState state;
    ReadFromFile(state);
    TForm2 dialog(nullptr, state);
    auto *ok = Child<QPushButton>(&dialog, "Button1");
    QVERIFY(ok);

    // From here on the settings folder cannot be made: a file stands in its place.
    QTemporaryDir blocked;
    // The state and the dialog were made while the good folder was still in use; redirecting the
    // settings earlier would have made the reading fail instead of the writing.
    QVERIFY(blocked.isValid());
    QFile blocker(blocked.filePath("quenlark"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocked.path()));

    QString message;
    // The click on OK leads to the error box while exec() is still running, so the answers for
    // both windows must be registered before it.
    AnswerModal("Form2", [&](QWidget *) { QTest::mouseClick(ok, Qt::LeftButton); });
    AnswerModal("ErrorBox", [&](QWidget *window) {
        // The text is copied out before the box closes. The cast relies on the window called
        // ErrorBox being a QMessageBox.
        message = static_cast<QMessageBox *>(window)->text();
        window->close();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QVERIFY2(!message.isEmpty(), "the failed write shows its error");
    // The good folder still holds the old settings, as the failed write was aimed at the blocked
    // one.
    QCOMPARE(ReadSettingsFile(*m_home), QByteArray("true\r\n200\r\n"));
}

void TestParametersDialog::focusAndTabOrder()
{
    // The box has to be checked here: with it unchecked the field would be disabled, and Tab skips
    // disabled widgets.
    WriteSettingsFile(*m_home, "true\r\n200\r\n");
    TLessonState state;
    ReadFromFile(state);
    TForm2 dialog(nullptr, state);
    QStringList visited;
    AnswerModal("Form2", [&](QWidget *window) {
        // Each name is noted before Tab is pressed, so the first one is the widget focused on
        // opening. Four steps over three widgets show that the order comes round to the button
        // again.
        for (int step = 0; step < 4; ++step) {
            visited << window->focusWidget()->objectName();
            QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        }
        window->close();
    });
    dialog.exec();
    QCOMPARE(visited, QStringList({"Button1", "CheckBox1", "SpinEdit1", "Button1"}));
}

// QTEST_MAIN creates the QApplication that the widgets need and then runs the private slots.
QTEST_MAIN(TestParametersDialog)
#include "tst_parametersdialog.moc"
