// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/LessonState.h"
#include "content/QuestionPresenter.h"
#include "content/QuestionTable.h"
#include "support/RecordingDisplay.h"
#include "support/ScriptedRandom.h"
#include "support/TestText.h"

#include <QTest>

#include <map>

using namespace quenlark;
using quenlark::test::Bytes;
using quenlark::test::RecordingDisplay;
using quenlark::test::ScriptedRandom;
using quenlark::test::Std;

namespace {

// Drives rgen with scripted random draws and a display that records what it is told, then compares
// the stored answer order, the labels, the visible buttons and the lesson state. Each test reads a
// small lesson into a table, calls rgen for one index and inspects table, state and display
// together. Because rgen writes the shuffled order back into the table, a second call on the same
// index works on the result of the first. The last test swaps the script for a real generator and
// counts how often each order comes up.
QByteArrayList Answers(const TQuestionRecord &record)
{
    QByteArrayList answers;
    for (const std::string_view answer : record.Answers)
        answers << Bytes(answer);
    return answers;
}

// What the buttons say, as opposed to Answers, which gives the stored texts with their marks and #
// lines.
QByteArrayList Labels(const RecordingDisplay &display)
{
    QByteArrayList labels;
    for (const std::string &text : display.answerText)
        labels << Bytes(text);
    return labels;
}

// One digit per button in slot order: 11000 means that only the first two are shown.
QString Visible(const RecordingDisplay &display)
{
    QString flags;
    for (const bool visible : display.answerVisible)
        flags += visible ? u'1' : u'0';
    return flags;
}

/// One question of six lines, CR LF ended.
std::string Question(const QByteArrayList &lines)
{
    // The separator goes between lines only, so the last line has no line end; Read still counts
    // it.
    return Std(lines.join("\r\n"));
}

} // namespace

class TestQuestionPresenter final : public QObject
{
    Q_OBJECT

private slots:
    void presentsQuestions_data();
    void presentsQuestions();
    void redrawsUnusablePositions();
    void secondShowingStartsFromTheStoredOrder();
    void restoresButtonsAndStyle();
    void emptyRecordStaysEmpty();
    void reachesAllOrdersAlike();
};

