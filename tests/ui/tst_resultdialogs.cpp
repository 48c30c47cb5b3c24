// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/QuestionTable.h"
#include "support/ModalDialogs.h"
#include "ui/AutoLabel.h"
#include "ui/CaptionLabel.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace quenlark;
using quenlark::test::AnswerModal;
using quenlark::test::Child;

// Builds the result window and the previous-answer window directly from given values and checks
// what their child widgets show and how they react to keys. Widgets are looked up by object name,
// so renaming one in a form breaks these tests. The record tests send raw lesson bytes through
// TQuestionTable and hand TForm4 one record together with the table's encoding, so reading,
// decoding and display are tested as one path. Qt Test runs a slot once per row of the slot with
// the same name plus "_data".
class TestResultDialogs final : public QObject
{
    Q_OBJECT

private slots:
    void resultShowsTheCounts_data();
    void resultShowsTheCounts();
    void previousAnswerShowsTheRecord_data();
    void previousAnswerShowsTheRecord();
    void questionAreaGrowsWithItsLines_data();
    void questionAreaGrowsWithItsLines();
    void keys_data();
    void keys();
};

void TestResultDialogs::resultShowsTheCounts_data()
{
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("wrong");
    QTest::addColumn<int>("attempts");

    QTest::newRow("ten questions, three wrong clicks") << 10 << 3 << 13;
    QTest::newRow("nothing") << 0 << 0 << 0;
    QTest::newRow("large") << 20000 << 123456 << 143456;
}

void TestResultDialogs::resultShowsTheCounts()
{
    QFETCH(int, right);
    QFETCH(int, wrong);
    QFETCH(int, attempts);

    TForm3 dialog(nullptr, right, wrong, attempts);
    // Ties each count to its own label. The rows with three different values would fail if two
    // labels were swapped.
    const std::array<std::pair<const char *, int>, 3> values = {
        {{"Label5", right}, {"Label6", wrong}, {"Label7", attempts}}};
    for (const auto &[name, count] : values) {
        auto *label = Child<QLabel>(&dialog, name);
        // Leaves the test function when the label is missing, so the null pointer is not used
        // below.
        QVERIFY2(label, name);
        QCOMPARE(label->text(), QString::number(count));
        // Sized to its text, so no digit is cut off and nothing stands beside it.
        QCOMPARE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
    }
}

void TestResultDialogs::previousAnswerShowsTheRecord_data()
{
    QTest::addColumn<QByteArray>("lesson");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("answers");
    // Slot number 1 to 5 of the underlined answer. 0 equals no slot, so then nothing may be
    // underlined.
    QTest::addColumn<int>("underlined");

    QTest::newRow("slot 2 marked") << QByteArray("Question\r\none\r\n@two\r\nthree\r\nfour\r\nfive\r\n") << 0
                                   << "Question" << QStringList {"one", "two", "three", "four", "five"} << 2;
    // "#" fills an unused slot and is shown as two spaces, not as empty text.
    QTest::newRow("two blank slots") << QByteArray("Q\r\n@a\r\nb\r\nc\r\n#\r\n#\r\n") << 0 << "Q"
                                     << QStringList {"a", "b", "c", "  ", "  "} << 1;
    // Slots 2 and 4 both carry "@", and only 4 may be underlined.
    QTest::newRow("the higher mark is underlined")
        << QByteArray("Q\r\na\r\n@b\r\nc\r\n@d\r\ne\r\n") << 0 << "Q" << QStringList {"a", "b", "c", "d", "e"} << 4;
    // The mark is stripped even with nothing behind it: slot 3 is empty, yet still the underlined
    // one.
    QTest::newRow("mark alone") << QByteArray("Q\r\na\r\nb\r\n@\r\nd\r\ne\r\n") << 0 << "Q"
                                << QStringList {"a", "b", "", "d", "e"} << 3;
    // An empty line still takes its slot, so "c" stays in slot 3 and does not move up.
    QTest::newRow("no mark, an empty answer")
        << QByteArray("Q\r\na\r\n\r\nc\r\nd\r\ne\r\n") << 0 << "Q" << QStringList {"a", "", "c", "d", "e"} << 0;
    QTest::newRow("slash breaks the line") << QByteArray("one/two\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n") << 0 << "one\ntwo"
                                           << QStringList {"a", "b", "  ", "  ", "  "} << 1;
    QTest::newRow("markup and ampersands as they are")
        << QByteArray("<b>Q<br> &amp; &A\r\n@<i>x</i>\r\nR&&D\r\n&\r\n#\r\n#\r\n") << 0 << "<b>Q<br> &amp; &A"
        << QStringList {"<i>x</i>", "R&&D", "&", "  ", "  "} << 1;
    QTest::newRow("Windows-1251") << QByteArray(
        "\xc2\xee\xef\xf0\xee\xf1\r\n@\xe4\xe0\r\n\xed\xe5\xf2\r\n#\r\n#\r\n#\r\n")
                                  << 0 << QString::fromUtf8("Вопрос")
                                  << QStringList {QString::fromUtf8("да"), QString::fromUtf8("нет"), "  ", "  ", "  "}
                                  << 1;
    // The same words as in the row before, in other bytes: the text comes out right only if the
    // table's encoding fits the lesson.
    QTest::newRow("UTF-8") << QString::fromUtf8("Вопрос\r\nда\r\n@нет\r\n#\r\n#\r\n#\r\n").toUtf8() << 0
                           << QString::fromUtf8("Вопрос")
                           << QStringList {QString::fromUtf8("да"), QString::fromUtf8("нет"), "  ", "  ", "  "} << 2;
    // A record is six lines, the question and five answers, so index 1 begins at the seventh line.
    QTest::newRow("second question") << QByteArray("Q1\r\n@a\r\nb\r\n#\r\n#\r\n#\r\nQ2\r\nc\r\n@d\r\n#\r\n#\r\n#\r\n")
                                     << 1 << "Q2" << QStringList {"c", "d", "  ", "  ", "  "} << 2;
    // Index 7 in a lesson of one question gives a record of empty strings, so the slots are ""
    // here and not the two spaces of "#".
    QTest::newRow("empty record past the lesson")
        << QByteArray("Q\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n") << 7 << "" << QStringList {"", "", "", "", ""} << 0;
}

