// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/LessonCheck.h"
#include "content/LessonState.h"
#include "content/QuestionTable.h"
#include "flow/LessonFlow.h"
#include "runtime/Errors.h"
#include "support/FlowRun.h"
#include "support/TestText.h"
#include "support/WriteTargets.h"

#include <QTest>

#include <algorithm>

using namespace quenlark;
using quenlark::test::Bytes;
using quenlark::test::FlowRun;
using quenlark::test::NumberedLesson;
using quenlark::test::ResultShown;

namespace {

// Plays whole lessons from scripts of one-letter steps and checks what the display was given and
// what is on disk after missed questions are repeated or saved. In a script o opens the lesson
// file, s starts a lesson, r and w answer right and wrong, a aborts, and m starts a round of the
// missed questions. Each step builds on the state left by the ones before it. The order of
// questions inside a round is left open, so the names shown in it are sorted before they are
// compared.
QList<QByteArray> Sorted(QList<QByteArray> list)
{
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

class TestRepeatRounds final : public QObject
{
    Q_OBJECT

private slots:
    void commandStates_data();
    void commandStates();
    void roundsUntilNoMistakesAreLeft();
    void eachMissedQuestionOnce_data();
    void eachMissedQuestionOnce();
    void abortedRoundKeepsTheCountdown();
    void savedMistakes_data();
    void savedMistakes();
    void savedMistakesTargets_data();
    void savedMistakesTargets();
};

// Each row is a script and the command states it must end in, one digit a command, 1 for enabled.
// The fifth command digit tells the two endings apart: it stays on after a lesson ended by its
// last answer and goes off after an abort, so "oswrr" gives 11101 and "osrwa" gives 11100.
void TestRepeatRounds::commandStates_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QByteArray>("commands");
    QTest::addColumn<QByteArray>("memory");

    // commands: N4 N5 N6 N7 N9; memory: repeat the mistakes, save the mistakes, statistics.
    // The statistics of every lesson are on before any lesson is open.
    QTest::newRow("no lesson yet") << QByteArray("") << QByteArray("11000") << QByteArray("001");
    QTest::newRow("lesson file open") << QByteArray("o") << QByteArray("11100") << QByteArray("001");
    QTest::newRow("lesson running") << QByteArray("os") << QByteArray("00011") << QByteArray("000");
    QTest::newRow("running after a miss") << QByteArray("osw") << QByteArray("00011") << QByteArray("000");
    QTest::newRow("ended without a miss") << QByteArray("osrr") << QByteArray("11101") << QByteArray("001");
    QTest::newRow("ended with a miss") << QByteArray("oswrr") << QByteArray("11101") << QByteArray("111");
    QTest::newRow("aborted after a miss") << QByteArray("osrwa") << QByteArray("11100") << QByteArray("111");
    QTest::newRow("aborted without a miss") << QByteArray("osra") << QByteArray("11100") << QByteArray("001");
    QTest::newRow("round running") << QByteArray("oswrrm") << QByteArray("00011") << QByteArray("000");
    QTest::newRow("round ended without a miss") << QByteArray("oswrrmr") << QByteArray("11101") << QByteArray("001");
    QTest::newRow("round ended with a miss") << QByteArray("oswrrmwr") << QByteArray("11101") << QByteArray("111");
    QTest::newRow("round aborted after a miss") << QByteArray("oswrrmwa") << QByteArray("11100") << QByteArray("111");
    // A round starts its own list of misses: aborted before any wrong answer, it leaves nothing to
    // repeat or save, although the lesson before it had a miss. With a w before the abort, as in
    // the row above, memory is 111.
    QTest::newRow("round aborted at once") << QByteArray("oswrrma") << QByteArray("11100") << QByteArray("001");
    QTest::newRow("lesson after a missing round")
        << QByteArray("oswrrmwrs") << QByteArray("00011") << QByteArray("000");
    QTest::newRow("lesson file opened again") << QByteArray("oswrro") << QByteArray("11101") << QByteArray("001");
}

void TestRepeatRounds::commandStates()
{
    QFETCH(QByteArray, script);
    QFETCH(QByteArray, commands);
    QFETCH(QByteArray, memory);

    FlowRun trainer("false\r\n200\r\n", NumberedLesson(2));
    trainer.Activate();
    trainer.Play(script);
    QCOMPARE(Bytes(trainer.display.Commands()), commands);
    QCOMPARE(Bytes(trainer.display.MemoryCommands()), memory);
    // A lesson file is edited only while no lesson or round runs: the editor follows Открыть.
    QCOMPARE(trainer.display.commandEnabled.at(TCommand::EditorCommand), commands.front() == '1');
}

void TestRepeatRounds::roundsUntilNoMistakesAreLeft()
{
    // File order runs through all five questions whatever the second settings line says. The 7 is
    // the count a lesson in random order would use, and it shows up again below when the round has
    // ended.
    FlowRun trainer("false\r\n7\r\n", NumberedLesson(5));
    trainer.Activate();
    // Q1 and Q3 are missed, Q3 twice; Q0, Q2 and Q4 are not.
    trainer.Play("osrwrrwwrr");
    QCOMPARE(trainer.display.results, (std::vector<ResultShown> {{5, 3, 8}}));
    trainer.TakeShown();

    // The first round: the two missed questions, each once, counted down as in any lesson.
    trainer.display.remainingShown.clear();
    trainer.Play("m");
    QCOMPARE(trainer.display.Score(), std::string("0 0 0 1"));
    trainer.Play("wrr");
    QCOMPARE(Sorted(trainer.TakeShown()), (QList<QByteArray> {"Q1", "Q3"}));
    // The count starts at the round's size and falls with each question shown. Once the round is
    // over the 7 of the settings is back, so a round does not use up the lesson's own count.
    QCOMPARE(trainer.display.remainingShown, (std::vector<std::string> {"2", "1", "0", "0", "7"}));
    QCOMPARE(trainer.display.results.back(), (ResultShown {2, 1, 3}));
    QCOMPARE(trainer.display.Score(), std::string("0 0 0 7"));

    // The second round: only the question missed in the first.
    trainer.Play("m");
    const QList<QByteArray> second = trainer.TakeShown();
    QCOMPARE(second.size(), 1);
    // Whichever question came first in the round took the w, and that order is not fixed, so both
    // names are accepted.
    QVERIFY(second.front() == "Q1" || second.front() == "Q3");
    trainer.Play("r");
    QCOMPARE(trainer.display.results.back(), (ResultShown {1, 0, 1}));
    QCOMPARE(Bytes(trainer.display.MemoryCommands()), QByteArray("001"));

    // A lesson from the settings runs as before.
    trainer.Play("s");
    QCOMPARE(trainer.TakeShown(), QList<QByteArray> {"Q0"});
    QCOMPARE(trainer.display.Score(), std::string("0 0 0 4"));
}

void TestRepeatRounds::eachMissedQuestionOnce_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QList<int>>("draws");
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QList<QByteArray>>("round");