void TestQuestionPresenter::presentsQuestions_data()
{
    QTest::addColumn<QByteArrayList>("lines");
    // The k-th accepted draw names the old slot, counted from 1, whose answer moves into slot k.
    QTest::addColumn<QList<int>>("draws");
    QTest::addColumn<QByteArrayList>("stored");
    QTest::addColumn<QByteArrayList>("labels");
    QTest::addColumn<QString>("visible");
    // Counted from 1, after shuffling and compacting; 0 when no answer is marked.
    QTest::addColumn<int>("correctSlot");
    QTest::addColumn<QByteArray>("questionArea");

    const QList<int> identity {1, 2, 3, 4, 5};
    // Slot 1 takes the old fifth answer, slot 2 the old fourth, and so on.
    const QList<int> reversed {5, 4, 3, 2, 1};

    QTest::newRow("five answers, reversed")
        << QByteArrayList {"Q", "@a", "b", "c", "d", "e"} << reversed << QByteArrayList {"e", "d", "c", "b", "@a"}
        << QByteArrayList {"e", "d", "c", "b", "a"} << "11111" << 5 << QByteArray("Q\r\n");
    QTest::newRow("three blanks move to the end")
        << QByteArrayList {"Q", "#", "x", "#", "@y", "#"} << identity << QByteArrayList {"x", "@y", "#", "#", "#"}
        << QByteArrayList {"x", "y", "", "", ""} << "11000" << 2 << QByteArray("Q\r\n");
    // The reversal gives # @y # x #. Moving the blanks to the end then leaves @y x # # #, with the
    // other answers in their shuffled order.
    QTest::newRow("blanks compacted after the shuffle")
        << QByteArrayList {"Q", "#", "x", "#", "@y", "#"} << reversed << QByteArrayList {"@y", "x", "#", "#", "#"}
        << QByteArrayList {"y", "x", "", "", ""} << "11000" << 1 << QByteArray("Q\r\n");
    QTest::newRow("one blank") << QByteArrayList {"Q", "@a", "b", "c", "d", "#"} << identity
                               << QByteArrayList {"@a", "b", "c", "d", "#"} << QByteArrayList {"a", "b", "c", "d", ""}
                               << "11110" << 1 << QByteArray("Q\r\n");
    // Only the question has its slashes turned into CR; the answer a/b keeps its slash on the
    // button.
    QTest::newRow("slashes break the question")
        << QByteArrayList {"Translate /// I want", "@a/b", "c", "#", "#", "#"} << identity
        << QByteArrayList {"@a/b", "c", "#", "#", "#"} << QByteArrayList {"a/b", "c", "", "", ""} << "11000" << 1
        << QByteArray("Translate \r\r\r I want\r\n");
    QTest::newRow("@ alone is the marked answer")
        << QByteArrayList {"Q", "@", "b", "#", "#", "#"} << identity << QByteArrayList {"@", "b", "#", "#", "#"}
        << QByteArrayList {"", "b", "", "", ""} << "11000" << 1 << QByteArray("Q\r\n");
    QTest::newRow("two marked answers: the last wins")
        << QByteArrayList {"Q", "@a", "b", "@c", "#", "#"} << identity << QByteArrayList {"@a", "b", "@c", "#", "#"}
        << QByteArrayList {"a", "b", "c", "", ""} << "11100" << 3 << QByteArray("Q\r\n");
    QTest::newRow("@ inside an answer does not mark it")
        << QByteArrayList {"Q", "a@b", "@c", "#", "#", "#"} << identity << QByteArrayList {"a@b", "@c", "#", "#", "#"}
        << QByteArrayList {"a@b", "c", "", "", ""} << "11000" << 2 << QByteArray("Q\r\n");
    // An empty line is not a blank: only # hides a button. An empty answer also has no first byte
    // that could be a mark.
    QTest::newRow("empty answer has a button and is never marked")
        << QByteArrayList {"Q", "", "@c", "#", "#", "#"} << identity << QByteArrayList {"", "@c", "#", "#", "#"}
        << QByteArrayList {"", "c", "", "", ""} << "11000" << 2 << QByteArray("Q\r\n");
    // The test starts with CorrectSlot at 4, so the 0 shows that rgen clears the old value even
    // when it finds no mark.
    QTest::newRow("no marked answer sets no right slot")
        << QByteArrayList {"Q", "a", "b", "#", "#", "#"} << identity << QByteArrayList {"a", "b", "#", "#", "#"}
        << QByteArrayList {"a", "b", "", "", ""} << "11000" << 0 << QByteArray("Q\r\n");
    QTest::newRow("four blanks show the one answer once")
        << QByteArrayList {"Q", "#", "#", "#", "@a", "#"} << identity << QByteArrayList {"@a", "#", "#", "#", "#"}
        << QByteArrayList {"a", "", "", "", ""} << "10000" << 1 << QByteArray("Q\r\n");
    QTest::newRow("five blanks show no button")
        << QByteArrayList {"Q", "#", "#", "#", "#", "#"} << identity << QByteArrayList {"#", "#", "#", "#", "#"}
        << QByteArrayList {"", "", "", "", ""} << "00000" << 0 << QByteArray("Q\r\n");
}

void TestQuestionPresenter::presentsQuestions()
{
    QFETCH(QByteArrayList, lines);
    QFETCH(QList<int>, draws);
    QFETCH(QByteArrayList, stored);
    QFETCH(QByteArrayList, labels);
    QFETCH(QString, visible);
    QFETCH(int, correctSlot);
    QFETCH(QByteArray, questionArea);

    TQuestionTable table;
    QCOMPARE(table.Read(Question(lines)), 1);
    TLessonState state;
    state.CorrectSlot = 4; // left from an earlier question
    // Differs from the index about to be shown, so that the check for 0 below proves an
    // assignment.
    state.CurrentIndex = 9;
    ScriptedRandom random({draws.begin(), draws.end()});
    RecordingDisplay display;

    rgen(0, table, state, random, display);

    QCOMPARE(Answers(table[0]), stored);
    QCOMPARE(Labels(display), labels);
    QCOMPARE(Visible(display), visible);
    QCOMPARE(state.CorrectSlot, correctSlot);
    QCOMPARE(state.CurrentIndex, 0);
    QCOMPARE(Bytes(display.questionText), questionArea);
    // The line breaks are made for the display only; the table keeps the slashes.
    QCOMPARE(Bytes(table[0].QuestionText), lines.first());
    // Each draw has to be requested with 6, whatever the number of blanks.
    QVERIFY(std::all_of(random.arguments.begin(), random.arguments.end(), [](int n) { return n == 6; }));
}

