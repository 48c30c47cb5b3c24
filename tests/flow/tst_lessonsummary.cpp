// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/LessonState.h"
#include "content/QuestionTable.h"
#include "flow/LessonFlow.h"
#include "flow/LessonSummary.h"
#include "history/History.h"
#include "runtime/Errors.h"
#include "support/FlowRun.h"
#include "support/RecordingDisplay.h"
#include "support/ScriptedRandom.h"
#include "support/SettableClock.h"
#include "support/TestText.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace quenlark;
using quenlark::test::Bytes;
using quenlark::test::FlowRun;
using quenlark::test::NumberedLesson;
using quenlark::test::RecordingDisplay;
using quenlark::test::ScriptedRandom;
using quenlark::test::SettableClock;
using quenlark::test::Std;

namespace {

/// Three questions in file order; the first breaks its line.
const QByteArray kLesson = "Q0/line two\r\n@R0\r\nW0\r\nV0\r\n#\r\n#\r\n"
                           "Q1\r\nW1\r\n@R1\r\nV1\r\n#\r\n#\r\n"
                           "Q2\r\nW2\r\nV2\r\n@R2\r\nU2\r\n#\r\n";

/// Clicks the answer slot that shows text.
void Click(FlowRun &trainer, const QByteArray &text)
{
    // Slots are counted from 1 for AnswerClick, so a text found at index 0 is clicked as slot 1. A
    // text that is not shown fails here, but QVERIFY2 leaves only this helper, so the caller has
    // to look for the failure itself.
    const auto &shown = trainer.display.answerText;
    const auto found = std::find(shown.begin(), shown.end(), Std(text));
    QVERIFY2(found != shown.end(), text.constData());
    trainer.flow.AnswerClick(static_cast<int>(found - shown.begin()) + 1);
}

/// A missed question of a summary as "question|pick,pick|right answer".
QByteArray Describe(const TSummaryQuestion &question)
{
    // Picks keep their order and their repeats. A first question answered W0, V0, W0 and then R0
    // reads "Q0/line two|W0,V0,W0|R0".
    QByteArrayList picks;
    for (const std::string &pick : question.WrongPicks)
        picks << Bytes(pick);
    return Bytes(question.Question) + '|' + picks.join(',') + '|' + Bytes(question.RightAnswer);
}

} // namespace

// Drives whole lessons through a flow and reads the summary they leave: its contents, when its
// command is on, the CSV made from it and where that CSV may be written. Qt Test runs each slot
// once for every row of the slot of the same name ending in _data.
class TestLessonSummary final : public QObject
{
    Q_OBJECT

private slots:
    void picksInOrder_data();
    void picksInOrder();
    void enabledState_data();
    void enabledState();
    void report_data();
    void report();
    void reportNeverReplacesTheOpenLesson_data();
    void reportNeverReplacesTheOpenLesson();
};

void TestLessonSummary::picksInOrder_data()
{
    // The counts and seconds follow from the steps. In "two misses" seven clicks at 30 seconds
    // make 210; four are wrong and three right, and only Q1 is right at its first click, which
    // gives 3, 1, 3, 4, 7, 0.
    QTest::addColumn<QByteArrayList>("steps");
    QTest::addColumn<QByteArrayList>("missed");
    // Questions shown that got a click, right at the first click, the three counts, aborted.
    QTest::addColumn<QList<int>>("counts");
    // Each click comes half a minute after the step before it.
    QTest::addColumn<int>("seconds");

    // s starts the lesson, a aborts it, m repeats the mistakes; any other step clicks the answer
    // that shows it.
    QTest::newRow("two misses") << QByteArrayList {"s", "W0", "V0", "W0", "R0", "R1", "U2", "R2"}
                                << QByteArrayList {"Q0/line two|W0,V0,W0|R0", "Q2|U2|R2"}
                                << QList<int> {3, 1, 3, 4, 7, 0} << 210;
    // The abort takes no time of its own, so only the two clicks count: 60 seconds. Q1 is listed
    // although its right answer was never clicked.
    QTest::newRow("aborted on a missed question")
        << QByteArrayList {"s", "R0", "V1", "a"} << QByteArrayList {"Q1|V1|R1"} << QList<int> {2, 1, 1, 1, 2, 1} << 60;
    // A question that was shown but never clicked counts nowhere, so every figure but the abort is
    // zero.
    QTest::newRow("aborted before a click")
        << QByteArrayList {"s", "a"} << QByteArrayList {} << QList<int> {0, 0, 0, 0, 0, 1} << 0;
    // The summary is that of the round alone: the W0 of the lesson before it is gone, and the 60
    // seconds are the round's two clicks, not all six.
    QTest::newRow("a round over the mistakes keeps its own picks")
        << QByteArrayList {"s", "W0", "R0", "R1", "R2", "m", "V0", "R0"} << QByteArrayList {"Q0/line two|V0|R0"}
        << QList<int> {1, 0, 1, 1, 2, 0} << 60;
}