    // Random order draws a question index, then five slot positions for its answers.
    const QList<int> shuffle {1, 2, 3, 4, 5};
    QTest::newRow("file order") << QByteArray("false\r\n200\r\n") << QList<int> {} << QByteArray("oswrrwrwrr")
                                << QList<QByteArray> {"Q0", "Q2", "Q3"};
    // Q1 is drawn twice and missed both times, then Q2 is answered right; the round must still
    // hold Q1 once. Each question takes six draws, its index and five positions, so the three
    // questions use all 18.
    QTest::newRow("random order shows a question twice")
        << QByteArray("true\r\n3\r\n")
        << (QList<int> {1} + shuffle + QList<int> {1} + shuffle + QList<int> {2} + shuffle) << QByteArray("oswrwrr")
        << QList<QByteArray> {"Q1"};
    // Q1 is answered wrong twice and never right. A miss counts from the wrong answer on, so the
    // abort does not lose it.
    QTest::newRow("aborted on a missed question")
        << QByteArray("false\r\n200\r\n") << QList<int> {} << QByteArray("osrwwa") << QList<QByteArray> {"Q1"};
}

void TestRepeatRounds::eachMissedQuestionOnce()
{
    QFETCH(QByteArray, settings);
    QFETCH(QList<int>, draws);
    QFETCH(QByteArray, script);
    QFETCH(QList<QByteArray>, round);

    FlowRun trainer(settings, NumberedLesson(5));
    trainer.Activate();
    for (const int draw : draws)
        trainer.random.Queue({draw});
    trainer.Play(script);
    trainer.TakeShown();
    // m shows the first question and each r here brings up the next, so size - 1 right answers
    // show the whole round and leave its last question open. For three questions the script is
    // "mrr", for one it is "m" alone.
    trainer.Play("m" + QByteArray(round.size() - 1, 'r'));
    QCOMPARE(Sorted(trainer.TakeShown()), round);
    trainer.Play("r");
    QCOMPARE(trainer.display.results.back(),
             (ResultShown {static_cast<std::int32_t>(round.size()), 0, static_cast<std::int32_t>(round.size())}));
}

