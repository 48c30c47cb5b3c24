// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/LessonState.h"
#include "content/PreviousAnswer.h"
#include "content/QuestionTable.h"
#include "flow/LessonFlow.h"
#include "formats/QuestionFormats.h"
#include "runtime/Errors.h"
#include "support/FlowRun.h"
#include "support/TestText.h"
#include "support/TrueFalseWords.h"

#include <QTest>

#include <sys/stat.h>

using namespace quenlark;
using quenlark::test::Bytes;
using quenlark::test::FlowRun;
using quenlark::test::NumberedLesson;
using quenlark::test::RecordingDisplay;
using quenlark::test::ResultShown;

namespace {

// Drives the lesson flow through start-up, opening, answering, ending and aborting, and checks
// what reaches a recording display and the lesson state. Each test builds a FlowRun from the text
// of a settings file, opens a lesson, starts it and clicks answers. Score strings hold right
// clicks, wrong clicks, all clicks and questions remaining, in that order. Commands strings hold
// one digit per command, 1 for enabled. The order matters: a lesson that runs to its end reads the
// settings again, while an aborted one keeps its remaining count.
const QByteArray kTitle = "Quenlark V 1.0b Work Preview";

} // namespace

// Qt Test runs the private slots as tests and uses a slot ending in _data to supply the rows of
// its namesake. No run is shared between tests, so each one can damage or remove its settings
// freely.
class TestLessonFlow final : public QObject
{
    Q_OBJECT

private slots:
    void startUp();
    void startUpFailures();
    void openingALesson();
    void importedLessonRuns();
    void importedTextsAsShown_data();
    void importedTextsAsShown();
    void failedOpenKeepsTheLesson_data();
    void failedOpenKeepsTheLesson();
    void wholeRandomLesson();
    void wholeFileOrderLesson();
    void lessonsThatEndAtOnce_data();
    void lessonsThatEndAtOnce();
    void abortAndRestart();
    void abortOnTheLastQuestion();
    void negativeCountRunsUntilAborted();
    void settingsUnreadableAtTheEnd();
    void noOrderModePresentsNothing();
};

// With empty settings the state comes out as random order with 200 questions, yet the score still
// shows zeros: the count that was read is not displayed at start-up.
void TestLessonFlow::startUp()
{
    FlowRun run(QByteArray {});
    run.flow.StartUp();
    QCOMPARE(Bytes(run.display.caption), kTitle);
    QCOMPARE(run.display.Score(), std::string("0 0 0 0"));
    QCOMPARE(run.display.commandEnabled[TCommand::PreviousAnswerCommand], false);
    QCOMPARE(run.random.randomized, 1);
    QCOMPARE(run.state.RemainingCount, 200);
    QCOMPARE(run.state.OrderMode, TOrderMode::Random);
    QCOMPARE(Bytes(run.state.RandomFlag), QByteArray("true"));

    // A count other than zero is planted first, so that the reset by FirstActivation can be seen.
    run.state.QuestionCount = 5;
    run.flow.FirstActivation();
    QCOMPARE(run.state.QuestionCount, 0);
    QCOMPARE(run.display.Commands(), std::string("11000"));
    QVERIFY(run.display.AllAnswerButtonsEnabled(false));
}