void TestLessonSummary::picksInOrder()
{
    QFETCH(QByteArrayList, steps);
    QFETCH(QByteArrayList, missed);
    QFETCH(QList<int>, counts);
    QFETCH(int, seconds);

    FlowRun trainer("false\r\n3\r\n", kLesson);
    // The history reads its time from this clock, so Pass moves the times from which the summary's
    // length is found.
    SettableClock clock;
    THistory history(clock, Std(QFile::encodeName(trainer.Folder().filePath("history.sqlite"))));
    // The flow gets the history before the lesson is opened and started, so the whole lesson runs
    // with it.
    trainer.flow.UseHistory(history);
    trainer.Open();
    for (const QByteArray &step : steps) {
        if (step == "s")
            trainer.flow.StartLesson();
        else if (step == "a")
            trainer.flow.AbortLesson();
        else if (step == "m")
            trainer.flow.StartRepeatRound();
        else {
            // Time passes before the click, not after it: the last click ends the lesson, and half
            // a minute added later would fall outside it, making 180 of the 210 seconds.
            clock.Pass(30);
            Click(trainer, step);
        }
        // A check that fails inside Click returns only from Click. Without this the remaining
        // steps would run on in a lesson that is out of step with the script.
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY(!trainer.flow.LessonRunning());

    const TLessonSummary &summary = trainer.flow.Summary();
    QByteArrayList listed;
    for (const TSummaryQuestion &question : summary.Missed)
        listed << Describe(question);
    QCOMPARE(listed, missed);
    // The order here is that of the counts column; the abort is turned into 1 or 0 to fit in the
    // same list.
    const QList<int> actual {summary.Clicked,    summary.FirstTry,     summary.RightCount,
                             summary.WrongCount, summary.AttemptCount, summary.Aborted ? 1 : 0};
    QCOMPARE(actual, counts);
    QCOMPARE(Bytes(summary.LessonPath), Bytes(trainer.LessonPath()));
    // The lesson's text is plain ASCII, which would be the same bytes in UTF-8; the summary is
    // expected to name windows-1251 for it.
    QCOMPARE(summary.Encoding, TextEncoding::Windows1251);
    // The lesson's own break of the first question's line, for the window to show.
    for (const TSummaryQuestion &question : summary.Missed)
        QCOMPARE(question.LineBreak, '/');
    // From the start of the lesson or round to its end, by the clock that records it.
    QCOMPARE(summary.Seconds(), std::optional<std::int64_t>(seconds));
}

void TestLessonSummary::enabledState_data()
{
    // Each step of the script has one digit in enabled, taken after that step. For "oswrr" a wrong
    // click and the right one settle the first question, the last right click ends the lesson, and
    // only then does the digit become 1.
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("due");
    // Whether the summary command is on after each step of the script.
    QTest::addColumn<QByteArray>("enabled");

    // o opens the two-question lesson, s starts a lesson, w and r click a wrong and the right
    // answer, a aborts, m repeats the mistakes, h drills the hardest questions, t tries the
    // lesson from the editor, v reviews what is due (two questions of the same lesson, taken ten
    // days before, when due is set).
    QTest::newRow("lesson file open") << QByteArray("o") << false << QByteArray("0");
    QTest::newRow("lesson running") << QByteArray("osw") << false << QByteArray("000");
    QTest::newRow("lesson finished") << QByteArray("oswrr") << false << QByteArray("00001");
    QTest::newRow("lesson aborted") << QByteArray("oswa") << false << QByteArray("0001");
    QTest::newRow("lesson aborted before a click") << QByteArray("osa") << false << QByteArray("001");
    // The fourth step ends the lesson and turns the command on; the next start turns it off again
    // at once, before any click.
    QTest::newRow("until the next lesson starts") << QByteArray("osrrsr") << false << QByteArray("000100");
    // Opening a lesson file starts nothing, so the summary of the lesson that ended stays within
    // reach.
    QTest::newRow("another lesson file opened") << QByteArray("osrro") << false << QByteArray("00011");
    // Only one question was missed, so a single right click ends the round. The drill of the
    // hardest questions below is as short for the same reason.
    QTest::newRow("repeat round") << QByteArray("oswrrmr") << false << QByteArray("0000101");
    QTest::newRow("repeat round aborted") << QByteArray("oswrrma") << false << QByteArray("0000101");
    QTest::newRow("hardest questions drilled") << QByteArray("oswrrhr") << false << QByteArray("0000101");
    QTest::newRow("tried from the editor") << QByteArray("otrr") << false << QByteArray("0001");
    QTest::newRow("review with no lesson open") << QByteArray("vwrr") << true << QByteArray("0001");
    QTest::newRow("review aborted") << QByteArray("ovra") << true << QByteArray("0001");
    QTest::newRow("lesson after a review") << QByteArray("ovrrs") << true << QByteArray("00010");
    // The questions were answered right a moment ago, so none is due. The review that does not
    // start must leave the finished lesson's summary on.
    QTest::newRow("review with nothing due starts nothing") << QByteArray("osrrv") << false << QByteArray("00011");
}

void TestLessonSummary::enabledState()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, due);
    QFETCH(QByteArray, enabled);

    FlowRun trainer("false\r\n200\r\n", NumberedLesson(2));
    SettableClock clock;
    THistory history(clock, Std(QFile::encodeName(trainer.Folder().filePath("history.sqlite"))));
    // A second flow with its own table, state and display takes the lesson, so that the flow under
    // test shares only the history with it and still has no lesson of its own behind it.
    if (due) {
        // The lesson taken ten days ago, every question right: both are due today.
        TQuestionTable questions;
        TLessonState state;
        ScriptedRandom random;
        RecordingDisplay display;
        TLessonFlow earlier(questions, state, random, display);
        earlier.UseHistory(history);
        earlier.StartUp();
        earlier.FirstActivation();
        earlier.OpenLesson(trainer.LessonPath());
        earlier.StartLesson();
        while (display.results.empty())
            earlier.AnswerClick(state.CorrectSlot);
        // Ten days in seconds, passed before the flow under test is given the history, so that its
        // review finds both questions due.
        clock.Pass(10 * 86400);
    }
    trainer.flow.UseHistory(history);
    trainer.Activate();
    // Before any lesson has ended there is nothing to sum up, so the command starts off.
    QCOMPARE(trainer.display.commandEnabled.at(TCommand::LessonSummaryCommand), false);

    QByteArray states;
    for (const char step : script) {
        switch (step) {
        case 'o': trainer.flow.OpenLesson(trainer.LessonPath()); break;
        case 's': trainer.flow.StartLesson(); break;
        case 'w': trainer.ClickWrong(); break;
        case 'r': trainer.ClickRight(); break;
        case 'a': trainer.flow.AbortLesson(); break;
        case 'm': trainer.flow.StartRepeatRound(); break;
        case 't': trainer.flow.StartTryRound(); break;
        case 'h': trainer.flow.StartHardestDrill(); break;
        // The number of questions tells whether a review began: both questions of the lesson when
        // it was taken ten days ago, and 0 when nothing is due.
        case 'v': QCOMPARE(trainer.flow.StartReview().Questions, due ? 2 : 0); break;
        default: QFAIL("unknown step");
        }
        states += trainer.display.commandEnabled.at(TCommand::LessonSummaryCommand) ? '1' : '0';
    }
    QCOMPARE(states, enabled);
    // The command is on exactly while nothing runs and something has ended.
    if (enabled.endsWith('1'))
        QVERIFY(!trainer.flow.LessonRunning());
    // Only scripts whose last ended run is the review are looked at. "ovrrs" is left out by its
    // final 0, as a lesson is running again, and "osrrv" because nothing was due.
    if (script.contains('v') && due && enabled.endsWith('1')) {
        // A review's questions come from lessons of their own: its summary names none, and its
        // texts are the review's UTF-8.
        QVERIFY(trainer.flow.Summary().LessonPath.empty());
        QCOMPARE(trainer.flow.Summary().Encoding, TextEncoding::Utf8);
        QCOMPARE(Bytes(trainer.flow.Summary().OrderMode), QByteArray("Review"));
    }
}