void TestRepeatRounds::abortedRoundKeepsTheCountdown()
{
    FlowRun trainer("true\r\n5\r\n", NumberedLesson(3));
    trainer.Activate();
    // Two questions drawn, the first missed: three are left when the lesson is aborted.
    trainer.Play("oswra");
    QCOMPARE(trainer.display.Score(), std::string("0 0 0 3"));
    // The round has a single question, so its own count is down to zero while it runs; aborting it
    // must bring back the 3.
    trainer.Play("ma");
    QCOMPARE(trainer.display.Score(), std::string("0 0 0 3"));
    QCOMPARE(trainer.state.RemainingCount, 3);
    trainer.display.remainingShown.clear();
    trainer.Play("s");
    // The next lesson goes on from the 3 left by the aborted one instead of starting at 5 again,
    // and its first question takes the count to 2.
    QCOMPARE(trainer.display.remainingShown, (std::vector<std::string> {"3", "2"}));
}

void TestRepeatRounds::savedMistakes_data()
{
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<QByteArrayList>("ends");
    QTest::addColumn<QByteArray>("savedEnd");

    QTest::newRow("windows-1251, CR LF") << false << false << QByteArrayList {"\r\n"} << QByteArray("\r\n");
    QTest::newRow("utf-8 with a byte order mark, LF") << true << true << QByteArrayList {"\n"} << QByteArray("\n");
    QTest::newRow("utf-8, CR") << true << false << QByteArrayList {"\r"} << QByteArray("\r");
    QTest::newRow("windows-1251, LF") << false << false << QByteArrayList {"\n"} << QByteArray("\n");
    // The ends alternate by question, so Q1 and Q3, the two that get missed, have CR in the
    // source. The saved file must still use CR LF throughout: it has one line end for the whole
    // text and does not copy each question's own.
    QTest::newRow("mixed line ends") << false << false << QByteArrayList {"\r\n", "\r"} << QByteArray("\r\n");
}

