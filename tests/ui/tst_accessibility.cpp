// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology is told of the main window: each answer button's answer, its key
// and whether the answer has been struck through; the question as it is shown.

#include "support/SettableClock.h"
#include "support/TestText.h"
#include "ui/CaptionLabel.h"
#include "ui/Unit1.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace quenlark;

namespace {

QString Accessible(QWidget *widget, QAccessible::Text text)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(text) : QStringLiteral("<no interface>");
}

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
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::StaticText);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