// Pins the order of the steps in StartUp by stopping it at two different points and checking which
// effects are already there.
void TestLessonFlow::startUpFailures()
{
    // A damaged count: everything before the read is done.
    FlowRun damaged("false\r\nabc\r\n");
    QVERIFY_THROWS_EXCEPTION(ConvertError, damaged.flow.StartUp());
    QCOMPARE(Bytes(damaged.display.caption), kTitle);
    QCOMPARE(damaged.display.Score(), std::string("0 0 0 0"));
    // The flag is stored before "abc" fails to convert, while the order mode is set only after the
    // count, so it is still NotSet.
    QCOMPARE(Bytes(damaged.state.RandomFlag), QByteArray("false"));
    QCOMPARE(damaged.state.OrderMode, TOrderMode::NotSet);
    QCOMPARE(damaged.random.randomized, 1);

    // The file cannot be made: the caption and the score stay as they were; the random
    // source was seeded first all the same.
    FlowRun blocked(QByteArray {});
    // A folder takes the place of the settings file, so a file of that name can't be created
    // there.
    QDir().mkpath(blocked.Folder().filePath("quenlark/qk.ini"));
    QVERIFY_THROWS_EXCEPTION(InOutError, blocked.flow.StartUp());
    QVERIFY(blocked.display.caption.empty());
    QVERIFY(blocked.display.score.empty());
    QCOMPARE(blocked.random.randomized, 1);
    QCOMPARE(blocked.state.RemainingCount, 0);
    QCOMPARE(blocked.state.OrderMode, TOrderMode::NotSet);
    // The first activation still has to set the commands after a failed start-up.
    blocked.flow.FirstActivation();
    QCOMPARE(blocked.display.Commands(), std::string("11000"));
}

// Covers a sound lesson, a faulty one and an unreadable one in turn on the same run, so each step
// begins with what the previous one left.
void TestLessonFlow::openingALesson()
{
    FlowRun run("true\r\n4\r\n");
    run.Open();
    QCOMPARE(run.state.QuestionCount, 3);
    QCOMPARE(Bytes(run.display.caption), kTitle + " | " + QByteArray::fromStdString(run.LessonPath()));
    QCOMPARE(run.display.Commands(), std::string("11100"));
    QCOMPARE(run.display.Score(), std::string("0 0 0 0"));
    QVERIFY(run.display.notices.empty());

    // A lesson that breaks the format opens all the same, and its problems are named once.
    const std::string faulty = quenlark::test::WriteFile(run.Folder(), "faulty.qk", "Q\r\na\r\nb\r\n#\r\n#\r\n#\r\n");
    run.flow.OpenLesson(faulty);
    QCOMPARE(run.state.QuestionCount, 1);
    QCOMPARE(run.display.commandEnabled[TCommand::StartCommand], true);
    QCOMPARE(run.display.NoticeKinds(), std::vector<TNoticeKind> {TNoticeKind::LessonProblems});
    QCOMPARE(run.display.notices.front().ProblemCount, 1);
    // None of the five answer lines starts with "@", which gives a single problem for the one
    // question.
    QCOMPARE(run.display.notices.front().Problems,
             (std::vector<TLessonProblem> {{TProblemKind::NoMarkedAnswer, 1, 1, 0}}));
    // Going back to the three-question lesson makes the next check telling: a failed open must
    // leave 3, not the 1 of the faulty file.
    run.flow.OpenLesson(run.LessonPath());

    // A file that cannot be read leaves the count, the caption and Start as they were.
    QVERIFY_THROWS_EXCEPTION(InOutError, run.flow.OpenLesson(run.LessonPath() + ".missing"));
    QCOMPARE(run.state.QuestionCount, 3);
    QCOMPARE(Bytes(run.display.caption), kTitle + " | " + QByteArray::fromStdString(run.LessonPath()));
}