void TestRepeatRounds::savedMistakes()
{
    QFETCH(bool, utf8);
    QFETCH(bool, bom);
    QFETCH(QByteArrayList, ends);
    QFETCH(QByteArray, savedEnd);

    // Four questions whose right answer is not the first; the wrong answers name their place.
    const QByteArray word = utf8 ? QByteArray("Вопрос") : QByteArray("\xC2\xEE\xEF\xF0\xEE\xF1");
    const auto group = [&](int i, const QByteArray &end) {
        const QByteArray n = QByteArray::number(i);
        return QByteArrayList {word + " " + n, "first" + n, "#", "@right" + n, "fourth" + n, "fifth" + n}.join(end)
               + end;
    };
    QByteArray lesson = bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    for (int i = 0; i < 4; ++i)
        lesson += group(i, ends[i % ends.size()]);

    FlowRun trainer("false\r\n200\r\n", lesson);
    trainer.Activate();
    // Q1 and Q3 are missed; each question's answers are shuffled on screen.
    trainer.Play("osrwrrwr");
    QCOMPARE(trainer.display.results.size(), std::size_t(1));
    const std::string path = QFile::encodeName(trainer.Folder().filePath("mistakes.qk")).toStdString();
    trainer.flow.SaveMistakes(path);

    QFile file(QFile::decodeName(path.c_str()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    // Compared byte for byte: a byte order mark only if the source had one, then Q1 and Q3 in
    // source order, with their answers in the places they have in the source and not as shuffled
    // on screen.
    QCOMPARE(saved, (bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + group(1, savedEnd) + group(3, savedEnd));

    // The saved lesson reads back as the two questions, and checks clean in the source's style.
    TQuestionTable back;
    QCOMPARE(back.Read(quenlark::test::Std(saved)), 2);
    QCOMPARE(back.Encoding(), trainer.questions.Encoding());
    const TLessonReport report = CheckLesson(quenlark::test::Std(saved));
    QVERIFY(report.Problems.empty());
    QCOMPARE(report.ByteOrderMark, bom);
    QCOMPARE(Bytes(back[1].QuestionText), word + " 3");
    QCOMPARE(Bytes(back[1].Answers[3]), QByteArray("fourth3"));
    // The wildcard also finds longer names, so a temporary or backup file left beside the saved
    // one would fail the test.
    QVERIFY(QDir(trainer.Folder().path()).entryList({"mistakes.qk*"}, QDir::Files) == QStringList {"mistakes.qk"});
}

void TestRepeatRounds::savedMistakesTargets_data()
{
    quenlark::test::AddWriteTargetRows();
}

// Saved mistakes replace a regular file or nothing, through a link only to a regular file, never
// the lesson they come from, and take the lesson's permission bits; any other target leaves the
// folder as it was.
void TestRepeatRounds::savedMistakesTargets()
{
    using namespace quenlark::test;
    QFETCH(WriteTarget, target);
    QByteArray lesson;
    for (int i = 0; i < 40; ++i)
        lesson += "Question " + QByteArray::number(i) + "\r\n@right\r\nwrong one\r\nwrong two\r\n#\r\n#\r\n";
    // The run starts with an empty lesson because the real one has to lie in the scene folder;
    // UseLessonFile points the run at it before the script opens anything.
    FlowRun trainer("false\r\n200\r\n", QByteArray());
    const QString folder = trainer.Folder().filePath(QStringLiteral("scene"));
    QVERIFY(QDir().mkdir(folder));
    PREPARE_WRITE_SCENE(folder, target, lesson);
    trainer.UseLessonFile(Std(QFile::encodeName(QDir(folder).filePath(QString::fromLatin1(kSceneInput)))));
    // Every question missed once.
    trainer.Activate();
    // A w and then an r on each of the 40 questions ends the lesson with all of them missed, so
    // the saved text must equal the whole lesson file.
    trainer.Play("os" + QByteArray("wr").repeated(40));
    QCOMPARE(trainer.display.results.size(), std::size_t(1));
    const Snapshot before = TakeSnapshot(folder);

    const bool failed = WriteFails<Error>(
        target, [&] { trainer.flow.SaveMistakes(Std(QFile::encodeName(QDir(folder).filePath(TargetName(target))))); });

    const bool writes = WriteFileWrites(target);
    Snapshot expected = before;
    if (writes)
        expected.insert(WrittenName(target), RegularEntry(kSceneInputMode, lesson));
    QCOMPARE(failed, !writes);
    QCOMPARE(TakeSnapshot(folder), expected);
}

QTEST_APPLESS_MAIN(TestRepeatRounds)
#include "tst_repeatrounds.moc"
