// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/LessonCheck.h"
#include "content/LessonState.h"
#include "content/QuestionTable.h"
#include "flow/LessonFlow.h"
#include "support/RecordingDisplay.h"
#include "support/ScriptedRandom.h"
#include "support/TestText.h"

#include <QTest>

#include <algorithm>

using namespace quenlark;
using quenlark::test::Bytes;
using quenlark::test::NumberedLesson;
using quenlark::test::RecordingDisplay;
using quenlark::test::ResultShown;
using quenlark::test::ScriptedRandom;

namespace {

/// A trainer driven by a script of steps: o open the lesson, s start a lesson, m repeat the
/// mistakes, w a wrong click, r a right click, a abort.
class Trainer final
{
public:
    Trainer(const QByteArray &settings, const QByteArray &lesson)
    {
        quenlark::test::UseConfigFolder(m_config);
        quenlark::test::WriteSettingsFile(m_config, settings);
        m_lessonPath = quenlark::test::WriteFile(m_config, "lesson.qk", lesson);
        flow.StartUp();
        flow.FirstActivation();
    }

    void Run(const QByteArray &script)
    {
        for (const char step : script) {
            const std::size_t results = display.results.size();
            switch (step) {
            case 'o': flow.OpenLesson(m_lessonPath); continue;
            case 's': flow.StartLesson(); break;
            case 'm': flow.StartRepeatRound(); break;
            case 'w': flow.AnswerClick(state.CorrectSlot == 1 ? 2 : 1); continue;
            case 'r': flow.AnswerClick(state.CorrectSlot); break;
            case 'a': flow.AbortLesson(); continue;
            default: qFatal("unknown step %c", step);
            }
            // A new question is on screen unless the lesson has just ended.
            if (display.results.size() == results)
                shown.append(Bytes(display.questionText).chopped(2));
        }
    }

    /// The questions shown since the last call, in the order shown.
    QList<QByteArray> TakeShown() { return std::exchange(shown, {}); }

    QTemporaryDir m_config;
    std::string m_lessonPath;
    TQuestionTable questions;
    TLessonState state;
    ScriptedRandom random;
    RecordingDisplay display;
    TLessonFlow flow {questions, state, random, display};
    QList<QByteArray> shown;
};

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
};

void TestRepeatRounds::commandStates_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QByteArray>("commands");
    QTest::addColumn<QByteArray>("memory");

    // commands: N4 N5 N6 N7 N9; memory: repeat the mistakes, save the mistakes, statistics.
    QTest::newRow("no lesson yet") << QByteArray("") << QByteArray("11000") << QByteArray("000");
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

    Trainer trainer("false\r\n200\r\n", NumberedLesson(2));
    trainer.Run(script);
    QCOMPARE(Bytes(trainer.display.Commands()), commands);
    QCOMPARE(Bytes(trainer.display.MemoryCommands()), memory);
    // A lesson file is edited only while no lesson or round runs: the editor follows Открыть.
    QCOMPARE(trainer.display.commandEnabled.at(TCommand::EditorCommand), commands.front() == '1');
}

void TestRepeatRounds::roundsUntilNoMistakesAreLeft()
{
    Trainer trainer("false\r\n7\r\n", NumberedLesson(5));
    // Q1 and Q3 are missed, Q3 twice; Q0, Q2 and Q4 are not.
    trainer.Run("osrwrrwwrr");
    QCOMPARE(trainer.display.results, (std::vector<ResultShown> {{5, 3, 8}}));
    trainer.TakeShown();

    // The first round: the two missed questions, each once, counted down as in any lesson.
    trainer.display.remainingShown.clear();
    trainer.Run("m");
    QCOMPARE(trainer.display.Score(), std::string("0 0 0 1"));
    trainer.Run("wrr");
    QCOMPARE(Sorted(trainer.TakeShown()), (QList<QByteArray> {"Q1", "Q3"}));
    QCOMPARE(trainer.display.remainingShown, (std::vector<std::string> {"2", "1", "0", "0", "7"}));
    QCOMPARE(trainer.display.results.back(), (ResultShown {2, 1, 3}));
    QCOMPARE(trainer.display.Score(), std::string("0 0 0 7"));

    // The second round: only the question missed in the first.
    trainer.Run("m");
    const QList<QByteArray> second = trainer.TakeShown();
    QCOMPARE(second.size(), 1);
    QVERIFY(second.front() == "Q1" || second.front() == "Q3");
    trainer.Run("r");
    QCOMPARE(trainer.display.results.back(), (ResultShown {1, 0, 1}));
    QCOMPARE(Bytes(trainer.display.MemoryCommands()), QByteArray("001"));

    // A lesson from the settings runs as before.
    trainer.Run("s");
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
    QTest::newRow("random order shows a question twice")
        << QByteArray("true\r\n3\r\n")
        << (QList<int> {1} + shuffle + QList<int> {1} + shuffle + QList<int> {2} + shuffle) << QByteArray("oswrwrr")
        << QList<QByteArray> {"Q1"};
    QTest::newRow("aborted on a missed question")
        << QByteArray("false\r\n200\r\n") << QList<int> {} << QByteArray("osrwwa") << QList<QByteArray> {"Q1"};
}

void TestRepeatRounds::eachMissedQuestionOnce()
{
    QFETCH(QByteArray, settings);
    QFETCH(QList<int>, draws);
    QFETCH(QByteArray, script);
    QFETCH(QList<QByteArray>, round);

    Trainer trainer(settings, NumberedLesson(5));
    for (const int draw : draws)
        trainer.random.Queue({draw});
    trainer.Run(script);
    trainer.TakeShown();
    trainer.Run("m" + QByteArray(round.size() - 1, 'r'));
    QCOMPARE(Sorted(trainer.TakeShown()), round);
    trainer.Run("r");
    QCOMPARE(trainer.display.results.back(),
             (ResultShown {static_cast<std::int32_t>(round.size()), 0, static_cast<std::int32_t>(round.size())}));
}

void TestRepeatRounds::abortedRoundKeepsTheCountdown()
{
    Trainer trainer("true\r\n5\r\n", NumberedLesson(3));
    // Two questions drawn, the first missed: three are left when the lesson is aborted.
    trainer.Run("oswra");
    QCOMPARE(trainer.display.Score(), std::string("0 0 0 3"));
    trainer.Run("ma");
    QCOMPARE(trainer.display.Score(), std::string("0 0 0 3"));
    QCOMPARE(trainer.state.RemainingCount, 3);
    trainer.display.remainingShown.clear();
    trainer.Run("s");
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

    Trainer trainer("false\r\n200\r\n", lesson);
    // Q1 and Q3 are missed; each question's answers are shuffled on screen.
    trainer.Run("osrwrrwr");
    QCOMPARE(trainer.display.results.size(), std::size_t(1));
    const std::string path = QFile::encodeName(trainer.m_config.filePath("mistakes.qk")).toStdString();
    trainer.flow.SaveMistakes(path);

    QFile file(QFile::decodeName(path.c_str()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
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
    QVERIFY(QDir(trainer.m_config.path()).entryList({"mistakes.qk*"}, QDir::Files) == QStringList {"mistakes.qk"});
}

QTEST_APPLESS_MAIN(TestRepeatRounds)
#include "tst_repeatrounds.moc"