// The limit is 200 bytes in the lesson's encoding, not 200 characters. In the UTF-8 row the text
// has 2 + 150 * 2 = 302 bytes, and the cut keeps 2 + 99 * 2 = 200. Its saved form starts with the
// three bytes of the byte order mark, which don't count towards the 200.
void TestLessonFlow::importedTextsAsShown_data()
{
    QTest::addColumn<QByteArray>("gift");
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<std::vector<TImportProblem>>("problems");
    QTest::addColumn<QByteArray>("saved"); // the question line of the saved mistakes
    QTest::addColumn<int>("slashes");      // slashes that saving the mistakes makes line breaks

    const QByteArray ya = "\xD1\x8F"; // я, 0xFF in Windows-1251
    // The saved line holds three slashes but the count is 2: "km/h" and "and/or" had real slashes,
    // while the third stands for the line break and loses nothing.
    QTest::newRow("a slash stays a slash, a line break breaks the line")
        << QByteArray("Speed in km/h?\\nand/or{=a ~b}") << QByteArray("Speed in km/h?\rand/or")
        << std::vector<TImportProblem> {} << QByteArray("Speed in km/h?/and/or") << 2;
    // These letters take 258 bytes in UTF-8 but 129 in Windows-1251. A limit applied before the
    // conversion would cut them.
    QTest::newRow("129 Russian letters whole in Windows-1251")
        << ya.repeated(129) + "{=a ~b}" << QByteArray(129, '\xFF') << std::vector<TImportProblem> {}
        << QByteArray(129, '\xFF') << 0;
    QTest::newRow("250 Russian letters keep 200, named at their line")
        << "Intro\n\n" + ya.repeated(250) + "{=a ~b}" << QByteArray(200, '\xFF')
        << std::vector<TImportProblem> {{TImportIssue::Description, 1, 0, {}}, {TImportIssue::TextCut, 3, 250, {}}}
        << QByteArray(200, '\xFF') << 0;
    // A character beyond Windows-1251 makes it UTF-8, where the cut keeps 200 bytes.
    QTest::newRow("UTF-8 keeps 200 bytes")
        << "\xC3\xBC" + ya.repeated(150) + "{=a ~b}"
        << "\xC3\xBC" + ya.repeated(99) << std::vector<TImportProblem> {{TImportIssue::TextCut, 1, 302, {}}}
        << "\xEF\xBB\xBF\xC3\xBC" + ya.repeated(99) << 0;
}

// A bank runs in the trainer with its slashes as slashes, its texts cut as a lesson file of the
// same encoding would cut them, and every cut named; saved mistakes are a lesson file, where a
// line break is "/".
void TestLessonFlow::importedTextsAsShown()
{
    QFETCH(QByteArray, gift);
    QFETCH(QByteArray, shown);
    QFETCH(std::vector<TImportProblem>, problems);
    QFETCH(QByteArray, saved);
    QFETCH(int, slashes);

    // File order makes question 0 of the bank the one that is shown.
    FlowRun run("false\r\n200\r\n");
    run.Open();
    const std::vector<TImportProblem> named =
        run.flow.OpenImportedLesson("/quiz.gift", ReadGift(gift.toStdString(), quenlark::test::kTrueFalseWords));
    QCOMPARE(named, problems);
    // However many problems there are, they arrive in a single notice, and an import without
    // problems gives none.
    QCOMPARE(run.display.notices.size(), problems.empty() ? std::size_t {0} : std::size_t {1});
    if (!problems.empty())
        QCOMPARE(run.display.notices.back().ImportProblems, problems);

    run.flow.StartLesson();
    QCOMPARE(run.Question(), shown);
    // The wrong click gives SaveMistakes a question to write.
    run.ClickWrong();
    QCOMPARE(QByteArray::fromStdString(PresentPreviousAnswer(run.questions.FileOrder(0)).QuestionText), shown);
    // The bank has one question, so this click ends the lesson and the mistakes are saved after
    // the end.
    run.ClickRight();
    const QString path = run.Folder().filePath("mistakes.qk");
    // SaveMistakes returns how many slashes in the texts will read back as line breaks.
    QCOMPARE(run.flow.SaveMistakes(QFile::encodeName(path).toStdString()), slashes);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Lines of the saved file end in CR LF, so the part before the first CR is the question line.
    QCOMPARE(file.readAll().split('\r').constFirst(), saved);
}