void TestResultDialogs::previousAnswerShowsTheRecord()
{
    QFETCH(QByteArray, lesson);
    QFETCH(int, index);
    QFETCH(QString, question);
    QFETCH(QStringList, answers);
    QFETCH(int, underlined);

    TQuestionTable table;
    table.Read(lesson.toStdString());
    TForm4 dialog(nullptr, table[index], table.Encoding());

    auto *area = Child<TCaptionLabel>(&dialog, "KLabel21");
    QVERIFY(area);
    QCOMPARE(area->text(), question);
    for (int slot = 1; slot <= 5; ++slot) {
        auto *label = Child<QLabel>(&dialog, qPrintable(QStringLiteral("Label%1").arg(slot)));
        QVERIFY(label);
        // text() returns the same string for rich text, so the comparison below would not notice
        // markup being rendered. The format has to be checked by itself.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), answers.at(slot - 1));
        QVERIFY(label->font().bold());
        QCOMPARE(label->font().underline(), slot == underlined);
    }
}

void TestResultDialogs::questionAreaGrowsWithItsLines_data()
{
    QTest::addColumn<QByteArray>("question");
    QTest::addColumn<bool>("oneLine");

    QTest::newRow("one short line") << QByteArray("Translate") << true;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("two lines") << QByteArray("Translate/I want to tell you a true story.") << false;
    // There is no slash to break at, so the area must wrap the text at its width and grow for it.
    QTest::newRow("200 bytes without a slash")
        << QByteArray("I want to tell you a true story about a friend of mine who went to London a year ago and "
                      "came back speaking English better than anybody else in our little town, and all of it true.")
               .left(200)
        << false;
    // Seven slashes make eight lines, the tallest case here; the area must still end above the
    // bar.
    QTest::newRow("eight lines") << QByteArray("1/2/3/4/5/6/7/8") << false;
}

void TestResultDialogs::questionAreaGrowsWithItsLines()
{
    QFETCH(QByteArray, question);
    QFETCH(bool, oneLine);

    TQuestionTable table;
    // Completes the question to a full six-line record. An empty question leaves an empty first
    // line, which still counts as the question.
    table.Read((question + "\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n").toStdString());
    TForm4 dialog(nullptr, table[0], table.Encoding());
    auto *area = Child<TCaptionLabel>(&dialog, "KLabel21");
    auto *bar = Child<QWidget>(&dialog, "Shape1");
    QVERIFY(area && bar);

    QCOMPARE(area->geometry().topLeft(), QPoint(0, 0));
    QCOMPARE(area->width(), dialog.width());
    // The whole text is shown, and it stays above the answers' separator bar.
    QVERIFY2(area->height() >= area->textHeight(), qPrintable(QString::number(area->height())));
    QVERIFY(area->height() <= bar->y());
    if (oneLine)
        QCOMPARE(area->height(), 16);
    else
        QVERIFY(area->height() > 16);
}

void TestResultDialogs::keys_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("result") << "Form3";
    QTest::newRow("previous answer") << "Form4";
}

void TestResultDialogs::keys()
{
    QFETCH(QString, dialog);

    TQuestionTable table;
    table.Read("Q\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n");
    // Held as the base class, so that one exec() call below serves both windows.
    std::unique_ptr<QDialog> window;
    if (dialog == "Form3")
        window = std::make_unique<TForm3>(nullptr, 1, 2, 3);
    else
        window = std::make_unique<TForm4>(nullptr, table[0], table.Encoding());

    // Set up before exec(), which does not return until the window is closed. A failed check
    // inside leaves just the lambda, not the test function.
    AnswerModal(dialog, [](QWidget *open) {
        // "Ok" is the only control that takes the focus; Esc does not close the window.
        QCOMPARE(open->focusWidget()->objectName(), QString("Button1"));
        // With a single tab stop, Tab comes back to the same button.
        QTest::keyClick(open->focusWidget(), Qt::Key_Tab);
        QCOMPARE(open->focusWidget()->objectName(), QString("Button1"));
        QTest::keyClick(open->focusWidget(), Qt::Key_Escape);
        QVERIFY(open->isVisible());
        QTest::keyClick(open->focusWidget(), Qt::Key_Return);
    });
    // Accepted shows that Return pressed the button; a window closed by Esc would end as Rejected.
    QCOMPARE(window->exec(), int(QDialog::Accepted));
}

QTEST_MAIN(TestResultDialogs)
#include "tst_resultdialogs.moc"