void TestLessonSummary::report_data()
{
    // The encoding travels as an int and is cast back in the test, so the enum needs no
    // registration with Qt's meta types.
    QTest::addColumn<int>("encoding");
    QTest::addColumn<char>("lineBreak");
    QTest::addColumn<QByteArray>("question");
    QTest::addColumn<QByteArrayList>("picks");
    QTest::addColumn<QByteArray>("right");
    QTest::addColumn<QByteArray>("row");

    const int utf8 = static_cast<int>(TextEncoding::Utf8);
    const int cp1251 = static_cast<int>(TextEncoding::Windows1251);
    QTest::newRow("plain") << utf8 << '/' << QByteArray("Q") << QByteArrayList {"a"} << QByteArray("b")
                           << QByteArray("Q,a,b\r\n");
    // The slash is this question's line break and becomes LF. A comma, a quote or a break puts the
    // field in quotes, and quotes within it are doubled; the two picks are joined by "; " into one
    // field first, so they are quoted together.
    QTest::newRow("a comma, a quote and a line break")
        << utf8 << '/' << QByteArray("Say \"hi\", then/go") << QByteArrayList {"x, y", "\"z\""} << QByteArray("w")
        << QByteArray("\"Say \"\"hi\"\", then\ngo\",\"x, y; \"\"z\"\"\",w\r\n");
    // Which byte breaks a line is the question's own LineBreak: here only the vertical tab becomes
    // LF, and the slashes of "km/h" and "1/2" are kept as text.
    QTest::newRow("a bank's slash stays, its line break breaks")
        << utf8 << '\v' << QByteArray("km/h\vfast") << QByteArrayList {"1/2"} << QByteArray("2")
        << QByteArray("\"km/h\nfast\",1/2,2\r\n");
    QTest::newRow("windows-1251 becomes utf-8")
        << cp1251 << '/' << QByteArray("\xC4\xE0") << QByteArrayList {"\xED\xE5\xF2"} << QByteArray("\xE4\xE0")
        << QByteArray("Да,нет,да\r\n");
    // 0xD0 begins a two-byte UTF-8 character whose second byte is absent. The row also shows that
    // an empty pick leaves an empty field without quotes, and that spaces at the ends of a field
    // put it in quotes.
    QTest::newRow("a cut character becomes U+FFFD")
        << utf8 << '/' << QByteArray("Cut \xD0") << QByteArrayList {""} << QByteArray(" spaced ")
        << QByteArray("Cut \xEF\xBF\xBD,,\" spaced \"\r\n");
}