// Questions read from a GIFT file run as a lesson: the file's path in the caption, the skipped
// items named, and every question asked in file order.
void TestLessonFlow::importedLessonRuns()
{
    FlowRun run("false\r\n200\r\n");
    run.Open();
    run.flow.OpenImportedLesson("/quiz.gift",
                                ReadGift("Q1{~a =b}\n\nShort{=x}\n\nQ2{=c ~d ~e}\n", quenlark::test::kTrueFalseWords));
    // "Short{=x}" has no wrong answers to choose from and is skipped, which leaves Q1 and Q2.
    QCOMPARE(run.state.QuestionCount, 2);
    // Every character has a byte in Windows-1251, as in a lesson file written of them.
    QCOMPARE(run.questions.Encoding(), TextEncoding::Windows1251);
    QCOMPARE(Bytes(run.display.caption), kTitle + " | /quiz.gift");
    QCOMPARE(run.display.Commands(), std::string("11100"));
    QCOMPARE(run.display.NoticeKinds(), std::vector<TNoticeKind> {TNoticeKind::ImportProblems});
    QCOMPARE(run.display.notices.front().Format, TQuestionFormat::Gift);
    QCOMPARE(run.display.notices.front().ProblemCount, 1);
    QCOMPARE(run.display.notices.front().ImportProblems,
             (std::vector<TImportProblem> {{TImportIssue::ShortAnswer, 3, 0, {}}}));

    run.flow.StartLesson();
    QCOMPARE(run.Question(), QByteArray("Q1"));
    // Slots count from 1 and the recorded labels from 0. The right answer is "b" although it comes
    // second in the GIFT text.
    QCOMPARE(Bytes(run.display.answerText.at(static_cast<std::size_t>(run.state.CorrectSlot - 1))), QByteArray("b"));
    run.ClickWrong();
    run.ClickRight();
    QCOMPARE(run.Question(), QByteArray("Q2"));
    run.ClickRight();
    // Two right clicks and one wrong one make three clicks in all.
    QCOMPARE(run.display.results, (std::vector<ResultShown> {{2, 1, 3}}));

    // A file without problems opens without a box.
    run.flow.OpenImportedLesson("/clean.txt", ReadAiken("Qu\nA) x\nB) y\nANSWER: B\n"));
    QCOMPARE(run.state.QuestionCount, 1);
    // Still the one notice from the first import, so the second import added none.
    QCOMPARE(run.display.notices.size(), std::size_t(1));
}

// Each row names a path that can't be read as a lesson, along with the exact message expected for
// it.
void TestLessonFlow::failedOpenKeepsTheLesson_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QByteArray>("message");

    // What the user chose in the dialog, and what it has become by the time it is read.
    QTest::newRow("deleted after the dialog") << "gone.qk" << QByteArray("File not found");
    QTest::newRow("a folder") << "folder.qk" << QByteArray("File access denied");
    QTest::newRow("below a regular file") << "lesson.qk/inner.qk" << QByteArray("Invalid filename");
    // A file that opens but whose read fails: the kernel refuses to read this one at offset 0.
    QTest::newRow("read fails") << "/proc/self/mem" << QByteArray("I/O error 5");
    // Opening a pipe for reading normally waits until something writes to it, so the flow has to
    // refuse it by its kind instead of hanging.
    QTest::newRow("named pipe") << "pipe.qk" << QByteArray("Not a regular file: a named pipe (FIFO)");
}

// Every target is created for every row, and the row then picks one of them. The lesson that was
// open before must come through unchanged.
void TestLessonFlow::failedOpenKeepsTheLesson()
{
    QFETCH(QString, chosen);
    QFETCH(QByteArray, message);

    FlowRun run("true\r\n4\r\n");
    run.Open();
    // The file is written and then removed, as if it had vanished between the choice and the read.
    const std::string gone = quenlark::test::WriteFile(run.Folder(), "gone.qk", NumberedLesson(5));
    QVERIFY(QFile::remove(QFile::decodeName(gone.c_str())));
    QVERIFY(QDir(run.Folder().path()).mkdir("folder.qk"));
    QCOMPARE(::mkfifo(QFile::encodeName(run.Folder().filePath("pipe.qk")).constData(), 0600), 0);
    const std::string caption = run.display.caption;
    const std::string commands = run.display.Commands();

    // filePath returns an absolute path as it is, so "/proc/self/mem" is not placed below the test
    // folder.
    const QString path = QDir(run.Folder().path()).filePath(chosen);
    try {
        run.flow.OpenLesson(QFile::encodeName(path).toStdString());
        QFAIL("the lesson was opened");
    } catch (const Error &error) {
        QCOMPARE(Bytes(error.message()), message);
    }
    QCOMPARE(run.state.QuestionCount, 3);
    QCOMPARE(run.display.caption, caption);
    QCOMPARE(run.display.Commands(), commands);
    QCOMPARE(run.display.Score(), std::string("0 0 0 0"));

    // The lesson is still open and runs whole (formerly the failed read had emptied its
    // questions while Start still offered it).
    run.flow.StartLesson();
    // The order is random here, so the expected text is built from the index that was drawn.
    QCOMPARE(run.Question(), QByteArray("Q") + QByteArray::number(run.state.CurrentIndex));
}