void TestQuestionPresenter::redrawsUnusablePositions()
{
    TQuestionTable table;
    table.Read(Question({"Q", "a", "b", "c", "d", "@e"}));
    TLessonState state;
    // 0 is never a position, and a position already taken is drawn again.
    ScriptedRandom random({0, 3, 3, 0, 1, 3, 1, 5, 2, 4});
    RecordingDisplay display;
    rgen(0, table, state, random, display);
    QCOMPARE(Answers(table[0]), (QByteArrayList {"c", "a", "@e", "b", "d"}));
    QCOMPARE(state.CorrectSlot, 3);
    // All ten draws are used, five accepted and five refused.
    QCOMPARE(random.arguments.size(), std::size_t(10));
}

void TestQuestionPresenter::secondShowingStartsFromTheStoredOrder()
{
    TQuestionTable table;
    table.Read(Question({"Q", "#", "x", "#", "@y", "#"}));
    TLessonState state;
    // Two showings of five draws each. The first reverses the file's order and, with the blanks
    // moved back, stores @y x # # #. Applied to that order, 2 1 3 4 5 swaps the two answers and
    // leaves the blanks in place.
    ScriptedRandom random({5, 4, 3, 2, 1, 2, 1, 3, 4, 5});
    RecordingDisplay display;
    rgen(0, table, state, random, display);
    QCOMPARE(Answers(table[0]), (QByteArrayList {"@y", "x", "#", "#", "#"}));
    rgen(0, table, state, random, display);
    QCOMPARE(Answers(table[0]), (QByteArrayList {"x", "@y", "#", "#", "#"}));
    QCOMPARE(state.CorrectSlot, 2);
    // Shuffling only moves the blanks, so their number must not build up from one showing to the
    // next.
    QCOMPARE(table[0].BlankCount, 3);
}

void TestQuestionPresenter::restoresButtonsAndStyle()
{
    TQuestionTable table;
    table.Read(Question({"Q1", "@a", "b", "#", "#", "#", "Q2", "@a", "b", "c", "d", "#"}));
    TLessonState state;
    ScriptedRandom random;
    RecordingDisplay display;
    rgen(0, table, state, random, display);
    QCOMPARE(Visible(display), QString("11000"));
    // Stands for a style left on a button by the previous question.
    display.answerStyle[0] = AnswerStyle::BoldStruckOut;
    rgen(1, table, state, random, display);
    // Buttons 3 and 4 were hidden by the first question and must come back for the second.
    QCOMPARE(Visible(display), QString("11110"));
    // The style is reset on all five buttons, the hidden fifth one included.
    for (const AnswerStyle style : display.answerStyle)
        QCOMPARE(style, AnswerStyle::Bold);
}

void TestQuestionPresenter::emptyRecordStaysEmpty()
{
    TQuestionTable table;
    table.Read(Question({"Q", "@a", "b", "#", "#", "#"}));
    TLessonState state;
    ScriptedRandom random;
    RecordingDisplay display;
    // Only record 0 was loaded. The answers of record 5000 are empty texts and not #, so all five
    // buttons appear without a label.
    rgen(5000, table, state, random, display);
    QCOMPARE(Answers(table[5000]), (QByteArrayList {"", "", "", "", ""}));
    QCOMPARE(Labels(display), (QByteArrayList {"", "", "", "", ""}));
    QCOMPARE(Visible(display), QString("11111"));
    // The line end is added even after an empty question.
    QCOMPARE(Bytes(display.questionText), QByteArray("\r\n"));
    QCOMPARE(state.CorrectSlot, 0);
    QCOMPARE(state.CurrentIndex, 5000);
}

void TestQuestionPresenter::reachesAllOrdersAlike()
{
    TQuestionTable table;
    table.Read(Question({"Q", "1", "2", "3", "4", "5"}));
    TLessonState state;
    // A fixed seed makes the draws, and so the counts below, the same on each run with the same
    // library.
    StdRandomSource random(20261215);
    RecordingDisplay display;

    // Each showing starts from the order the one before stored, so count the labels seen.
    std::map<QByteArray, int> seen;
    // Five answers have 120 orders, so 24000 showings give 200 per order on average.
    const int showings = 120 * 200;
    for (int i = 0; i < showings; ++i) {
        rgen(0, table, state, random, display);
        // The labels are single characters, so the joined text identifies the order without
        // separators.
        ++seen[Labels(display).join()];
    }
    QCOMPARE(seen.size(), std::size_t(120));
    // The standard deviation of a count is about 14, so a distance of 80 from the mean is more
    // than five deviations.
    for (const auto &[order, count] : seen)
        QVERIFY2(count > 120 && count < 280, order.constData());
}

QTEST_APPLESS_MAIN(TestQuestionPresenter)
#include "tst_questionpresenter.moc"