void TestLessonSummary::report()
{
    QFETCH(int, encoding);
    QFETCH(char, lineBreak);
    QFETCH(QByteArray, question);
    QFETCH(QByteArrayList, picks);
    QFETCH(QByteArray, right);
    QFETCH(QByteArray, row);

    // The summary is filled by hand, without a flow, so that each row can set bytes and line
    // breaks directly.
    TLessonSummary summary;
    summary.Encoding = static_cast<TextEncoding>(encoding);
    // This reference is good only until the list grows, so the first question must be complete
    // before the second one is added below.
    TSummaryQuestion &missed = summary.Missed.emplace_back();
    missed.Question = Std(question);
    missed.LineBreak = lineBreak;
    for (const QByteArray &pick : picks)
        missed.WrongPicks.push_back(Std(pick));
    missed.RightAnswer = Std(right);
    // A second row shows that each row ends at CR LF.
    summary.Missed.push_back({1, "Next", '/', {"n"}, "m"});

    const TSummaryReportWords words {"Вопрос", "Ваши ответы", "Правильный ответ", "; "};
    // The report starts with the UTF-8 byte order mark, then the header from the given words. Rows
    // end in CR LF, while a break inside a field is a bare LF.
    const QByteArray expected =
        "\xEF\xBB\xBF" + QByteArray("Вопрос,Ваши ответы,Правильный ответ\r\n") + row + "Next,n,m\r\n";
    QCOMPARE(Bytes(SummaryReport(summary, words)), expected);
}