// Follows a random lesson of three questions from start to result, with two wrong clicks on the
// first question.
void TestLessonFlow::wholeRandomLesson()
{
    FlowRun run("true\r\n3\r\n");
    run.Open();
    // Fixes the first draw at index 2, which is why Q2 comes first.
    run.random.Queue({2});
    run.flow.StartLesson();

    QCOMPARE(run.display.Commands(), std::string("00011"));
    // The lesson file is not edited while it runs.
    QCOMPARE(run.display.commandEnabled[TCommand::EditorCommand], false);
    QVERIFY(run.display.AllAnswerButtonsEnabled(true));
    // "0" is from before the start, "3" is the full count, and "2" follows once the first question
    // is on screen. The question being shown is no longer counted as remaining.
    QCOMPARE(run.display.remainingShown, (std::vector<std::string> {"0", "3", "2"}));
    QCOMPARE(run.display.Score(), std::string("0 0 0 2"));
    QCOMPARE(run.Question(), QByteArray("Q2"));
    QCOMPARE(run.random.arguments.front(), 3);

    const int wrong = run.WrongSlot();
    // A wrong click leaves the question in place, and clicking wrong again counts again.
    run.ClickWrong();
    run.ClickWrong();
    QCOMPARE(run.display.Score(), std::string("0 2 2 2"));
    QCOMPARE(run.display.answerStyle[wrong - 1], AnswerStyle::BoldStruckOut);

    run.ClickRight();
    QCOMPARE(run.state.PrevIndex, 2);
    // The slot is reused by the next question, so its strike-out has to be cleared.
    QCOMPARE(run.display.answerStyle[wrong - 1], AnswerStyle::Bold);
    QCOMPARE(run.display.Score(), std::string("1 2 3 1"));
    run.ClickRight();
    QVERIFY(run.display.results.empty());
    // Text and index are kept before the last click, because ending the lesson puts the title in
    // place of the question.
    const QByteArray lastQuestion = run.Question();
    const int lastIndex = run.state.CurrentIndex;
    run.ClickRight();

    QCOMPARE(run.display.results, (std::vector<ResultShown> {{3, 2, 5}}));
    // The recorded text has two more bytes at its end than Question() returns, so they are chopped
    // before comparing.
    QCOMPARE(Bytes(run.display.questionWhileResult).chopped(2), lastQuestion);
    // The result appears while the last question and the final score are still on display; the
    // reset comes afterwards.
    QCOMPARE(RecordingDisplay::JoinScore(run.display.scoreWhileResult), std::string("3 2 5 0"));
    QCOMPARE(Bytes(run.display.questionText), kTitle);
    for (const std::string &label : run.display.answerText)
        QVERIFY(label.empty());
    // The remaining count is back at 3 because the end of the lesson reads it from the settings
    // again.
    QCOMPARE(run.display.Score(), std::string("0 0 0 3"));
    QCOMPARE(run.display.Commands(), std::string("11101"));
    QCOMPARE(run.display.commandEnabled[TCommand::EditorCommand], true);
    QVERIFY(run.display.AllAnswerButtonsEnabled(false));
    QCOMPARE(run.state.PrevIndex, lastIndex);
    QCOMPARE(run.state.RemainingCount, 3);
}

// In file order the lesson's four questions set the length, and the 200 in the settings plays no
// part until the end, when it is shown as the remaining count.
void TestLessonFlow::wholeFileOrderLesson()
{
    FlowRun run("false\r\n200\r\n", 4);
    run.Open();
    run.flow.StartLesson();
    QCOMPARE(run.display.remainingShown, (std::vector<std::string> {"0", "4", "3"}));
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(run.Question(), "Q" + QByteArray::number(i));
        // For i = 1 this gives "1 0 1 2": one right click, none wrong, one in all and two
        // questions still to come.
        QCOMPARE(run.display.Score(), std::to_string(i) + " 0 " + std::to_string(i) + " " + std::to_string(3 - i));
        run.ClickRight();
    }
    QCOMPARE(run.display.results, (std::vector<ResultShown> {{4, 0, 4}}));
    QCOMPARE(run.display.Score(), std::string("0 0 0 200"));

    // The next start runs the same questions again from the first.
    run.flow.StartLesson();
    QCOMPARE(run.Question(), QByteArray("Q0"));
}

// Both rows leave nothing to ask: one has no questions, the other has three but a count of 0.
void TestLessonFlow::lessonsThatEndAtOnce_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("questions");

    QTest::newRow("file order, empty lesson") << QByteArray("false\r\n200\r\n") << 0;
    QTest::newRow("random order, count 0") << QByteArray("true\r\n0\r\n") << 3;
}

// Starting must go straight to the result and the end state without waiting for a click.
void TestLessonFlow::lessonsThatEndAtOnce()
{
    QFETCH(QByteArray, settings);
    QFETCH(int, questions);

    FlowRun run(settings, questions);
    run.Open();
    run.flow.StartLesson();
    QCOMPARE(run.display.results, (std::vector<ResultShown> {{0, 0, 0}}));
    QCOMPARE(run.display.Commands(), std::string("11101"));
    QCOMPARE(Bytes(run.display.questionText), kTitle);
}

// The count of 5 is larger than the three-question lesson, so random order draws some questions
// more than once.
void TestLessonFlow::abortAndRestart()
{
    FlowRun run("true\r\n5\r\n");
    run.Open();
    run.flow.StartLesson();
    QCOMPARE(run.display.commandEnabled[TCommand::EditorCommand], false);
    run.ClickRight();
    run.ClickWrong();
    run.flow.AbortLesson();

    QCOMPARE(run.display.NoticeKinds(), std::vector<TNoticeKind> {TNoticeKind::LessonAborted});
    QCOMPARE(run.display.Commands(), std::string("11100"));
    QCOMPARE(run.display.commandEnabled[TCommand::EditorCommand], true);
    QVERIFY(run.display.AllAnswerButtonsEnabled(false));
    QCOMPARE(Bytes(run.display.questionText), kTitle);
    // Showing the first question took 5 to 4 and the second took it to 3. The wrong click didn't
    // change it, and the abort keeps it instead of reading 5 from the settings.
    QCOMPARE(run.display.Score(), std::string("0 0 0 3"));
    QVERIFY(run.display.results.empty());
    const int prevIndex = run.state.PrevIndex;

    // The new random lesson draws only what was left.
    run.flow.StartLesson();
    // Starting again keeps the index of the previously answered question.
    QCOMPARE(run.state.PrevIndex, prevIndex);
    for (int i = 0; i < 3; ++i)
        run.ClickRight();
    QCOMPARE(run.display.results, (std::vector<ResultShown> {{3, 0, 3}}));
    // This lesson ran to its end, so the count comes from the settings again.
    QCOMPARE(run.display.Score(), std::string("0 0 0 5"));
}