void TestLessonSummary::reportNeverReplacesTheOpenLesson_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("refused");

    // The first three targets are one and the same file under different names, so comparing the
    // path's text would catch only the first of them.
    QTest::newRow("the lesson itself") << QString("lesson.qk") << true;
    QTest::newRow("the lesson through a link") << QString("link.csv") << true;
    QTest::newRow("the lesson through another path") << QString("sub/../lesson.qk") << true;
    QTest::newRow("a file beside it") << QString("report.csv") << false;
}

void TestLessonSummary::reportNeverReplacesTheOpenLesson()
{
    QFETCH(QString, target);
    QFETCH(bool, refused);

    FlowRun trainer("false\r\n200\r\n", kLesson);
    const QDir folder(trainer.Folder().path());
    // The folder must exist for "sub/../lesson.qk" to resolve, since the system walks through sub
    // before it goes back up.
    QVERIFY(folder.mkdir("sub"));
    QVERIFY(QFile::link(folder.filePath("lesson.qk"), folder.filePath("link.csv")));
    trainer.Open();
    trainer.Play("swrrr");
    QCOMPARE(trainer.display.results.size(), std::size_t(1));
    // Taken after the lesson has ended and right before saving, so that any difference later comes
    // from the report alone.
    const QStringList before = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);

    const std::string path = Std(QFile::encodeName(folder.filePath(target)));
    const TSummaryReportWords words {"Q", "P", "R", "; "};
    bool threw = false;
    try {
        trainer.flow.SaveSummaryReport(path, words);
    } catch (const SameFileError &) {
        // Only SameFileError counts as a refusal; any other exception leaves the test and fails
        // it.
        threw = true;
    }
    QCOMPARE(threw, refused);
    QFile lesson(folder.filePath("lesson.qk"));
    QVERIFY(lesson.open(QIODevice::ReadOnly));
    // The lesson's bytes must be untouched in every row, whether the report was refused or written
    // beside it.
    QCOMPARE(lesson.readAll(), kLesson);
    if (refused) {
        // A refusal leaves no new file behind either, not even a partly written one.
        QCOMPARE(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), before);
        return;
    }
    QFile report(folder.filePath(target));
    QVERIFY(report.open(QIODevice::ReadOnly));
    // The first question got one wrong click, on W0 or V0 as the answers were shuffled.
    const QByteArray pick = Bytes(trainer.flow.Summary().Missed.at(0).WrongPicks.at(0));
    QVERIFY(pick == "W0" || pick == "V0");
    // Only the first question was missed, so one row follows the header. Its line break puts the
    // question in quotes; the pick and the right answer need none.
    QCOMPARE(report.readAll(), "\xEF\xBB\xBFQ,P,R\r\n\"Q0\nline two\"," + pick + ",R0\r\n");
}

// No application object is made: the flow, the files and the clock are used here without an event
// loop or a window.
QTEST_APPLESS_MAIN(TestLessonSummary)
#include "tst_lessonsummary.moc"