// Aborting on the last question leaves a count of 0 in random order, so the next start has nothing
// to draw and ends at once.
void TestLessonFlow::abortOnTheLastQuestion()
{
    FlowRun run("true\r\n1\r\n");
    run.Open();
    run.flow.StartLesson();
    QCOMPARE(run.display.Score(), std::string("0 0 0 0"));
    run.flow.AbortLesson();

    // The new settings take effect only when that empty lesson ends. The start itself still runs
    // in random order with 0 remaining; had it read them first, it would have asked questions in
    // file order.
    run.WriteSettings("false\r\n9\r\n");
    run.flow.StartLesson();
    QCOMPARE(run.display.results, (std::vector<ResultShown> {{0, 0, 0}}));
    QCOMPARE(run.state.OrderMode, TOrderMode::File);
    QCOMPARE(run.display.Score(), std::string("0 0 0 9"));
}

// The lesson ends when the count is exactly zero. Counting down from -5 moves away from zero, so
// right answers alone don't end it.
void TestLessonFlow::negativeCountRunsUntilAborted()
{
    FlowRun run("true\r\n-5\r\n");
    run.Open();
    run.flow.StartLesson();
    for (int i = 0; i < 3; ++i)
        run.ClickRight();
    // The start shows -5, the first question makes it -6, and three right clicks take it to -9.
    QCOMPARE(run.display.remainingShown, (std::vector<std::string> {"0", "-5", "-6", "-7", "-8", "-9"}));
    QVERIFY(run.display.results.empty());
    run.flow.AbortLesson();
    QCOMPARE(run.display.Score(), std::string("0 0 0 -9"));
}

// Shows how far the end of a lesson gets when the settings can't be read: the click is counted and
// the commands and buttons are switched, but the result is not shown and the question stays.
void TestLessonFlow::settingsUnreadableAtTheEnd()
{
    FlowRun run("true\r\n1\r\n");
    run.Open();
    run.flow.StartLesson();
    run.ClickWrong();
    const QByteArray question = run.Question();
    // Removed only now, because opening and starting have already succeeded and the next read
    // comes with the last right click.
    run.RemoveSettings();

    try {
        run.ClickRight();
        QFAIL("the lesson ended without its settings");
    } catch (const InOutError &error) {
        QCOMPARE(quenlark::test::Bytes(error.message()), QByteArray("File not found"));
    }
    QVERIFY(run.display.results.empty());
    QCOMPARE(run.display.Commands(), std::string("11101"));
    QVERIFY(run.display.AllAnswerButtonsEnabled(false));
    QCOMPARE(run.Question(), question);
    QCOMPARE(run.display.Score(), std::string("1 1 2 0"));
    // The count stays at 0 because the read that would have renewed it failed.
    QCOMPARE(run.state.RemainingCount, 0);

    // The next random start ends at once and reads the settings again.
    run.WriteSettings("true\r\n6\r\n");
    run.flow.StartLesson();
    // The clicks of the failed ending are not carried over: the start clears them, so the result
    // is all zeros.
    QCOMPARE(run.display.results, (std::vector<ResultShown> {{0, 0, 0}}));
    QCOMPARE(run.display.Score(), std::string("0 0 0 6"));
}

// A flag that is neither "true" nor "false" leaves the order mode unset. The start still counts
// one question off, from 3 to 2, but puts no text on display.
void TestLessonFlow::noOrderModePresentsNothing()
{
    FlowRun run("maybe\r\n3\r\n");
    run.Open();
    QCOMPARE(run.state.OrderMode, TOrderMode::NotSet);
    run.flow.StartLesson();
    QCOMPARE(run.display.remainingShown.back(), std::string("2"));
    QVERIFY(run.display.questionText.empty());
    run.flow.AnswerClick(1);
    run.flow.AnswerClick(2);
    // With no question presented, clicks on slots 1 and 2 both count as wrong and the lesson
    // doesn't move on.
    QCOMPARE(run.display.Score(), std::string("0 2 2 2"));
    QVERIFY(run.display.results.empty());
}

// Runs the tests without creating a Qt application object, so they can't rely on an event loop.
QTEST_APPLESS_MAIN(TestLessonFlow)
#include "tst_lessonflow.moc"
