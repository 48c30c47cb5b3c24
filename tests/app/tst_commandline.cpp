// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"
#include "formats/ImportText.h"
#include "formats/QuestionFormats.h"
#include "support/AnkiDecks.h"
#include "support/HeapUse.h"
#include "support/LoadedObjects.h"
#include "support/MoodleXmlCases.h"
#include "support/Process.h"
#include "support/SqliteQuery.h"
#include "support/TestText.h"
#include "support/WriteTargets.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <filesystem>
#include <sstream>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs the quenlark command line against files made on the spot and compares exit status, standard
// output, standard error and the bytes written with exact expectations. Run and HeapOfRun call
// quenlark::RunCommandLine inside the test process, which is quick and lets the heap be counted;
// where the process itself matters (a lost output, limits, loaded libraries, signals, the window)
// the built executable is started instead. A slot whose name ends in _data fills the table of rows
// for the test of the same name, which fetches the columns by name and builds its files in
// temporary folders. Across these tests status 0 stands for a clean run, 1 for work done with
// something to report and 2 for a refusal or failure. State shared between rows is limited to the
// two members for the huge file, and changes to the process itself (umask, TMPDIR, current folder)
// are undone before the results are compared.
extern char **environ;

namespace {

using Outcome = quenlark::test::ProcessOutcome;

/// Runs the command line in this process, as the program runs it, a relative file name found in
/// folder (this process's folder when it is empty).
/// @return the exit status (-1 when the arguments ask for the window) and what was written
Outcome Run(const QStringList &arguments, const QString &folder = {})
{
    // The string views below point into these arrays, so the vector is filled before the views are
    // made and has to live until RunCommandLine returns.
    std::vector<QByteArray> bytes;
    for (const QString &argument : arguments)
        bytes.push_back(QFile::encodeName(argument));
    const std::vector<std::string_view> views(bytes.begin(), bytes.end());
    std::ostringstream out;
    std::ostringstream err;
    const std::filesystem::path place =
        folder.isEmpty() ? std::filesystem::path() : std::filesystem::path(QFile::encodeName(folder).toStdString());
    const std::optional<int> status = quenlark::RunCommandLine(views, out, err, place);
    return {status.value_or(-1), QByteArray::fromStdString(out.str()), QByteArray::fromStdString(err.str())};
}

/// Runs the program itself, where the process is the point.
Outcome RunProgram(const QStringList &arguments, const QString &folder = {})
{
    return quenlark::test::RunWithoutDisplay(QStringLiteral(QUENLARK_EXECUTABLE), arguments, folder);
}

} // namespace

// Qt Test calls the private slots in the order they are declared, on one object, so the two
// members outlive a row while local temporary folders are removed when the test function returns,
// also when a failed QCOMPARE returns early. A new test needs its slot declared here, and its
// _data slot must carry the same name to be found.
class TestCommandLine final : public QObject
{
    Q_OBJECT

private:
    // The huge file of the last memoryOfHugeItems row, kept for the next row that reads it.
    std::unique_ptr<QTemporaryDir> m_hugeFolder;
    // What made the file in m_hugeFolder: its name, head, unit, size and tail joined by zero
    // bytes. memoryOfHugeItems compares it with the key of its own row and writes a new file in a
    // new folder when they differ, so whatever else comes to shape that file has to become part of
    // the key.
    QByteArray m_hugeKey;

private slots:
    void checksLessons_data();
    void checksLessons();
    void examplesAreClean();
    void largeFileIsCheckedAsALesson();
    void converts_data();
    void converts();
    void examplesConvert_data();
    void examplesConvert();
    void printsEveryProblem_data();
    void printsEveryProblem();
    void convertListsTheFirstLeftOut();
    void reportThatCannotBeWritten_data();
    void reportThatCannotBeWritten();
    void helpAndVersion();
    void convertTargets_data();
    void convertTargets();
    void convertTakesTheUmask_data();
    void convertTakesTheUmask();
    void memoryOfLineFeeds_data();
    void memoryOfLineFeeds();
    void memoryOfHugeItems_data();
    void memoryOfHugeItems();
    void hardMoodleXml_data();
    void hardMoodleXml();
    void loadsQtOnlyForTheWindow_data();
    void loadsQtOnlyForTheWindow();
    void wordListPackages_data();
    void wordListPackages();
    void memoryOfHostilePackages_data();
    void memoryOfHostilePackages();
    void windowWithoutDisplay_data();
    void windowWithoutDisplay();
    void signalClosesTheWindow_data();
    void signalClosesTheWindow();
};

// The files are named as the user would name them, relative to the folder checksLessons fills. One
// unreadable file makes the status 2 even when others have problems, as in the row "missing and a
// folder", and the readable files are still reported. Plain ASCII is reported as Windows-1251 in a
// lesson but as UTF-8 in a question bank, so the same bytes can give different headers.
void TestCommandLine::checksLessons_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArrayList>("outLines");
    QTest::addColumn<QByteArray>("err");

    QTest::newRow("clean") << QStringList {"good.qk"} << 0
                           << QByteArrayList {"good.qk: 1 question, Windows-1251, CR LF line ends, no problems"}
                           << QByteArray();
    QTest::newRow("problems") << QStringList {"good.qk", "bad.qk"} << 1
                              << QByteArrayList {"good.qk: 1 question, Windows-1251, CR LF line ends, no problems",
                                                 "bad.qk: 1 question, Windows-1251, LF line ends, 1 problem",
                                                 "  question 1, line 1: no answer is marked with \"@\""}
                              << QByteArray();
    QTest::newRow("missing and a folder")
        << QStringList {"missing.qk", ".", "bad.qk"} << 2
        << QByteArrayList {"bad.qk: 1 question, Windows-1251, LF line ends, 1 problem",
                           "  question 1, line 1: no answer is marked with \"@\""}
        << QByteArray("missing.qk: File not found\n.: File access denied\n");
    QTest::newRow("a bank's image")
        << QStringList {"image.xml"} << 1
        << QByteArrayList {"image.xml: Moodle XML, 1 question, UTF-8, LF line ends, 1 problem",
                           "  line 2: the image cat.png is not shown, as a lesson shows "
                           "none; the question stays"}
        << QByteArray();
    QTest::newRow("an RSS feed, and a bank")
        << QStringList {"feed.xml", "image.xml"} << 2
        << QByteArrayList {"image.xml: Moodle XML, 1 question, UTF-8, LF line "
                           "ends, 1 problem",
                           "  line 2: the image cat.png is not shown, as a lesson "
                           "shows none; the question stays"}
        << QByteArray("feed.xml: not a Moodle XML quiz: its root element is <rss>\n");
    // The seven bytes hold no line end, so they make one line, the text of question 1. A question
    // has six lines, hence the second problem: the file ends after 1 of 6.
    QTest::newRow("binary") << QStringList {"binary.qk"} << 1
                            << QByteArrayList {"binary.qk: 1 question, Windows-1251, no line ends, 2 problems",
                                               "  question 1, line 1: no answer is marked with \"@\"",
                                               "  question 1, line 1: the file ends after 1 of the question's 6 lines"}
                            << QByteArray();
    QTest::newRow("GIFT and Aiken")
        << QStringList {"quiz.gift", "quiz.txt", "good.gift"} << 1
        << QByteArrayList {"quiz.gift: GIFT, 1 question, UTF-8, LF line ends, 2 problems",
                           "  line 4: skipped: a short-answer question",
                           "  line 6: skipped: the braces of the answer block do not pair up",
                           "quiz.txt: Aiken, 0 questions, Windows-1251, CR LF line ends, 2 problems",
                           "  line 4: skipped: \"ANSWER: C\" names no option (the question has 2)",
                           "  line 5: question not started; the line is ignored",
                           "good.gift: GIFT, 1 question, UTF-8 with byte order mark, CR line ends, no problems"}
        << QByteArray();
    QTest::newRow("clean GIFT")
        << QStringList {"good.gift"} << 0
        << QByteArrayList {"good.gift: GIFT, 1 question, UTF-8 with byte order mark, CR line ends, no problems"}
        << QByteArray();
    // The trainer runs a bank in Windows-1251 when it can: 129 Russian letters fit, 250 are cut.
    QTest::newRow("GIFT texts the trainer cuts")
        << QStringList {"ya129.gift", "long.gift"} << 1
        << QByteArrayList {"ya129.gift: GIFT, 1 question, UTF-8, LF line ends, no problems",
                           "long.gift: GIFT, 1 question, UTF-8, LF line ends, 2 problems",
                           "  line 1: skipped: text without an answer block",
                           "  line 3: a text takes 250 bytes in the lesson; only the first 200 are kept"}
        << QByteArray();
    // 120 letters fit Windows-1251, but "РЎ" there is UTF-8's "С": the lesson is UTF-8, and cut.
    QTest::newRow("GIFT the trainer runs in UTF-8")
        << QStringList {"lookalike.gift"} << 1
        << QByteArrayList {"lookalike.gift: GIFT, 1 question, UTF-8, LF line ends, 1 problem",
                           "  line 1: a text takes 240 bytes in the lesson; only the first 200 are kept"}
        << QByteArray();
    // Opening a pipe that has no writer for plain reading would block, so a test that hangs in
    // this row means that the kind of file was no longer looked at first. An empty lesson, by
    // contrast, is readable: it is a problem on standard output and not an error.
    QTest::newRow("named pipe, empty lesson")
        << QStringList {"pipe.qk", "empty.qk"} << 2
        << QByteArrayList {"empty.qk: 0 questions, Windows-1251, no line ends, 1 problem",
                           "  the file holds no question"}
        << QByteArray("pipe.qk: Not a regular file: a named pipe (FIFO)\n");
    // The same link loop under a lesson's name and a bank's name must give the same sentence for
    // both.
    QTest::newRow("link loop") << QStringList {"loop.qk", "loop.gift"} << 2 << QByteArrayList {}
                               << QByteArray("loop.qk: too many levels of symbolic links\n"
                                             "loop.gift: too many levels of symbolic links\n");
    // The system's files: /proc's show size 0 and some never end; /sys's show 4096 and hold less.
    QTest::newRow("file that never ends")
        << QStringList {"/proc/self/pagemap", "good.qk"} << 2
        << QByteArrayList {"good.qk: 1 question, Windows-1251, CR LF line ends, no problems"}
        << QByteArray("/proc/self/pagemap: The file holds more bytes than its size says\n");
    QTest::newRow("file of size 0 that holds more")
        << QStringList {"/proc/self/stat"} << 2 << QByteArrayList {}
        << QByteArray("/proc/self/stat: The file holds more bytes than its size says\n");
    QTest::newRow("file that holds less than its size")
        << QStringList {"/sys/devices/system/cpu/online"} << 2 << QByteArrayList {}
        << QByteArray("/sys/devices/system/cpu/online: The file holds fewer bytes than its size says\n");
    // A mistake in the arguments is told with the program's name in front, where a file that fails
    // is told with the file's own name as it was given.
    QTest::newRow("no file") << QStringList {} << 2 << QByteArrayList {}
                             << QByteArray("quenlark: --check needs at least one lesson file\n");
}

// Makes the whole set of files for every row, whichever the row names, and hands the folder to Run
// as the place for relative names. That is why the expected reports show bare names such as
// good.qk and no temporary path.
void TestCommandLine::checksLessons()
{
    QFETCH(QStringList, files);
    QFETCH(int, status);
    QFETCH(QByteArrayList, outLines);
    QFETCH(QByteArray, err);

    QTemporaryDir dir;
    // A lesson question is six lines: the text, then five lines for answers, where "@" marks the
    // right answer and "#" fills a line without one. This file has two answers and three fillers.
    quenlark::test::WriteFile(dir, "good.qk", "Q\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n");
    // The same question with two differences the report has to show: no "@" on an answer, and LF
    // instead of CR LF.
    quenlark::test::WriteFile(dir, "bad.qk", "Q\na\nb\n#\n#\n#\n");
    quenlark::test::WriteFile(dir, "image.xml",
                              "<quiz>\n<question type=\"multichoice\"><questiontext format=\"html\"><text><![CDATA["
                              "<p>Qu</p><p><img src=\"@@PLUGINFILE@@/cat.png\"></p>]]></text></questiontext>\n"
                              "<answer fraction=\"100\"><text>a</text></answer><answer fraction=\"0\"><text>b</text>"
                              "</answer></question>\n</quiz>\n");
    quenlark::test::WriteFile(dir, "feed.xml", "<?xml version=\"1.0\"?>\n<rss version=\"2.0\"><channel/></rss>\n");
    // The literal is cut after \x7f because a hex escape takes in all hex digits that follow, and
    // the E of ELF is one. The length 7 is given because the bytes include a zero, at which a
    // plain string would end.
    quenlark::test::WriteFile(dir, "binary.qk",
                              QByteArray("\x7f"
                                         "ELF\0\x01\x02",
                                         7));
    quenlark::test::WriteFile(dir, "quiz.gift", "// quiz\n::A::Q?{=a ~b}\n\nShort{=x}\n\nBroken{=a ~b\n");
    // The first line is six letters in Windows-1251, whose bytes are not valid UTF-8, so the
    // header names Windows-1251 although the other lines are ASCII.
    quenlark::test::WriteFile(dir, "quiz.txt", "\xC2\xEE\xEF\xF0\xEE\xF1\r\nA) x\r\nB) y\r\nANSWER: C\r\nA) z\r\n");
    // A byte order mark followed by lines that end in CR alone, so that both are seen in the
    // header.
    quenlark::test::WriteFile(dir, "good.gift", "\xEF\xBB\xBFQ\r{=a ~b}\r");
    quenlark::test::WriteFile(dir, "empty.qk", QByteArray());
    // 129 letters of two bytes are 258 bytes in UTF-8, past the 200 a lesson keeps, but 129 bytes
    // in Windows-1251. The expected "no problems" therefore holds only while the limit is measured
    // in the encoding the lesson would have.
    quenlark::test::WriteFile(dir, "ya129.gift", QByteArray("\xD1\x8F").repeated(129) + "{=a ~b}\n");
    quenlark::test::WriteFile(dir, "long.gift", "Intro\n\n" + QByteArray("\xD1\x8F").repeated(250) + "{=a ~b}\n");
    // Sixty pairs of letters, two bytes a letter: 120 letters and 240 bytes in UTF-8. In
    // Windows-1251 a pair becomes the bytes D0 A1, which are themselves valid UTF-8 for one other
    // letter, so a lesson written that way would be read back as different text.
    quenlark::test::WriteFile(dir, "lookalike.gift", QByteArray("\xD0\xA0\xD0\x8E").repeated(60) + "{=a ~b}\n");
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("pipe.qk")).constData(), 0600), 0);
    // The link's target is a relative name equal to the link's own, so following it leads back to
    // itself.
    QVERIFY(QFile::link("loop.qk", dir.filePath("loop.qk")));
    QVERIFY(QFile::link("loop.gift", dir.filePath("loop.gift")));

    const Outcome outcome = Run(QStringList {"--check"} + files, dir.path());
    QCOMPARE(outcome.status, status);
    // join puts line feeds between the lines but none after the last, so one is added. An empty
    // list has to mean no output at all, not a single empty line.
    QCOMPARE(outcome.out, outLines.isEmpty() ? QByteArray() : outLines.join('\n') + '\n');
    QCOMPARE(outcome.err, err);
}

void TestCommandLine::examplesAreClean()
{
    QStringList lessons;
    QDirIterator found(QStringLiteral(QUENLARK_EXAMPLES), {"*.qk"});
    while (found.hasNext())
        lessons << found.next();
    // Without a lower bound a wrong examples folder would give an empty list, and the run would no
    // longer be about the examples. The later count of "no problems" has to equal the number of
    // lessons, one header line for each.
    QVERIFY(lessons.size() >= 3);
    const Outcome outcome = Run(QStringList {"--check"} + lessons);
    QCOMPARE(outcome.err, QByteArray());
    QCOMPARE(outcome.status, 0);
    QCOMPARE(outcome.out.count("no problems"), lessons.size());
}

// A file larger than any question bank is never read whole to tell its format: it is checked
// as a lesson, through the reader's buffer, whatever its name.
void TestCommandLine::largeFileIsCheckedAsALesson()
{
    QTemporaryDir dir;
    QFile big(dir.filePath("big.txt"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    // A GIFT question first, then zero bytes (a sparse file) to a size no question bank has.
    QVERIFY(big.write("Q{=a ~b}\n\n") > 0);
    // resize extends the file to 65 MiB with bytes that read as zero, without writing them. The
    // size has to stay above quenlark::kMaxQuestionBankSize, past which a file without a bank's
    // name is read as a lesson; if that constant is raised, this number must follow.
    QVERIFY(big.resize(qint64 {65} << 20));
    big.close();

    const Outcome outcome = Run({"--check", "big.txt"}, dir.path());
    QCOMPARE(outcome.err, QByteArray());
    QCOMPARE(outcome.status, 1);
    // As a lesson the GIFT line is the question's text, the blank line and the run of zeros are
    // two more lines, and then the file ends: one question with problems, hence status 1. Only the
    // start of the header is compared, so the number of problems is left open here.
    QVERIFY2(outcome.out.startsWith("big.txt: 1 question, Windows-1251, LF line ends, "), outcome.out.constData());

    // The same size with a bank's name is that bank.
    QVERIFY(QFile::rename(dir.filePath("big.txt"), dir.filePath("big.gift")));
    // The bytes are the same and only the name differs, so this run shows that the extension
    // decides before the size does.
    const Outcome named = Run({"--check", "big.gift"}, dir.path());
    QCOMPARE(named.err, QByteArray());
    QVERIFY2(named.out.startsWith("big.gift: GIFT, 1 question, "), named.out.constData());
}

// The arguments follow --convert. The report has two parts in a fixed order: what was found in IN,
// then the line for OUT with the texts changed or left out. A row that fails before OUT is
// replaced expects "old" in the last column, the content converts() puts there first.
void TestCommandLine::converts_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<QByteArray>("written"); // OUT afterwards; "old" when it was left as it was

    // IN has LF line ends, but a written lesson has CR LF, one block of six lines a question and
    // "#" on the unused answer lines.
    QTest::newRow("GIFT to a lesson") << QStringList {"clean.gift", "out.qk"} << 0
                                      << QByteArray("clean.gift: GIFT, 1 question, UTF-8, LF line ends, no problems\n"
                                                    "out.qk: lesson, 1 question written\n")
                                      << QByteArray() << QByteArray("Qu\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n");
    // All letters fit Windows-1251, so the lesson is written in it, one byte a letter and without
    // a byte order mark. The wrong answer comes first in IN and stays first in OUT: the order of
    // answers is kept and the "@" moves to the right one.
    QTest::newRow("Russian GIFT to a Windows-1251 lesson")
        << QStringList {"russian.gift", "out.qk"} << 0
        << QByteArray("russian.gift: GIFT, 1 question, UTF-8, LF line ends, no problems\n"
                      "out.qk: lesson, 1 question written\n")
        << QByteArray() << QByteArray("\xC2\xEE\xEF\xF0\xEE\xF1\r\n\xED\xE5\xF2\r\n@\xE4\xE0\r\n#\r\n#\r\n#\r\n");
    // The answers of a true/false question are lesson content, in the learners' language.
    QTest::newRow("true/false GIFT to a lesson")
        << QStringList {"truefalse.gift", "out.qk"} << 0
        << QByteArray("truefalse.gift: GIFT, 1 question, UTF-8, LF line ends, no problems\n"
                      "out.qk: lesson, 1 question written\n")
        << QByteArray()
        << QByteArray("Sun?\r\n\xC2\xE5\xF0\xED\xEE\r\n@\xCD\xE5\xE2\xE5\xF0\xED\xEE\r\n#\r\n#\r\n#\r\n");
    // The letters of this word are not in Windows-1251, so the lesson is written in UTF-8 and
    // starts with the byte order mark EF BB BF that tells a reader so.
    QTest::newRow("GIFT beyond Windows-1251 to a UTF-8 lesson")
        << QStringList {"german.gift", "out.qk"} << 0
        << QByteArray("german.gift: GIFT, 1 question, UTF-8, LF line ends, no problems\n"
                      "out.qk: lesson, 1 question written\n")
        << QByteArray() << QByteArray("\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F\xC3\xA9\r\n@ja\r\nnein\r\n#\r\n#\r\n#\r\n");
    // Windows-1251 found after 100 KB of UTF-8: IN is read again and OUT written again from its start.
    const QByteArray lateQuestion("Gr\xD0\x93\xD1\x98{\r\n\t=ja\r\n\t~nein\r\n}\r\n");
    // The bytes C3 BC were one letter while the file passed for UTF-8. Read as Windows-1251 they
    // are two letters, D0 93 and D1 98 in the UTF-8 output, and they must be so from the first
    // question on: one lateQuestion, 4,999 more after blank lines and the final one make the 5,001
    // of the report.
    QTest::newRow("Windows-1251 found late, to GIFT")
        << QStringList {"late.gift", "out.gift"} << 0
        << QByteArray("late.gift: GIFT, 5001 questions, Windows-1251, LF line ends, no problems\n"
                      "out.gift: GIFT, 5001 questions written\n")
        << QByteArray()
        << lateQuestion + ("\r\n" + lateQuestion).repeated(4999)
               + "\r\n\xD0\x94"
                 "a{\r\n\t=x\r\n\t~y\r\n}\r\n";
    // IN fails while it is being read, after the conversion has begun, and OUT must still hold its
    // old content.
    QTest::newRow("IN that never ends") << QStringList {"/proc/self/pagemap", "out.qk"} << 2 << QByteArray()
                                        << QByteArray(
                                               "/proc/self/pagemap: The file holds more bytes than its size says\n")
                                        << QByteArray("old");
    // The extension .txt on OUT means Aiken. OUT is written in full with what could be read, and
    // the skipped item shows in the status 1.
    QTest::newRow("skipped items, to Aiken by .txt")
        << QStringList {"skips.gift", "out.txt"} << 1
        << QByteArray("skips.gift: GIFT, 1 question, UTF-8, LF line ends, 1 problem\n"
                      "  line 3: skipped: a numerical question\n"
                      "out.txt: Aiken, 1 question written\n")
        << QByteArray() << QByteArray("Qu\r\nA) a\r\nB) b\r\nANSWER: A\r\n");
    // A lesson without problems gets a short line, "lesson, 1 question"; one with problems gets
    // the full header of a check with the problems under it, as in the next row.
    QTest::newRow("clean lesson to GIFT") << QStringList {"clean.qk", "out.gift"} << 0
                                          << QByteArray("clean.qk: lesson, 1 question\n"
                                                        "out.gift: GIFT, 1 question written\n")
                                          << QByteArray() << QByteArray("Qu{\r\n\t=a\r\n\t~b\r\n}\r\n");
    QTest::newRow("lesson to GIFT, a question without mark")
        << QStringList {"lesson.qk", "out.gift"} << 1
        << QByteArray("lesson.qk: 2 questions, Windows-1251, CR LF line ends, 1 problem\n"
                      "  question 2, line 7: no answer is marked with \"@\"\n"
                      "out.gift: GIFT, 1 question written, 1 left out\n"
                      "  question 2: no answer is marked with \"@\"; skipped\n")
        << QByteArray() << QByteArray("Q\\: 1\\n2 \\{x\\}\\n2{\r\n\t~b\r\n\t=a\r\n}\r\n");
    // --to outweighs the extension: a file named out.gift receives Aiken. The option is accepted
    // before the file names here and after them in the next row.
    QTest::newRow("--to before the file names")
        << QStringList {"--to", "aiken", "clean.gift", "out.gift"} << 0
        << QByteArray("clean.gift: GIFT, 1 question, UTF-8, LF line ends, no problems\n"
                      "out.gift: Aiken, 1 question written\n")
        << QByteArray() << QByteArray("Qu\r\nA) a\r\nB) b\r\nANSWER: A\r\n");
    QTest::newRow("Aiken to a lesson with --to qk")
        << QStringList {"quiz.txt", "out.gift", "--to", "qk"} << 0
        << QByteArray("quiz.txt: Aiken, 1 question, UTF-8, CR LF line ends, no problems\n"
                      "out.gift: lesson, 1 question written\n")
        << QByteArray() << QByteArray("Qu\r\nx\r\n@y\r\n#\r\n#\r\n#\r\n");
    QTest::newRow("Moodle XML to a lesson, a question type skipped")
        << QStringList {"bank.xml", "out.qk"} << 1
        << QByteArray("bank.xml: Moodle XML, 1 question, UTF-8, LF line ends, 1 problem\n"
                      "  line 6: skipped: a question of type \"shortanswer\"\n"
                      "out.qk: lesson, 1 question written\n")
        << QByteArray() << QByteArray("Qu & a\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n");
    // The Moodle XML file of one question with the answers "a" (right) and "b".
    const auto moodleXml = [](const QByteArray &question) {
        // The question is put in twice, as the name and as the text, and without escaping, so a
        // row that uses this must pass text free of XML's special characters. The expected file is
        // compared byte for byte: a change in the writer's indentation or default elements has to
        // be made here too.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n  <question type=\"multichoice\">\n"
               "    <name>\n      <text>"
               + question
               + "</text>\n    </name>\n"
                 "    <questiontext format=\"plain_text\">\n      <text>"
               + question
               + "</text>\n    </questiontext>\n"
                 "    <generalfeedback format=\"html\">\n      <text></text>\n    </generalfeedback>\n"
                 "    <defaultgrade>1</defaultgrade>\n    <penalty>0.3333333</penalty>\n    <hidden>0</hidden>\n"
                 "    <single>true</single>\n    <shuffleanswers>true</shuffleanswers>\n"
                 "    <answernumbering>abc</answernumbering>\n"
                 "    <answer fraction=\"100\" format=\"plain_text\">\n      <text>a</text>\n"
                 "      <feedback format=\"html\">\n        <text></text>\n      </feedback>\n    </answer>\n"
                 "    <answer fraction=\"0\" format=\"plain_text\">\n      <text>b</text>\n"
                 "      <feedback format=\"html\">\n        <text></text>\n      </feedback>\n    </answer>\n"
                 "  </question>\n</quiz>\n";
    };
    QTest::newRow("GIFT to Moodle XML by .xml")
        << QStringList {"clean.gift", "out.xml"} << 0
        << QByteArray("clean.gift: GIFT, 1 question, UTF-8, LF line ends, no problems\n"
                      "out.xml: Moodle XML, 1 question written\n")
        << QByteArray() << moodleXml("Qu");
    // XML holds no U+FFFE: it becomes U+FFFD, and is named.
    QTest::newRow("a lesson holding U+FFFE to Moodle XML")
        << QStringList {"fffe.qk", "out.xml"} << 1
        << QByteArray("fffe.qk: lesson, 1 question\n"
                      "out.xml: Moodle XML, 1 question written, 1 text changed\n"
                      "  question 1: a character of the question that the file cannot hold becomes U+FFFD (a byte "
                      "that is no UTF-8, or U+FFFE or U+FFFF in XML)\n")
        << QByteArray() << moodleXml("Q\xEF\xBF\xBD");
    // The name says Aiken but the content is GIFT, and the content decides. With nothing
    // convertible the run still counts as done: OUT is replaced by an empty file and the status is
    // 1, unlike the rows where OUT stays "old".
    QTest::newRow("GIFT of short answers only is no lesson")
        << QStringList {"short.txt", "out.qk"} << 1
        << QByteArray("short.txt: GIFT, 0 questions, UTF-8, LF line ends, 1 problem\n"
                      "  line 1: skipped: a short-answer question\n"
                      "out.qk: lesson, 0 questions written\n")
        << QByteArray() << QByteArray();
    // The text has 201 bytes, one past the limit. The loss is a problem of reading IN, so it is
    // listed under IN, and the 200 bytes that remain are written with no change to report for OUT.
    QTest::newRow("a lesson with a problem converts with status 1")
        << QStringList {"long.qk", "out.gift"} << 1
        << QByteArray("long.qk: 1 question, Windows-1251, CR LF line ends, 1 problem\n"
                      "  question 1, line 1: the line has 201 bytes; only the first 200 are kept\n"
                      "out.gift: GIFT, 1 question written\n")
        << QByteArray() << QByteArray(200, 'Q') + "{\r\n\t=a\r\n\t~b\r\n}\r\n";
    // Every text a conversion changes is named with its line, and the status is 1.
    QTest::newRow("a slash becomes a line break in a lesson")
        << QStringList {"slash.gift", "out.qk"} << 1
        << QByteArray("slash.gift: GIFT, 1 question, UTF-8, LF line ends, no problems\n"
                      "out.qk: lesson, 1 question written, 1 text changed\n"
                      "  line 1: the \"/\" in the question becomes a line break in the lesson\n")
        << QByteArray() << QByteArray("Speed in km/h?\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n");
    // The slash has a meaning in the lesson format alone. The same IN as in the row before loses
    // nothing in GIFT, so the status is 0.
    QTest::newRow("a slash stays in GIFT")
        << QStringList {"slash.gift", "out.gift"} << 0
        << QByteArray("slash.gift: GIFT, 1 question, UTF-8, LF line ends, no problems\n"
                      "out.gift: GIFT, 1 question written\n")
        << QByteArray() << QByteArray("Speed in km/h?{\r\n\t=a\r\n\t~b\r\n}\r\n");
    // FF is the letter's single byte in Windows-1251: 258 bytes in IN become 129 in OUT, and
    // nothing is cut.
    QTest::newRow("129 Russian letters whole in a Windows-1251 lesson")
        << QStringList {"ya129.gift", "out.qk"} << 0
        << QByteArray("ya129.gift: GIFT, 1 question, UTF-8, LF line ends, no problems\n"
                      "out.qk: lesson, 1 question written\n")
        << QByteArray() << QByteArray(129, '\xFF') + "\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n";
    // Here the cut belongs to the writing of OUT: 250 bytes are needed and 200 are kept. It is
    // listed under the line of OUT, yet with the question's line number in IN, 3.
    QTest::newRow("250 Russian letters keep 200")
        << QStringList {"long.gift", "out.qk"} << 1
        << QByteArray("long.gift: GIFT, 1 question, UTF-8, LF line ends, 1 problem\n"
                      "  line 1: skipped: text without an answer block\n"
                      "out.qk: lesson, 1 question written, 1 text changed\n"
                      "  line 3: the question takes 250 bytes; only the first 200 are kept\n")
        << QByteArray() << QByteArray(200, '\xFF') + "\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n";
    QTest::newRow("an empty answer left out, an answer's line break, an unknown entity")
        << QStringList {"changes.gift", "out.qk"} << 1
        << QByteArray("changes.gift: GIFT, 2 questions, UTF-8, LF line ends, 3 problems\n"
                      "  line 1: an answer without text is left out\n"
                      "  line 1: a line break in an answer becomes a space\n"
                      "  line 5: the HTML entity &bogus; is not known and stays as written\n"
                      "out.qk: lesson, 2 questions written\n")
        << QByteArray() << QByteArray("Q\r\n@a\r\nb c\r\n#\r\n#\r\n#\r\n&bogus; x\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n");
    // Three changes to one question: the spaces around "Q", the space after "a", and the empty
    // second answer line, which GIFT cannot hold as an answer. Changes to a lesson are told by
    // question number, not by line.
    QTest::newRow("a lesson's spaces and empty answer to GIFT")
        << QStringList {"spaces.qk", "out.gift"} << 1
        << QByteArray("spaces.qk: lesson, 1 question\n"
                      "out.gift: GIFT, 1 question written, 3 texts changed\n"
                      "  question 1: the spaces at the ends of the question are dropped\n"
                      "  question 1: the spaces at the ends of answer 1 are dropped\n"
                      "  question 1: answer 2 has no text and is left out\n")
        << QByteArray() << QByteArray("Q{\r\n\t=a\r\n\t~b\r\n}\r\n");
    // An Aiken question is one line, so the "/" in the lesson becomes a space where GIFT would
    // write \n.
    QTest::newRow("a lesson's line break to Aiken")
        << QStringList {"break.qk", "out.txt"} << 1
        << QByteArray("break.qk: lesson, 1 question\n"
                      "out.txt: Aiken, 1 question written, 1 text changed\n"
                      "  question 1: the line breaks of the question become spaces\n")
        << QByteArray() << QByteArray("Line one line two\r\nA) a\r\nB) b\r\nANSWER: A\r\n");
    // Both breaks, the one before and the one after the word, are counted in one line of the
    // report, which makes it one text changed and not two.
    QTest::newRow("a lesson's line break at an end of the question, to GIFT")
        << QStringList {"ends.qk", "out.gift"} << 1
        << QByteArray("ends.qk: lesson, 1 question\n"
                      "out.gift: GIFT, 1 question written, 1 text changed\n"
                      "  question 1: 2 line breaks (\"/\") at the ends of the question are dropped, as the format "
                      "reads none there\n")
        << QByteArray() << QByteArray("Translate{\r\n\t=a\r\n\t~b\r\n}\r\n");
    // The image is lost but the question is kept, so OUT is complete and the status is still 1.
    QTest::newRow("a question's image is named")
        << QStringList {"image.xml", "out.qk"} << 1
        << QByteArray("image.xml: Moodle XML, 1 question, UTF-8, LF line ends, "
                      "1 problem\n"
                      "  line 2: the image cat.png is not shown, as a lesson "
                      "shows none; the question stays\n"
                      "out.qk: lesson, 1 question written\n")
        << QByteArray() << QByteArray("Qu\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n");
    // A file with the right extension and the wrong root element is refused as a whole: status 2,
    // nothing on standard output and OUT untouched.
    QTest::newRow("an RSS feed is no bank")
        << QStringList {"feed.xml", "out.qk"} << 2 << QByteArray()
        << QByteArray("feed.xml: not a Moodle XML quiz: its root element is <rss>\n") << QByteArray("old");
    QTest::newRow("IN cannot be read") << QStringList {"missing.gift", "out.qk"} << 2 << QByteArray()
                                       << QByteArray("missing.gift: File not found\n") << QByteArray("old");
    // IN is read and reported before the missing folder is found, so its line is already on
    // standard output when the error follows. The out.qk in the folder itself is another file and
    // must stay "old".
    QTest::newRow("OUT cannot be written")
        << QStringList {"clean.gift", "nowhere/out.qk"} << 2
        << QByteArray("clean.gift: GIFT, 1 question, UTF-8, LF line ends, no problems\n")
        << QByteArray("nowhere/out.qk: not written: its folder or a link's target does not exist\n")
        << QByteArray("old");
    // The format of OUT is settled from the arguments first: standard output is empty because IN
    // has not been reported yet.
    QTest::newRow("no format for OUT") << QStringList {"clean.gift", "out.doc"} << 2 << QByteArray()
                                       << QByteArray("quenlark: out.doc: the extension names no format; add --to qk, "
                                                     "gift, aiken or xml\n")
                                       << QByteArray("old");
    QTest::newRow("unknown --to") << QStringList {"clean.gift", "out.qk", "--to", "pdf"} << 2 << QByteArray()
                                  << QByteArray("quenlark: --to needs qk, gift, aiken or xml\n") << QByteArray("old");
    // A word list: each entry a question, the other entries' answers wrong.
    QTest::newRow("word list backward, two answers, to GIFT")
        << QStringList {"words.csv", "out.gift", "--direction", "backward", "--answers", "2"} << 0
        << QByteArray("words.csv: word list, 2 questions, UTF-8, LF line ends, no problems\n"
                      "out.gift: GIFT, 2 questions written\n")
        << QByteArray() << QByteArray("koshka{\r\n\t=cat\r\n\t~dog\r\n}\r\n\r\nsobaka{\r\n\t~cat\r\n\t=dog\r\n}\r\n");
    // "both" is a marker and not expected content: converts() recognises it and checks the
    // questions' order and right answers instead of the exact bytes.
    QTest::newRow("word list both ways, to a lesson")
        << QStringList {"--direction", "both", "words.csv", "out.qk"} << 0
        << QByteArray("words.csv: word list, 4 questions, UTF-8, LF line ends, no problems\n"
                      "out.qk: lesson, 4 questions written\n")
        << QByteArray() << QByteArray("both");
    // With one entry there is nothing to take a wrong answer from. The sentence names "koshka",
    // the second column, as the answer: without --direction the first column is what is asked.
    QTest::newRow("a list too short for a wrong answer")
        << QStringList {"one.tsv", "out.gift"} << 1
        << QByteArray("one.tsv: word list, 0 questions, UTF-8, LF line ends, 1 problem\n"
                      "  line 1: skipped: the list holds no other answer to be a wrong answer to \"koshka\"\n"
                      "out.gift: GIFT, 0 questions written\n")
        << QByteArray() << QByteArray();
    // 5 is the highest count because a lesson question has five answer lines, and 2 the lowest
    // because a right answer needs a wrong one beside it.
    QTest::newRow("--answers out of range")
        << QStringList {"words.csv", "out.qk", "--answers", "6"} << 2 << QByteArray()
        << QByteArray("quenlark: --answers needs a number from 2 to 5\n") << QByteArray("old");
    // The option stands last with no value after it, and the message is the same as for a value
    // out of range.
    QTest::newRow("--answers without a number")
        << QStringList {"words.csv", "out.qk", "--answers"} << 2 << QByteArray()
        << QByteArray("quenlark: --answers needs a number from 2 to 5\n") << QByteArray("old");
    QTest::newRow("unknown --direction") << QStringList {"words.csv", "out.qk", "--direction", "sideways"} << 2
                                         << QByteArray()
                                         << QByteArray("quenlark: --direction needs forward, backward or both\n")
                                         << QByteArray("old");
    // A word list can be read but is no output format, so .csv on OUT is treated like an unknown
    // extension.
    QTest::newRow("a word list is never written")
        << QStringList {"clean.gift", "out.csv"} << 2 << QByteArray()
        << QByteArray("quenlark: out.csv: the extension names no format; add --to qk, gift, aiken or xml\n")
        << QByteArray("old");
    QTest::newRow("one file") << QStringList {"clean.gift"} << 2 << QByteArray()
                              << QByteArray("quenlark: --convert needs an input file and an output file\n")
                              << QByteArray("old");
}

// Fills the folder, sets the possible outputs to "old", converts and then compares the report, the
// status and the bytes of OUT. Files of the same name in checksLessons may have other content,
// such as quiz.txt, so a changed fixture here does not touch the rows there.
void TestCommandLine::converts()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QFETCH(QByteArray, written);

    QTemporaryDir dir;
    quenlark::test::WriteFile(dir, "clean.gift", "Qu{=a ~b}\n");
    quenlark::test::WriteFile(dir, "russian.gift",
                              "\xD0\x92\xD0\xBE\xD0\xBF\xD1\x80\xD0\xBE\xD1\x81{~\xD0\xBD\xD0\xB5\xD1\x82 "
                              "=\xD0\xB4\xD0\xB0}\n");
    quenlark::test::WriteFile(dir, "german.gift", "Gr\xC3\xBC\xC3\x9F\xC3\xA9{=ja ~nein}\n");
    // F makes the second of the two written answers the right one, so the expected lesson has its
    // "@" on the third line.
    quenlark::test::WriteFile(dir, "truefalse.gift", "Sun?{F}\n");
    quenlark::test::WriteFile(dir, "skips.gift", "Qu{=a ~b}\n\nN{#3}\n");
    // 5,000 items that are valid UTF-8 and then C4 followed by a plain "a", which is not. The
    // literal is cut after \xC4 so that the "a" is not read as another hex digit of the escape.
    quenlark::test::WriteFile(dir, "late.gift",
                              QByteArray("Gr\xC3\xBC{=ja ~nein}\n\n").repeated(5000)
                                  + "\xC4"
                                    "a{=x ~y}\n");
    quenlark::test::WriteFile(dir, "clean.qk", "Qu\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n");
    quenlark::test::WriteFile(dir, "lesson.qk",
                              "Q: 1/2 {x}/2\r\nb\r\n@a\r\n#\r\n#\r\n#\r\nQ2\r\na\r\nb\r\n#\r\n#\r\n#\r\n");
    quenlark::test::WriteFile(dir, "quiz.txt", "Qu\r\nA) x\r\nB) y\r\nANSWER: B\r\n");
    // The text is escaped twice. XML turns it into <p>Qu &amp; a</p>, and reading that as HTML
    // leaves "Qu & a", which is what the row expects. Undoing one level alone would leave tags or
    // an entity in the question.
    quenlark::test::WriteFile(
        dir, "bank.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n<question type=\"multichoice\">\n"
        "<questiontext format=\"html\"><text>&lt;p&gt;Qu &amp;amp; a&lt;/p&gt;</text></questiontext>\n"
        "<answer fraction=\"100\"><text>a</text></answer><answer fraction=\"0\"><text>b</text></answer>"
        "</question>\n<question type=\"shortanswer\"></question>\n</quiz>\n");
    quenlark::test::WriteFile(dir, "short.txt", "::w1:: \xD0\xBA\xD0\xBE\xD1\x88\xD0\xBA\xD0\xB0 {=cat}\n");
    quenlark::test::WriteFile(dir, "long.qk", QByteArray(201, 'Q') + "\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n");
    quenlark::test::WriteFile(dir, "slash.gift", "Speed in km/h?{=a ~b}\n");
    quenlark::test::WriteFile(dir, "ya129.gift", QByteArray("\xD1\x8F").repeated(129) + "{=a ~b}\n");
    quenlark::test::WriteFile(dir, "long.gift", "Intro\n\n" + QByteArray("\xD1\x8F").repeated(250) + "{=a ~b}\n");
    // The second answer is a "~" with no text before the next "~", and the third goes on after a
    // line feed. The mark [html] is what makes &bogus; count as an entity that is not known.
    quenlark::test::WriteFile(dir, "changes.gift", "Q{=a ~ ~b\n c}\n\n\n[html]&bogus; x{=a ~b}\n");
    // The question and its right answer have spaces at the ends, and the second answer line is
    // empty and not "#". Four answer lines of content and filler follow that, which completes the
    // six lines of one question.
    quenlark::test::WriteFile(dir, "spaces.qk", " Q \r\n@a \r\n\r\nb\r\n#\r\n#\r\n");
    // The byte order mark makes this a UTF-8 lesson; EF BF BE after it is U+FFFE, and the expected
    // EF BF BD is its replacement U+FFFD.
    quenlark::test::WriteFile(dir, "fffe.qk", "\xEF\xBB\xBFQ\xEF\xBF\xBE\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n");
    quenlark::test::WriteFile(dir, "break.qk", "Line one/line two\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n");
    // The first line is a heading and not an entry: the two entries give two questions one way and
    // four both ways.
    quenlark::test::WriteFile(dir, "words.csv", "Word;Translation\ncat;koshka\ndog;sobaka\n");
    quenlark::test::WriteFile(dir, "one.tsv", "cat\tkoshka\n");
    quenlark::test::WriteFile(dir, "ends.qk", "/Translate/\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n");
    quenlark::test::WriteFile(dir, "image.xml",
                              "<quiz>\n<question type=\"multichoice\"><questiontext format=\"html\"><text><![CDATA["
                              "<p>Qu</p><p><img src=\"@@PLUGINFILE@@/cat.png\"></p>]]></text></questiontext>\n"
                              "<answer fraction=\"100\"><text>a</text></answer><answer fraction=\"0\"><text>b</text>"
                              "</answer></question>\n</quiz>\n");
    quenlark::test::WriteFile(dir, "feed.xml",
                              "<?xml version=\"1.0\"?>\n<rss version=\"2.0\"><channel><title>News</title>"
                              "<item><title>One</title></item></channel></rss>\n");
    // contains compares whole arguments, so "nowhere/out.qk" matches none of these names and falls
    // to out.qk, as do rows that name no output file. A row with a new output name needs an entry
    // here and in the list below.
    const QString outName = arguments.contains("out.gift")  ? "out.gift"
                            : arguments.contains("out.csv") ? "out.csv"
                            : arguments.contains("out.txt") ? "out.txt"
                            : arguments.contains("out.xml") ? "out.xml"
                                                            : "out.qk";
    // With old content in place, a conversion that was refused can be told from one that wrote an
    // empty file, and the rows that succeed replace an existing file.
    for (const QString &name : {QStringLiteral("out.qk"), QStringLiteral("out.gift"), QStringLiteral("out.txt"),
                                QStringLiteral("out.doc"), QStringLiteral("out.xml"), QStringLiteral("out.csv")})
        quenlark::test::WriteFile(dir, name, "old");
    // Counted after the last fixture is written; the comparison at the end of the test depends on
    // it.
    const qsizetype files = QDir(dir.path()).entryList(QDir::Files).size();

    const Outcome outcome = Run(QStringList {"--convert"} + arguments, dir.path());
    QCOMPARE(outcome.err, err);
    QCOMPARE(outcome.out, out);
    QCOMPARE(outcome.status, status);
    QFile result(dir.filePath(outName));
    QVERIFY(result.open(QIODevice::ReadOnly));
    const QByteArray bytes = result.readAll();
    if (written == "both") {
        // Both ways: each word asked, then its translation, the other entry's side wrong.
        const QList<QByteArray> lines = bytes.split('\n');
        // Four questions of six lines are 24 lines, and the empty piece after the last line feed
        // makes 25. The split is at LF, so the CR stays at the end of each piece.
        QCOMPARE(lines.size(), 4 * 6 + 1);
        QCOMPARE((QList<QByteArray> {lines[0], lines[6], lines[12], lines[18]}),
                 (QList<QByteArray> {"cat\r", "koshka\r", "dog\r", "sobaka\r"}));
        QVERIFY(bytes.contains("@koshka\r\n") && bytes.contains("@cat\r\n") && bytes.contains("@dog\r\n"));
    } else {
        QCOMPARE(bytes, written);
    }
    // Nothing but OUT is written: no temporary file stays behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), files);
}

void TestCommandLine::examplesConvert_data()
{
    QTest::addColumn<QString>("converted");
    QTest::newRow("GIFT") << QStringLiteral("russian-english.gift");
    // The last extension is what counts: .txt makes this Aiken when it is written.
    QTest::newRow("Aiken") << QStringLiteral("russian-english.aiken.txt");
}

// The GIFT and Aiken examples are the example lesson converted, and they convert back to it.
void TestCommandLine::examplesConvert()
{
    QFETCH(QString, converted);
    const QDir examples(QStringLiteral(QUENLARK_EXAMPLES));
    QTemporaryDir dir;
    const QString made = dir.filePath(converted);
    const Outcome to = Run({"--convert", examples.filePath("russian-english.qk"), made});
    QCOMPARE(to.err, QByteArray());
    QCOMPARE(to.status, 0);
    QFile mine(made);
    QFile kept(examples.filePath(converted));
    QVERIFY(mine.open(QIODevice::ReadOnly) && kept.open(QIODevice::ReadOnly));
    // The examples are compared byte for byte with fresh output, so a change to the GIFT or Aiken
    // writer means that the example files have to be made again.
    QCOMPARE(mine.readAll(), kept.readAll());

    const Outcome back = Run({"--convert", examples.filePath(converted), dir.filePath("back.qk")});
    QCOMPARE(back.status, 0);
    QFile lesson(examples.filePath("russian-english.qk"));
    QFile again(dir.filePath("back.qk"));
    QVERIFY(lesson.open(QIODevice::ReadOnly) && again.open(QIODevice::ReadOnly));
    // The way back must restore the lesson exactly, including the order of the answers, the line
    // ends and the encoding. An example lesson that uses something GIFT or Aiken cannot hold would
    // fail here.
    QCOMPARE(again.readAll(), lesson.readAll());

    const Outcome check = Run({"--check", examples.filePath(converted)});
    QCOMPARE(check.status, 0);
    QVERIFY(check.out.endsWith(", no problems\n"));
}

void TestCommandLine::printsEveryProblem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("unit");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("last");
    QTest::newRow("lesson") << QStringLiteral("many.qk") << QByteArray("Q\na\nb\n#\n#\n#\n")
                            << QByteArray("many.qk: 2500 questions, Windows-1251, LF line ends, 2500 problems")
                            << QByteArray("  question 2500, line 14995: no answer is marked with \"@\"");
    // An item and its blank line take two lines, so the last starts on 2499 * 2 + 1 = 4999.
    QTest::newRow("GIFT") << QStringLiteral("many.gift") << QByteArray("Q{=x}\n\n")
                          << QByteArray("many.gift: GIFT, 0 questions, UTF-8, LF line ends, 2500 problems")
                          << QByteArray("  line 4999: skipped: a short-answer question");
    QTest::newRow("Aiken, Windows-1251")
        << QStringLiteral("many.txt") << QByteArray("\xC2\xEE\xEF\xF0\xEE\xF1\nA) a\nANSWER: A\n")
        << QByteArray("many.txt: Aiken, 0 questions, Windows-1251, LF line ends, 2500 problems")
        << QByteArray("  line 7500: skipped: fewer than two answers");
    // "РЎ" in Windows-1251 is UTF-8's "С": the trainer runs the bank as UTF-8 and cuts its texts.
    QTest::newRow("GIFT texts the trainer cuts in UTF-8")
        << QStringLiteral("many.gift") << QByteArray("\xD0\xA0\xD0\x8E").repeated(60) + "{=a ~b}\n\n"
        << QByteArray("many.gift: GIFT, 2500 questions, UTF-8, LF line ends, 2500 problems")
        << QByteArray("  line 4999: a text takes 240 bytes in the lesson; only the first 200 are kept");
}

void TestCommandLine::printsEveryProblem()
{
    // More problems than the check keeps: it reads the file again to print them all.
    QFETCH(QString, name);
    QFETCH(QByteArray, unit);
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, last);
    QTemporaryDir dir;
    // Must stay above the number of problems a check keeps in memory, or the second reading is not
    // reached. The line numbers in the data table are worked out from this value.
    const int count = 2500;
    quenlark::test::WriteFile(dir, name, unit.repeated(count));
    const Outcome outcome = Run({"--check", name}, dir.path());
    QCOMPARE(outcome.status, 1);
    const QByteArrayList lines = outcome.out.split('\n');
    // The header, one line for each of the 2,500 problems and the empty piece after the last line
    // feed. The header is at index 0, so the last problem is at index count.
    QCOMPARE(lines.size(), count + 2);
    QCOMPARE(lines.first(), header);
    QCOMPARE(lines.at(count), last);
    QCOMPARE(outcome.err, QByteArray());
}

// A conversion lists every problem of IN, as a check does, and the first 1,000 questions it left
// out of OUT, counting the rest.
void TestCommandLine::convertListsTheFirstLeftOut()
{
    QTemporaryDir dir;
    // Has to be above 1,000, the most left-out questions that are named, so that there is a rest
    // to count: here 500.
    const int count = 1500;
    quenlark::test::WriteFile(dir, "many.qk", QByteArray("Q\na\nb\n#\n#\n#\n").repeated(count));
    const Outcome outcome = Run({"--convert", "many.qk", "out.gift"}, dir.path());
    QCOMPARE(outcome.err, QByteArray());
    QCOMPARE(outcome.status, 1);
    const QByteArrayList lines = outcome.out.split('\n');
    // The lesson's header and problems, OUT's line, the first 1,000 left out, the count, the end.
    QCOMPARE(lines.size(), 1 + count + 1 + 1000 + 1 + 1);
    QCOMPARE(lines.at(count), QByteArray("  question 1500, line 8995: no answer is marked with \"@\""));
    QCOMPARE(lines.at(count + 1), QByteArray("out.gift: GIFT, 0 questions written, 1500 left out"));
    QCOMPARE(lines.at(count + 1001), QByteArray("  question 1000: no answer is marked with \"@\"; skipped"));
    QCOMPARE(lines.at(count + 1002), QByteArray("  and 500 more questions left out"));
}

// The redirect is a piece of shell text put after the command. The expected sentence ends with the
// system's own words for the error, and the test adds the status line to it.
void TestCommandLine::reportThatCannotBeWritten_data()
{
    QTest::addColumn<QString>("redirect"); // of the program's standard output; empty: a pipe nobody reads
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("err");

    const QByteArray full = "quenlark: the report cannot be written: No space left on device\n";
    const QByteArray gone = "quenlark: the report cannot be written: Broken pipe\n";
    // The same lesson twice: the test expects the message once, so the program must not repeat it
    // for the second file.
    const QStringList twice {"--check", "bad.qk", "bad.qk"};
    QTest::newRow("disk full") << ">/dev/full" << twice << full;
    QTest::newRow("disk full, GIFT") << ">/dev/full" << QStringList {"--check", "bank.gift", "bank.gift"} << full;
    QTest::newRow("disk full, Aiken") << ">/dev/full" << QStringList {"--check", "bank.txt", "bank.txt"} << full;
    // The shell closes descriptor 1 before the program starts, so the first write fails for want
    // of a descriptor and not for want of space.
    QTest::newRow("closed") << ">&-" << twice
                            << QByteArray("quenlark: the report cannot be written: Bad file descriptor\n");
    // "true" ends without reading. The report on bad.qk is about a megabyte, far more than a pipe
    // holds, so the program is still writing when the reader has gone.
    QTest::newRow("reader gone") << "| true" << twice << gone;
    // A report of one line would fit in the pipe before "true" had ended, and the outcome would
    // depend on timing. Here the reading end is closed before the program starts, so even this
    // short report fails.
    QTest::newRow("no reader") << "" << QStringList {"--check", "bank.gift"} << gone;
    // OUT is written whole before its report: it stays whole when the report is lost.
    QTest::newRow("convert, disk full") << ">/dev/full" << QStringList {"--convert", "bank.gift", "out.qk"} << full;
    // mixed.qk has one good question and 20,000 without a mark: OUT is small but not empty, and
    // the report is long.
    QTest::newRow("convert with problems, disk full")
        << ">/dev/full" << QStringList {"--convert", "mixed.qk", "out.gift"} << full;
    QTest::newRow("convert, no reader") << "" << QStringList {"--convert", "bank.txt", "out.gift"} << gone;
    QTest::newRow("help, disk full") << ">/dev/full" << QStringList {"--help"} << full;
}

namespace {

/// Runs script with /bin/sh in folder, its standard output a pipe whose reading end was closed
/// before the shell started, its standard error into the file err.txt.
/// @return what the script wrote to standard error
QByteArray RunIntoPipeWithoutReader(const QString &script, const QString &folder)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return "pipe failed";
    ::close(channel[0]);
    // The reading end is already closed in this process, so the child cannot inherit it and a
    // write to the pipe finds no reader.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The file actions run in the child in the order they are added: the pipe becomes standard
    // output, and then the spare descriptor is closed.
    posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, channel[1]);
    const QByteArray err = QFile::encodeName(QDir(folder).filePath("err.txt"));
    // The child opens this path during the spawn, so err has to live until posix_spawn returns.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const QByteArray text = script.toUtf8();
    const QByteArray self = QUENLARK_EXECUTABLE;
    // After -c and the script, the next argument becomes $0, which is how the script finds the
    // program without quoting its path. text and self own the bytes and must outlive the spawn;
    // the casts are there because argv is declared without const.
    char *argv[] = {const_cast<char *>("/bin/sh"), const_cast<char *>("-c"), const_cast<char *>(text.constData()),
                    const_cast<char *>(self.constData()), nullptr};
    // The child starts in the current folder of this process, so the folder is changed for the
    // spawn and changed back right after it. This affects the whole process, so nothing else may
    // use relative names meanwhile.
    const QByteArray here = QDir::currentPath().toLocal8Bit();
    if (!QDir::setCurrent(folder))
        return "no folder";
    pid_t child = 0;
    const int spawned = posix_spawn(&child, "/bin/sh", &actions, nullptr, argv, environ);
    QDir::setCurrent(QString::fromLocal8Bit(here));
    posix_spawn_file_actions_destroy(&actions);
    ::close(channel[1]);
    // Waiting comes before reading, as err.txt is complete only when the shell has ended. The
    // shell's own status is dropped: the script writes the program's status into err.txt itself.
    int status = 0;
    if (spawned != 0 || ::waitpid(child, &status, 0) != child)
        return "spawn failed";
    QFile written(QString::fromLocal8Bit(err));
    // This text, like those of the earlier returns, cannot equal an expected message, so the
    // comparison in the test fails and shows which step went wrong.
    return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray("no err.txt");
}

} // namespace

// A report that cannot be written is exit status 2, whatever the command and however the output
// is lost: a reader that went away does not end the program by its signal.
void TestCommandLine::reportThatCannotBeWritten()
{
    QFETCH(QString, redirect);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, err);

    QTemporaryDir dir;
    // Enough output that the reader of a pipe is gone before it is written; a short report of a
    // question bank is only found unwritten when it is flushed.
    quenlark::test::WriteFile(dir, "bad.qk", QByteArray("Q\na\nb\n#\n#\n#\n").repeated(20000));
    quenlark::test::WriteFile(dir, "bank.gift", "Q1{=a ~b}\n");
    quenlark::test::WriteFile(dir, "bank.txt", "Q1\nA) a\nB) b\nANSWER: A\n");
    // The good question comes first, so there is something in OUT to compare after the report is
    // lost.
    quenlark::test::WriteFile(dir, "mixed.qk",
                              "Q\n@a\nb\n#\n#\n#\n" + QByteArray("Q\na\nb\n#\n#\n#\n").repeated(20000));
    const bool convert = arguments.first() == "--convert";
    QByteArray whole;
    // The reference goes to another name, "whole-" and OUT's, in the same folder. It runs in this
    // process with its report kept in memory, so it cannot suffer the failure under test.
    if (convert) {
        // OUT as a conversion whose report is read writes it.
        const Outcome reference = Run({"--convert", arguments.at(1), "whole-" + arguments.at(2)}, dir.path());
        QVERIFY(reference.status == 0 || reference.status == 1);
        QFile file(dir.filePath("whole-" + arguments.at(2)));
        QVERIFY(file.open(QIODevice::ReadOnly));
        whole = file.readAll();
        QVERIFY(!whole.isEmpty());
    }
    // %1 is the redirect and %2 the arguments, unquoted, so the names in the table may not hold
    // spaces or shell signs. The echo stands inside the braces: $? is then the program's status
    // and not that of a pipeline, and >&2 takes it past the lost standard output.
    const QString script =
        QStringLiteral("{ \"$0\" %2; echo \"status $?\" >&2; } %1").arg(redirect, arguments.join(' '));
    const QByteArray told =
        redirect.isEmpty()
            ? RunIntoPipeWithoutReader(script, dir.path())
            : quenlark::test::RunWithoutDisplay(QStringLiteral("/bin/sh"),
                                                {"-c", script, QStringLiteral(QUENLARK_EXECUTABLE)}, dir.path())
                  .err;
    // The equality covers three things: the sentence, that it comes once, and that the shell saw
    // status 2. Had SIGPIPE ended the program, the shell would show 128 plus the signal's number
    // instead.
    QCOMPARE(told, err + "status 2\n");
    if (convert) {
        QFile out(dir.filePath(arguments.at(2)));
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), whole);
    }
}

// The help is compared with the golden file twice, from the function in this process and from the
// program, so a change to the text has to be made in that file as well.
void TestCommandLine::helpAndVersion()
{
    const Outcome version = Run({"--version"});
    QCOMPARE(version.status, 0);
    QCOMPARE(version.out, QByteArray("quenlark 1.0\n"));

    const Outcome help = Run({"--help"});
    QCOMPARE(help.status, 0);
    // The manual page is made from this text: every line of it counts.
    QFile golden(QStringLiteral(QUENLARK_HELP_GOLDEN));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    const QByteArray usage = golden.readAll();
    QCOMPARE(help.out, usage);
    // help2man reads the program's own output.
    const Outcome program = RunProgram({"--help"});
    QCOMPARE(program.status, 0);
    QCOMPARE(program.out, usage);

    // Only the first line of the error is fixed here; what may come after it is left open.
    const Outcome unknown = Run({"--frobnicate"});
    QCOMPARE(unknown.status, 2);
    QVERIFY(unknown.err.startsWith("quenlark: unknown option --frobnicate\n"));
}

void TestCommandLine::convertTargets_data()
{
    // The helper has to add the column "target" of type WriteTarget, which convertTargets fetches
    // by that name.
    quenlark::test::AddWriteTargetRows();
}

// --convert writes OUT only when it is a regular file or nothing, through a link only to a
// regular file and never onto IN; anything else is exit status 2 with the folder as it was, no
// temporary file left (a file size limit too: the program ignores its signal).
void TestCommandLine::convertTargets()
{
    using namespace quenlark::test;
    QFETCH(WriteTarget, target);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Written the way the program writes a lesson, with CR LF and "#" fillers, so that converting
    // it to a lesson gives back the same bytes. That is why the expected entry below can use this
    // very text.
    const QByteArray lesson = QByteArray("Question\r\n@right\r\nwrong\r\n#\r\n#\r\n#\r\n").repeated(100);
    PREPARE_WRITE_SCENE(dir.path(), target, lesson);
    // Taken after the scene is prepared and before the run, so the comparison at the end shows
    // what the run itself changed.
    const Snapshot before = TakeSnapshot(dir.path());

    // A file size limit is the program's own (dash counts it in blocks of 512 bytes), and so is
    // what its signal does; every other target is the command line's, run here.
    const Outcome outcome = target == WriteTarget::FileSizeLimit
                                ? RunWithoutDisplay(QStringLiteral("/bin/sh"),
                                                    {"-c",
                                                     QStringLiteral("ulimit -f %1; exec \"$0\" --convert lesson.qk %2")
                                                         .arg(kSceneSizeLimit / 512)
                                                         .arg(TargetName(target)),
                                                     QStringLiteral(QUENLARK_EXECUTABLE)},
                                                    dir.path())
                                : Run({"--convert", "lesson.qk", TargetName(target)}, dir.path());

    // The expected folder is the one before, with a single entry set where the target may be
    // written. That entry has mode 0600 for a private file, the mode of a new file where there was
    // nothing, and 0644 otherwise.
    const bool writes = WriteFileWrites(target);
    Snapshot expected = before;
    if (writes)
        expected.insert(WrittenName(target), RegularEntry(target == WriteTarget::PrivateFile ? 0600
                                                          : target == WriteTarget::Nothing   ? NewFileMode()
                                                                                             : 0644,
                                                          lesson));
    QCOMPARE(outcome.status, writes ? 0 : 2);
    // A refusal names OUT and says in words why.
    QByteArray why;
    // A target without a case is expected to succeed and to leave standard error empty, so a new
    // target that is refused needs its sentence here.
    switch (target) {
    case WriteTarget::Device:
    case WriteTarget::Fifo: why = "not written: it is not a regular file, nor a link to one"; break;
    case WriteTarget::Folder: why = "not written: it is a folder"; break;
    case WriteTarget::DanglingLink: why = "not written: its folder or a link's target does not exist"; break;
    case WriteTarget::InputThroughLink: why = "is the input file itself; write to another file"; break;
    case WriteTarget::ReadOnlyFolder: why = "not written: permission denied"; break;
    case WriteTarget::FileSizeLimit: why = "not written: the file would pass the file size limit"; break;
    default: break;
    }
    QCOMPARE(outcome.err, why.isEmpty() ? QByteArray() : TargetName(target).toUtf8() + ": " + why + "\n");
    QCOMPARE(TakeSnapshot(dir.path()), expected);
}

// A new file asks for 0666 and the umask takes bits away: 022 leaves 644, 077 leaves 600, 027
// leaves 640 and 002 leaves 664.
void TestCommandLine::convertTakesTheUmask_data()
{
    QTest::addColumn<QString>("umask");
    QTest::addColumn<QString>("mode");
    QTest::newRow("022") << "022"
                         << "644";
    QTest::newRow("077") << "077"
                         << "600";
    QTest::newRow("027") << "027"
                         << "640";
    QTest::newRow("002") << "002"
                         << "664";
}

// A new OUT gets the permissions the user's umask gives new files, as any program's new file.
void TestCommandLine::convertTakesTheUmask()
{
    QFETCH(QString, umask);
    QFETCH(QString, mode);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    quenlark::test::WriteFile(dir, QStringLiteral("in.qk"), "Question\r\n@right\r\nwrong\r\n#\r\n#\r\n#\r\n");
    // The text is read as octal. The umask belongs to the whole process, so it is set after the
    // folder and the input exist and put back before the first comparison, which could return
    // early.
    const mode_t before = ::umask(static_cast<mode_t>(umask.toUInt(nullptr, 8)));
    const Outcome outcome = Run({"--convert", "in.qk", "out.qk"}, dir.path());
    ::umask(before);
    QCOMPARE(outcome.status, 0);
    struct stat info
    {};
    QCOMPARE(::stat(QFile::encodeName(dir.filePath(QStringLiteral("out.qk"))).constData(), &info), 0);
    // The mask drops the file type from st_mode and keeps the permission and special bits; the
    // number is then written in octal like the table's.
    QCOMPARE(QString::number(info.st_mode & 07777, 8), mode);
}

namespace {

/// Runs the program in a child of its own, with an address space limit when limit is not 0.
/// @return the exit status (-1 for a signal) and the program's peak resident memory in KiB,
///         measured by peak_memory: a child of this large test process would start as large.
std::pair<int, long> RunMeasured(const QStringList &arguments, const QString &folder, rlim_t limit,
                                 const char *output = "/dev/null")
{
    // The wrapper comes first, then the file for its figures, then the program to measure and its
    // arguments. The vector is complete before pointers into it are collected below.
    std::vector<QByteArray> bytes {QByteArray(QUENLARK_PEAK_MEMORY), QByteArray("peak.txt"),
                                   QByteArray(QUENLARK_EXECUTABLE)};
    for (const QString &argument : arguments)
        bytes.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    // The loop takes a reference that is not const because execv wants writable pointers. The list
    // must end with a null pointer.
    for (QByteArray &argument : bytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // The child does no more than change folder, redirect, set the limit and call execv. It leaves
    // with _exit when a step fails, so that it neither flushes the test's buffers a second time
    // nor runs its cleanup.
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(QFile::encodeName(folder).constData()) != 0)
            ::_exit(120);
        // Opened after the change of folder, so a relative output, err.txt and the wrapper's
        // peak.txt land beside the input. O_TRUNC matters where rows share a folder: nothing of an
        // earlier run is left in these two files.
        const int null = ::open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(null, 1);
        ::dup2(err, 2);
        // Set in the child, so the test process keeps its own limits. A limit survives execv and
        // is inherited, so it holds for the wrapper and for the program.
        if (limit != 0) {
            const rlimit space {limit, limit};
            ::setrlimit(RLIMIT_AS, &space);
        }
        ::execv(argv[0], argv.data());
        ::_exit(121);
    }
    int status = 0;
    // -2 and -3 tell a failure of the measurement from a result of the program, whose statuses are
    // -1 and up. -3 is what comes back when peak.txt is missing or does not hold two figures.
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return {-2, 0};
    QFile result(QDir(folder).filePath("peak.txt"));
    if (!result.open(QIODevice::ReadOnly))
        return {-3, 0};
    const QList<QByteArray> figures = result.readAll().trimmed().split(' ');
    if (figures.size() != 2)
        return {-3, 0};
    return {figures[0].toInt(), figures[1].toLong()};
}

// Declared here because memoryOfLineFeeds uses it before its definition further down. The unnamed
// namespaces of one file are the same namespace, so the two match.
void RunUnderLimit(const QStringList &arguments, const QString &folder, const QString &name, int status);

/// An output that keeps nothing: what the command line writes takes no memory of the test's.
class TDiscard final : public std::streambuf
{
protected:
    // Returning end of file would mean a failed write, and the command line would take the report
    // for lost. not_eof gives a value that means success even when c itself is the end-of-file
    // value.
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    // Claims to have taken the whole block; a smaller count would put the stream in a failed
    // state.
    std::streamsize xsputn(const char *, std::streamsize count) override { return count; }
};

/// Runs the command line in this process, as Run does, writing to out and err.
/// @return the exit status and the most heap it took over what was in use when it started
std::pair<int, std::ptrdiff_t> HeapOfRun(const QStringList &arguments, const QString &folder, std::ostream &out,
                                         std::ostream &err)
{
    std::vector<QByteArray> bytes;
    for (const QString &argument : arguments)
        bytes.push_back(QFile::encodeName(argument));
    const std::vector<std::string_view> views(bytes.begin(), bytes.end());
    const std::filesystem::path place(QFile::encodeName(folder).toStdString());
    // Read after the arguments and the path are built, so they are part of the starting level. The
    // peak is reset next, or an earlier and higher one would be returned. What the caller's
    // streams allocate during the run does count.
    const std::ptrdiff_t before = quenlark::test::HeapInUse();
    quenlark::test::ResetHeapPeak();
    const std::optional<int> status = quenlark::RunCommandLine(views, out, err, place);
    return {status.value_or(-1), quenlark::test::HeapPeak() - before};
}

/// Runs the command line in this process, with outputs that keep nothing.
std::pair<int, std::ptrdiff_t> HeapOfRun(const QStringList &arguments, const QString &folder)
{
    // For a file of line feeds the report has a line for each byte of input, so a stream that kept
    // it would grow with the file and hide what the program itself takes.
    TDiscard discard;
    std::ostream out(&discard);
    std::ostream err(&discard);
    return HeapOfRun(arguments, folder, out, err);
}

} // namespace

// "feeds" without an extension and the .txt name leave the format to be told by content, while the
// other names fix it. The rows pair a check with a conversion, as a conversion also has a writer
// that could hold on to questions.
void TestCommandLine::memoryOfLineFeeds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("convert");
    QTest::addColumn<QByteArray>("unit");
    for (const char *name : {"feeds.qk", "feeds.txt", "feeds.gift", "feeds"}) {
        QTest::addRow("--check %s", name) << QString::fromLatin1(name) << false << QByteArray("\n");
        QTest::addRow("--convert %s", name) << QString::fromLatin1(name) << true << QByteArray("\n");
    }
    // Question banks of many small questions: a reader or writer that keeps them all grows.
    const QByteArray gift("Q{=a ~b}\n\n");
    const QByteArray xml("<question type=\"truefalse\"><questiontext><text>Q</text></questiontext>"
                         "<answer fraction=\"100\"><text>true</text></answer>"
                         "<answer fraction=\"0\"><text>false</text></answer></question>\n");
    QTest::addRow("--check questions.gift") << QStringLiteral("questions.gift") << false << gift;
    QTest::addRow("--convert questions.gift") << QStringLiteral("questions.gift") << true << gift;
    // GIFT content under a .txt name, so this row also goes through the telling of the format by
    // content.
    QTest::addRow("--convert questions.txt") << QStringLiteral("questions.txt") << true << gift;
    QTest::addRow("--check questions.xml") << QStringLiteral("questions.xml") << false << xml;
    QTest::addRow("--convert questions.xml") << QStringLiteral("questions.xml") << true << xml;
}

// Line feeds hold no question, but a line and a problem per byte; a bank of the same size holds
// a question every few bytes. Checking or converting either takes memory bounded by what is kept,
// not by the file, whatever the file is called: in this process, where the heap is counted to the
// byte, a file twice the size of another takes less than half of the difference more; and
// under an address space limit the program says it ran out of memory (exit status 2) instead of
// aborting.
void TestCommandLine::memoryOfLineFeeds()
{
    QFETCH(QString, name);
    QFETCH(bool, convert);
    QFETCH(QByteArray, unit);
    if (!quenlark::test::HeapCounted())
        QSKIP("AddressSanitizer keeps the heap: this program cannot count it");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QStringList arguments = convert ? QStringList {"--convert", name, "out.qk"} : QStringList {"--check", name};
    // Rounds down to whole units, so the file may fall short of size by less than one unit. For
    // XML the units are put inside a quiz element, which adds a few dozen bytes.
    const auto write = [&](int size) {
        QByteArray bytes = unit.repeated(size / unit.size());
        if (name.endsWith(u".xml"))
            bytes = "<?xml version=\"1.0\"?>\n<quiz>\n" + bytes + "</quiz>\n";
        quenlark::test::WriteFile(dir, name, bytes);
    };

    // Past the sizes at which what is kept stops growing: the buffers of the readers and writers,
    // the problems named; libxml2's buffers grow for longer.
    const int kSmall = name.endsWith(u".xml") ? 256 << 10 : 32 << 10;
    // Double the first size, so the difference between the files is again kSmall: 32 KiB, or 256
    // KiB for XML.
    const int kSize = 2 * kSmall;
    write(kSmall);
    // The smaller file goes first, so that whatever a library allocates once, on first use, falls
    // into this figure and cannot pass for growth in the second.
    const auto [smallStatus, smallPeak] = HeapOfRun(arguments, dir.path());
    write(kSize);

    const auto [status, peak] = HeapOfRun(arguments, dir.path());
    qInfo("%s %s: exit status %d, heap %td bytes of %d (%td of %d)", convert ? "--convert" : "--check",
          qPrintable(name), status, peak, kSize, smallPeak, kSmall);
    QVERIFY(status == 0 || status == 1);
    QCOMPARE(smallStatus, status);
    // For line feeds the second file is 32,768 bytes longer and may take less than 16,384 bytes
    // more, half a byte for each further line. A record kept for each line or problem would be
    // well past that.
    QVERIFY2(peak - smallPeak < (kSize - kSmall) / 2, QByteArray::number(static_cast<qlonglong>(peak)).constData());

    // Runs on the larger file, still in the folder. A failed check inside the helper returns from
    // the helper alone, which is enough as nothing follows it here.
    RunUnderLimit(arguments, dir.path(), name, status);
}

// An empty "reported" stands for a clean file; otherwise it is the start of a problem line, after
// the indent.
void TestCommandLine::hardMoodleXml_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("questions");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reported");
    // 600,000 comments: a node kept for each would take more heap than allowed.
    for (const quenlark::test::TMoodleXmlCase &file : quenlark::test::MoodleXmlCases(600000))
        QTest::newRow(file.Name.c_str()) << QByteArray::fromStdString(file.Bytes) << qint64 {file.Questions}
                                         << file.Status << QByteArray::fromStdString(file.Reported);
}

// Files that libxml2 alone reads in quadratic time, in memory growing with the file or not at all
// (entities grown to gigabytes, many comments, a 12 MB image, 200,000 attributes, a long
// CDATA section): each is read whole, or refused where it goes past a limit, with a short report,
// nothing on the standard error and a heap of at most 56 MiB, counted in this process.
void TestCommandLine::hardMoodleXml()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, questions);
    QFETCH(int, status);
    QFETCH(QByteArray, reported);
    if (!quenlark::test::HeapCounted())
        QSKIP("AddressSanitizer keeps the heap: this program cannot count it");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    quenlark::test::WriteFile(dir, QStringLiteral("bank.xml"), bytes);
    bytes.clear();

    std::ostringstream out;
    std::ostringstream err;
    const auto [exitStatus, heap] = HeapOfRun({"--check", "bank.xml"}, dir.path(), out, err);
    const QByteArray report = QByteArray::fromStdString(out.str());
    QCOMPARE(QByteArray::fromStdString(err.str()), QByteArray());
    QCOMPARE(exitStatus, status);
    // The program writes "1 question" but "0 questions", and the comma and space are included so
    // that a longer word or number cannot match.
    const QByteArray count = QByteArray::number(questions) + (questions == 1 ? " question, " : " questions, ");
    QVERIFY2(report.startsWith("bank.xml: Moodle XML, " + count), report.left(200).constData());
    // With the line feed and two spaces in front, the text has to begin a problem line and cannot
    // be found in the middle of another.
    if (reported.isEmpty())
        QVERIFY2(report.endsWith(", no problems\n"), report.left(400).constData());
    else
        QVERIFY2(report.contains("\n  " + reported), report.left(400).constData());
    // A line of a few hundred bytes a question at most: nothing of the file is quoted at length.
    QVERIFY2(report.size() < 200 * (questions + 2), QByteArray::number(report.size()).constData());
    // The heap the report takes included; what the program takes to start (a few MiB) is not.
    qInfo("heap %td bytes", heap);
    // The shift binds tighter than the comparison, so this is 56 MiB, or 58,720,256 bytes.
    QVERIFY2(heap < 56 << 20, QByteArray::number(static_cast<qlonglong>(heap)).constData());
}

namespace {

// Enough to start, little more: the work either fits or ends with a message, never an abort.
void RunUnderLimit(const QStringList &arguments, const QString &folder, const QString &name, int status)
{
    // Two endings are accepted: the status reached without a limit, or status 2 with exactly the
    // sentence about memory after the file's name. A signal such as abort's comes back as -1 and
    // fails.
    const auto [limited, ignored] = RunMeasured(arguments, folder, rlim_t {100} << 20);
    Q_UNUSED(ignored);
    QFile err(QDir(folder).filePath("err.txt"));
    QVERIFY(err.open(QIODevice::ReadOnly));
    const QByteArray message = err.readAll();
    qInfo("under 100 MiB of address space: exit status %d, %s", limited, message.constData());
    QVERIFY2(limited == status || (limited == 2 && message == name.toUtf8() + ": not enough memory\n"),
             message.constData());
}

} // namespace

namespace {

/// A file of head, size bytes of filler (the bytes of unit over and over) and tail, written in
/// pieces so that the test never holds it.
void WriteHugeFile(const QString &path, const QByteArray &head, const QByteArray &unit, qint64 size,
                   const QByteArray &tail)
{
    // The file is exactly the head, size bytes and the tail. The checks here return from this
    // function alone, so a failed write is recorded as a failure of the test that called it.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(head) == head.size());
    // About 1 MiB, cut down to whole units so that the pattern runs on across pieces: for the six
    // bytes of "a,b,c," that is 174,762 units, 1,048,572 bytes. Only the last piece is shortened,
    // possibly in the middle of a unit.
    const QByteArray piece = unit.repeated((1 << 20) / unit.size());
    for (qint64 left = size; left > 0; left -= piece.size())
        QVERIFY(file.write(piece.constData(), std::min<qint64>(left, piece.size())) > 0);
    QVERIFY(file.write(tail) == tail.size());
}

} // namespace

void TestCommandLine::memoryOfHugeItems_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("unit");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("report");

    // Sizes far past the most bytes an item is read with (kMaxItemBytes) and past the most peak
    // memory allowed below, so that an item held would show.
    constexpr qint64 kHugeItem = 20 << 20;
    constexpr qint64 kHugeLine = 24 << 20;
    // Under the size past which a file without a bank's name is a lesson, so that it is told by
    // its content.
    constexpr qint64 kUnderBankSize = 16 << 20;
    static_assert(kUnderBankSize < quenlark::kMaxQuestionBankSize);
    // Past it: such a file is read as a lesson.
    constexpr qint64 kPastBankSize = quenlark::kMaxQuestionBankSize + (8 << 20);
    const QByteArray good("Q1{=a ~b}\n\n");
    const QByteArray goodAfter("{=a ~b}\n\nQ3{=c ~d}\n");
    const auto tooLong = [](qint64 bytes) {
        // The limit is written out as the user sees it, so a change of the largest item has to be
        // made in this text too.
        return "skipped: the question takes " + QByteArray::number(bytes)
               + " bytes; one of more than 262144 is not read\n";
    };
    QTest::newRow("--check a 20 MB GIFT item among good questions")
        << QStringList {"--check", "item.gift"} << good + "Huge " << QByteArray("x") << kHugeItem << goodAfter << 1
        << "item.gift: GIFT, 2 questions, UTF-8, LF line ends, 1 problem\n  line 3: " + tooLong(kHugeItem + 12);
    QTest::newRow("--convert a 20 MB GIFT item among good questions")
        << QStringList {"--convert", "item.gift", "out.gift"} << good + "Huge " << QByteArray("x") << kHugeItem
        << goodAfter << 1
        << "item.gift: GIFT, 2 questions, UTF-8, LF line ends, 1 problem\n  line 3: " + tooLong(kHugeItem + 12)
               + "out.gift: GIFT, 2 questions written\n";
    // Around the answer's filler stand "Q2{=" and " ~b}", four bytes each, which makes the 8. The
    // size counts for the whole item, not for the answer alone.
    QTest::newRow("--check a 20 MB GIFT answer")
        << QStringList {"--check", "answer.gift"} << good + "Q2{=" << QByteArray("a") << kHugeItem
        << QByteArray(" ~b}\n\nQ3{=c ~d}\n") << 1
        << "answer.gift: GIFT, 2 questions, UTF-8, LF line ends, 1 problem\n  line 3: " + tooLong(kHugeItem + 8);
    QTest::newRow("--check a 16 MB Aiken question")
        << QStringList {"--check", "aiken.txt"} << QByteArray("Q1\nA) a\nB) b\nANSWER: A\n\nQ") << QByteArray("y")
        << kUnderBankSize << QByteArray("\nA) a\nB) b\nANSWER: B\n\nQ3\nA) c\nB) d\nANSWER: A\n") << 1
        << "aiken.txt: Aiken, 2 questions, UTF-8, LF line ends, 1 problem\n  line 6: "
               + tooLong(kUnderBankSize + 1 + 8);
    QTest::newRow("--convert a 16 MB Aiken question")
        << QStringList {"--convert", "aiken.txt", "out.qk"} << QByteArray("Q1\nA) a\nB) b\nANSWER: A\n\nQ")
        << QByteArray("y") << kUnderBankSize << QByteArray("\nA) a\nB) b\nANSWER: B\n\nQ3\nA) c\nB) d\nANSWER: A\n")
        << 1
        << "aiken.txt: Aiken, 2 questions, UTF-8, LF line ends, 1 problem\n  line 6: " + tooLong(kUnderBankSize + 1 + 8)
               + "out.qk: lesson, 2 questions written\n";
    // With no head and no tail the whole file is one line and one item, so the count is the filler
    // itself.
    QTest::newRow("--check 24 MB of GIFT without a line end")
        << QStringList {"--check", "line.gift"} << QByteArray() << QByteArray("z") << kHugeLine << QByteArray() << 1
        << "line.gift: GIFT, 0 questions, UTF-8, no line ends, 1 problem\n  line 1: " + tooLong(kHugeLine);
    QTest::newRow("--convert 24 MB of GIFT without a line end")
        << QStringList {"--convert", "line.gift", "out.qk"} << QByteArray() << QByteArray("z") << kHugeLine
        << QByteArray() << 1
        << "line.gift: GIFT, 0 questions, UTF-8, no line ends, 1 problem\n  line 1: " + tooLong(kHugeLine)
               + "out.qk: lesson, 0 questions written\n";
    // A CSV-like line and binary bytes: read as a lesson, or told by their content, never held.
    // The largest item read, made of what takes libxml2 the most memory: an element and a text
    // every four bytes.
    constexpr qint64 kHtmlBytes = (256 << 10) - 16;
    // "[html]", 262,128 bytes of markup and "{=a ~b}" add up to 262,141 bytes, just within the
    // 262,144 that are read. A quarter of the markup is text, one "x" in four bytes, so the lesson
    // would need 65,532 bytes.
    QTest::newRow("--check a GIFT item of the most bytes, in HTML")
        << QStringList {"--check", "html.gift"} << QByteArray("[html]") << QByteArray("<a>x") << kHtmlBytes
        << QByteArray("{=a ~b}\n") << 1
        << "html.gift: GIFT, 1 question, UTF-8, LF line ends, 1 problem\n  line 1: a text takes "
               + QByteArray::number(kHtmlBytes / 4) + " bytes in the lesson; only the first 200 are kept\n";
    // The same item converts with status 0: the 200-byte limit belongs to lessons, and Moodle XML
    // takes the text whole.
    QTest::newRow("--convert a GIFT item of the most bytes, in HTML")
        << QStringList {"--convert", "html.gift", "out.xml"} << QByteArray("[html]") << QByteArray("<a>x") << kHtmlBytes
        << QByteArray("{=a ~b}\n") << 0
        << QByteArray("html.gift: GIFT, 1 question, UTF-8, LF line ends, no problems\nout.xml: Moodle XML, 1 question "
                      "written\n");
    // Read as a lesson, one endless line is the text of question 1. It is too long, no answer can
    // be marked, and five of the six lines are missing, which makes the three problems.
    const auto lesson = [](const char *name, qint64 bytes) {
        return QByteArray(name)
               + ": 1 question, Windows-1251, no line ends, 3 problems\n  question 1, line 1: the line has "
               + QByteArray::number(bytes)
               + " bytes; only the first 200 are kept\n"
                 "  question 1, line 1: no answer is marked with \"@\"\n"
                 "  question 1, line 1: the file ends after 1 of the question's 6 lines\n";
    };
    // Past the size for question banks a .txt file is read as a lesson without its content being
    // looked at.
    QTest::newRow("--check a 72 MB CSV-like line of no format's name")
        << QStringList {"--check", "line.txt"} << QByteArray() << QByteArray("a,b,c,") << kPastBankSize << QByteArray()
        << 1 << lesson("line.txt", kPastBankSize);
    // Small enough to have its content looked at. The filler holds braces, "=" and "~" as GIFT
    // does, and the file still has to come out as a lesson.
    QTest::newRow("--check a 16 MB CSV-like line told by its content")
        << QStringList {"--check", "line.txt"} << QByteArray() << QByteArray("a,b{c}=~,") << kUnderBankSize
        << QByteArray() << 1 << lesson("line.txt", kUnderBankSize);
    // A word list's row is bounded as a GIFT item is: named, skipped, never held.
    QTest::newRow("--check a 24 MB CSV line")
        << QStringList {"--check", "line.csv"} << QByteArray("w,x\n") << QByteArray("a,b,c,") << kHugeLine
        << QByteArray("\ny,z\n") << 1
        << "line.csv: word list, 2 questions, UTF-8, LF line ends, 1 problem\n  line 2: " + tooLong(kHugeLine);
    // Inside quotes a line feed does not end the row and a doubled quote is one quote, so the
    // filler stays one cell. 16 MiB is one byte more than a multiple of the five-byte unit, so the
    // filler ends with "q"; a size that cut the pair of quotes in two would close the cell
    // elsewhere.
    QTest::newRow("--convert a 16 MB quoted CSV cell")
        << QStringList {"--convert", "line.csv", "out.qk"} << QByteArray("w,x\n\"") << QByteArray("q\n,\"\"")
        << kUnderBankSize << QByteArray("\",c\ny,z\n")
        << 1
        // The row: its opening quote, the cell's 16 MB of lines and the closing `",c`.
        << "line.csv: word list, 2 questions, UTF-8, LF line ends, 1 problem\n  line 2: " + tooLong(kUnderBankSize + 4)
               + "out.qk: lesson, 2 questions written\n";
    // In Windows-1251 the bytes 80, FF and C3 are letters that take two bytes each in UTF-8, and
    // the other five are ASCII: 6 + 5 = 11. The name has no extension, so the format comes from
    // the title at the start.
    QTest::newRow("--convert 16 MB of binary bytes after a GIFT title")
        << QStringList {"--convert", "bytes", "out.gift"} << QByteArray("::T::Q1{=a ~b}\n\n")
        << QByteArray("\x80\xff\x01::{}\xc3", 8) << kUnderBankSize << QByteArray()
        << 1
        // The item is counted in UTF-8: 8 bytes of Windows-1251 take 11.
        << "bytes: GIFT, 1 question, Windows-1251, LF line ends, 1 problem\n  line 3: "
               + tooLong(kUnderBankSize / 8 * 11) + "out.gift: GIFT, 1 question written\n";
}

// One item, one answer or one line of tens of megabytes is named and skipped by the reader of its
// format, and the rest of the file read: --check and --convert take less memory than the item,
// whatever its size, under an address space limit of 64 MiB.
void TestCommandLine::memoryOfHugeItems()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the memory of a program built with AddressSanitizer is not the program's");
#endif
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, unit);
    QFETCH(qint64, size);
    QFETCH(QByteArray, tail);
    QFETCH(int, status);
    QFETCH(QByteArray, report);
    // The rows that read the same file one after another share it, written once.
    const QByteArray key =
        arguments[1].toUtf8() + '\0' + head + '\0' + unit + '\0' + QByteArray::number(size) + '\0' + tail;
    // arguments[1] is IN in all rows, for --check as for --convert. Replacing the pointer removes
    // the folder before, so one huge file is on disk at a time.
    if (!m_hugeFolder || m_hugeKey != key) {
        m_hugeFolder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_hugeFolder->isValid());
        WriteHugeFile(m_hugeFolder->filePath(arguments[1]), head, unit, size, tail);
        m_hugeKey = key;
    }
    const QString folder = m_hugeFolder->path();

    // One run, under an address space limit of 64 MiB, measured: it ends as it would without.
    const auto [measured, peakKiB] = RunMeasured(arguments, folder, rlim_t {64} << 20, "out.txt");
    QFile out(QDir(folder).filePath("out.txt"));
    QVERIFY(out.open(QIODevice::ReadOnly));
    // At most 64 KiB is read back: enough for the reports expected here, and a report that quoted
    // the item could not fill the test's own memory.
    const QByteArray written = out.read(1 << 16);
    qInfo("%s: exit status %d, peak %ld KiB", qPrintable(arguments.join(' ')), measured, peakKiB);
    QCOMPARE(measured, status);
    if (!report.isEmpty())
        QCOMPARE(written, report);
    QFile err(QDir(folder).filePath("err.txt"));
    QVERIFY(err.open(QIODevice::ReadOnly));
    QCOMPARE(err.readAll(), QByteArray());
    // Less than any huge item: none is held. The item of the most bytes read is libxml2's to parse.
    const long boundKiB = size > qint64 {4} * static_cast<qint64>(quenlark::kMaxItemBytes) ? 12 * 1024 : 32 * 1024;
    QVERIFY2(peakKiB < boundKiB, QByteArray::number(static_cast<qlonglong>(peakKiB)).constData());
    // Checks the table and not the program: if a new row's filler were smaller than the bound,
    // staying under it would no longer show that the item was not held.
    QVERIFY(boundKiB * 1024 < size || size <= qint64 {4} * static_cast<qint64>(quenlark::kMaxItemBytes));
}

void TestCommandLine::loadsQtOnlyForTheWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("window");
    QTest::addColumn<int>("status");

    const QString example = QStringLiteral(QUENLARK_EXAMPLES "/russian-english.qk");
    QTest::newRow("check") << QStringList {"--check", example} << false << 0;
    QTest::newRow("convert") << QStringList {"--convert", example, "out.gift"} << false << 0;
    QTest::newRow("help") << QStringList {"--help"} << false << 0;
    QTest::newRow("version") << QStringList {"--version"} << false << 0;
    // An unknown option must be refused before the window's libraries are loaded, with the status
    // of a usage error.
    QTest::newRow("unknown option") << QStringList {"--frobnicate"} << false << 2;
    // Still running when it is ended.
    QTest::newRow("window") << QStringList {} << true << -1;
    QTest::newRow("window with a lesson") << QStringList {example} << true << -1;
}

// The rows with a window also guard the others: they show that the two patterns do match names in
// the loader's list, so an empty result without a window means that nothing was loaded.
void TestCommandLine::loadsQtOnlyForTheWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, window);
    QFETCH(int, status);

    const quenlark::test::LoadedObjects loaded =
        quenlark::test::LoadedObjectsOf(QStringLiteral(QUENLARK_EXECUTABLE), arguments);
    QCOMPARE(loaded.status, status);
    QCOMPARE(loaded.applicationStarted, window);
    // Matches the library's name alone or at the end of a path, as the list may hold either.
    const QStringList qt = loaded.files.filter(QRegularExpression("(^|/)libQt6"));
    const QStringList module = loaded.files.filter(QRegularExpression("/quenlark-window\\.so$"));
    if (window) {
        QVERIFY2(qt.contains("libQt6Widgets.so.6"), qPrintable(loaded.files.join('\n')));
        // The module has to appear once, under a path: the pattern asks for a slash before its
        // name.
        QCOMPARE(module.size(), 1);
    } else {
        QVERIFY2(qt.isEmpty(), qPrintable(qt.join('\n')));
        QVERIFY2(module.isEmpty(), qPrintable(module.join('\n')));
        // The loader's report was read: the program's own libraries are in it.
        QVERIFY2(loaded.files.filter(QRegularExpression("(^|/)libc\\.so")).size() > 0,
                 qPrintable(loaded.files.join('\n')));
    }
}

void TestCommandLine::wordListPackages_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    // A well-formed zip that lacks a collection is an error of the file and not an empty deck:
    // status 2, with the names that were looked for.
    const QByteArray noCollection = "photos.apkg: a zip without an Anki collection (collection.anki2, "
                                    "collection.anki21 or collection.anki21b)\n";
    QTest::newRow("--check KVTML") << QStringList {"--check", "list.kvtml"} << 0
                                   << QByteArray("list.kvtml: KVTML, 3 questions, UTF-8, LF line ends, no problems\n")
                                   << QByteArray();
    QTest::newRow("--check KVTML with an inactive entry")
        << QStringList {"--check", "inactive.kvtml"} << 1
        << QByteArray("inactive.kvtml: KVTML, 3 questions, UTF-8, LF line ends, 1 problem\n"
                      "  line 8: skipped: an entry marked inactive\n")
        << QByteArray();
    QTest::newRow("--check an Anki deck")
        << QStringList {"--check", "deck.apkg"} << 0
        << QByteArray("deck.apkg: Anki package, 3 questions, UTF-8, no line ends, no problems\n") << QByteArray();
    // Problems in a package are placed by note, since a database has no lines. The cloze note is
    // the fourth, after the three good ones.
    QTest::newRow("--check a newer Anki collection with a cloze note")
        << QStringList {"--check", "cloze.colpkg"} << 1
        << QByteArray("cloze.colpkg: Anki package, 3 questions, UTF-8, no line ends, 1 problem\n"
                      "  note 4: skipped: a cloze note (note type \"Cloze\")\n")
        << QByteArray();
    QTest::newRow("--check a zip without a collection")
        << QStringList {"--check", "photos.apkg"} << 2 << QByteArray() << noCollection;
    QTest::newRow("--check a damaged package")
        << QStringList {"--check", "damaged.apkg"} << 2 << QByteArray()
        << QByteArray("damaged.apkg: not a readable Anki package: Not a zip archive\n");
    QTest::newRow("--convert a deck to a lesson")
        << QStringList {"--convert", "deck.apkg", "out.qk"} << 0
        << QByteArray("deck.apkg: Anki package, 3 questions, UTF-8, no line ends, no problems\n"
                      "out.qk: lesson, 3 questions written\n")
        << QByteArray();
    QTest::newRow("--convert KVTML to Moodle XML")
        << QStringList {"--convert", "list.kvtml", "out.xml"} << 0
        << QByteArray("list.kvtml: KVTML, 3 questions, UTF-8, LF line ends, no problems\n"
                      "out.xml: Moodle XML, 3 questions written\n")
        << QByteArray();
    QTest::newRow("--convert a cloze note, left out")
        << QStringList {"--convert", "cloze.colpkg", "out.qk"} << 1
        << QByteArray("cloze.colpkg: Anki package, 3 questions, UTF-8, no line ends, 1 problem\n"
                      "  note 4: skipped: a cloze note (note type \"Cloze\")\n"
                      "out.qk: lesson, 3 questions written\n")
        << QByteArray();
    // Like a word list in CSV, KVTML can be read but not written, so it is refused as an unknown
    // extension before the deck is read.
    QTest::newRow("--convert to KVTML, which is only read")
        << QStringList {"--convert", "deck.apkg", "out.kvtml"} << 2 << QByteArray()
        << QByteArray("quenlark: out.kvtml: the extension names no format; add --to qk, gift, aiken or xml\n");
    QTest::newRow("--convert a zip without a collection")
        << QStringList {"--convert", "photos.apkg", "out.qk"} << 2 << QByteArray() << noCollection;
}

void TestCommandLine::wordListPackages()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    using namespace quenlark::test;
    QTemporaryDir dir;
    // The helpers that build packages get a folder of their own, so what they leave there is
    // neither an input nor taken for a file of the program.
    QTemporaryDir made;
    // The program's temporary folder, which must be empty once it is done.
    QTemporaryDir tmp;
    const QByteArray kvtmlStart = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kvtml version=\"2.0\">\n<identifiers>"
                                  "<identifier id=\"0\"/><identifier id=\"1\"/></identifiers>\n<entries>\n";
    QByteArray entries;
    for (const char *pair : {"house|дом", "cat|кошка", "dog|собака"}) {
        const QList<QByteArray> sides = QByteArray(pair).split('|');
        entries += "<entry><translation id=\"0\"><text>" + sides[0]
                   + "</text></translation><translation id=\"1\"><text>" + sides[1] + "</text></translation></entry>\n";
    }
    WriteFile(dir, "list.kvtml", kvtmlStart + entries + "</entries>\n</kvtml>\n");
    WriteFile(dir, "inactive.kvtml",
              kvtmlStart + entries + "<entry><inactive>true</inactive></entry>\n</entries>\n</kvtml>\n");
    const std::vector<TType> types = {{1, "Basic", 2, false}, {2, "Cloze", 2, true}};
    // The first number is the id of the note's type in the list above. The byte 1F stands between
    // the fields of a note, as it does in Anki's own collections.
    const std::vector<TNote> notes = {{1, "house\x1f"
                                          "дом"},
                                      {1, "cat\x1f"
                                          "кошка"},
                                      {1, "dog\x1f"
                                          "собака"}};
    WriteFile(dir, "deck.apkg", Package(made, TGeneration::Anki2, types, notes));
    std::vector<TNote> cloze = notes;
    // Type 2 is the cloze type. Its second field is empty, after the separator.
    cloze.push_back({2, "{{c1::Paris}}\x1f"});
    WriteFile(dir, "cloze.colpkg", Package(made, TGeneration::Anki21b, types, cloze));
    WriteFile(dir, "photos.apkg", Zip(made, {{"photo.jpg", "JFIF"}}));
    // A zip keeps its directory at the end, so the first 200 bytes still begin like an archive but
    // cannot be opened as one.
    WriteFile(dir, "damaged.apkg", Package(made, TGeneration::Anki2, types, notes).left(200));

    // Saved before it is changed, and the three temporary folders are made earlier still, so they
    // lie in the usual place and not inside tmp. The command line runs in this process and so sees
    // the new value.
    const QByteArray tmpBefore = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    const Outcome outcome = Run(arguments, dir.path());
    qputenv("TMPDIR", tmpBefore);
    // qgetenv gives a null array for a variable that is not set, and qputenv would then leave it
    // set but empty. Unsetting it restores the real state for the tests that follow.
    if (tmpBefore.isNull())
        qunsetenv("TMPDIR");
    QCOMPARE(outcome.err, err);
    QCOMPARE(outcome.out, out);
    QCOMPARE(outcome.status, status);
    // Hidden entries are listed too, so an unpacked collection left under a name with a leading
    // dot would be found.
    QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// The KVTML rows start with two good entries, so the lists are readable and end with status 1 for
// what is wrong with the rest. The zero-filled collections are no databases and end with 2.
void TestCommandLine::memoryOfHostilePackages_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("status");
    QTest::addRow("a KVTML list nested past any depth") << QStringLiteral("deep.kvtml") << 1;
    // Its text is cut for the lesson, and named.
    QTest::addRow("a KVTML text of 8 MiB") << QStringLiteral("long.kvtml") << 1;
    QTest::addRow("a collection of 64 MiB of zeros") << QStringLiteral("zeros.apkg") << 2;
    QTest::addRow("a zstd collection of 64 MiB of zeros") << QStringLiteral("zeros.colpkg") << 2;
}

// Markup nested a million deep, a text of megabytes and a collection that unpacks to 64 MiB from
// a few kilobytes: the readers hold a bounded part of each.
void TestCommandLine::memoryOfHostilePackages()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the memory of a program built with AddressSanitizer is not the program's");
#endif
    QFETCH(QString, name);
    QFETCH(int, status);
    using namespace quenlark::test;
    QTemporaryDir dir;
    QTemporaryDir made;
    QTemporaryDir tmp;
    const QByteArray start = "<?xml version=\"1.0\"?>\n<kvtml version=\"2.0\"><identifiers><identifier id=\"0\"/>"
                             "<identifier id=\"1\"/></identifiers><entries>\n";
    const QByteArray entry = "<entry><translation id=\"0\"><text>a</text></translation><translation id=\"1\">"
                             "<text>b</text></translation></entry>\n<entry><translation id=\"0\"><text>c</text>"
                             "</translation><translation id=\"1\"><text>d</text></translation></entry>\n";
    // 64 MiB is well over the 24 MiB allowed below, so a reader that unpacked the collection into
    // memory would show.
    const QByteArray zeros(64 << 20, '\0');
    if (name == u"deep.kvtml")
        WriteFile(dir, name, start + entry + QByteArray("<x>").repeated(1 << 20));
    else if (name == u"long.kvtml")
        WriteFile(dir, name,
                  start + entry + "<entry><translation id=\"0\"><text>" + QByteArray(8 << 20, 'e')
                      + "</text></translation><translation id=\"1\"><text>f</text></translation></entry>"
                        "</entries></kvtml>\n");
    else if (name == u"zeros.apkg")
        WriteFile(dir, name, Zip(made, {{"collection.anki2", zeros}}));
    else
        WriteFile(dir, name, Zip(made, {{"collection.anki21b", ZstdStream(zeros)}}));

    const QByteArray tmpBefore = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    // The peak of --version is what the program takes just to start. Both runs have no address
    // space limit (0) and inherit TMPDIR from this process.
    const auto [baseStatus, basePeakKiB] = RunMeasured({"--version"}, dir.path(), 0);
    const auto [checked, peakKiB] = RunMeasured({"--check", name}, dir.path(), 0);
    qputenv("TMPDIR", tmpBefore);
    if (tmpBefore.isNull())
        qunsetenv("TMPDIR");
    qInfo("--check %s: exit status %d, peak %ld KiB (--version: %ld KiB)", qPrintable(name), checked, peakKiB,
          basePeakKiB);
    QCOMPARE(baseStatus, 0);
    QCOMPARE(checked, status);
    // 24 MiB over the start has to hold for all four files, whether the large part is markup, text
    // or a compressed stream.
    QVERIFY2(peakKiB < basePeakKiB + 24 * 1024, QByteArray::number(static_cast<qlonglong>(peakKiB)).constData());
    QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void TestCommandLine::windowWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("display");     // DISPLAY; empty: not set
    QTest::addColumn<QByteArray>("sentence"); // the end of standard error

    const QByteArray none = "quenlark: no display can be opened for the window (DISPLAY and WAYLAND_DISPLAY are "
                            "not set); --check and --convert need none\n";
    QTest::newRow("no lesson") << QStringList {} << QString() << none;
    QTest::newRow("a lesson") << QStringList {"lesson.qk"} << QString() << none;
    // An X display that no server serves: Qt's own messages say which, then the sentence.
    QTest::newRow("no server") << QStringList {"lesson.qk"} << QStringLiteral(":999")
                               << QByteArray("quenlark: no display can be opened for the window (Qt's platform "
                                             "plugin did not start); --check and --convert need none\n");
}

// With no display the window cannot open: the program says so in a sentence and ends with a
// failure's status, not by Qt's abort().
void TestCommandLine::windowWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, display);
    QFETCH(QByteArray, sentence);
    QTemporaryDir home;
    quenlark::test::WriteFile(home, "lesson.qk", "Q\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Taken out one by one, as the test may itself run in a desktop session: each of these could
    // lead Qt to a display, or to a plugin that needs none.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        environment.remove(name);
    if (!display.isEmpty())
        environment.insert("DISPLAY", display);
    // The user's settings and records stay out of the test. A Wayland client also looks for its
    // socket under XDG_RUNTIME_DIR, and in this empty folder it finds none.
    for (const char *folder : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
        environment.insert(folder, home.path());
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(home.path());
    process.start(QStringLiteral(QUENLARK_EXECUTABLE), arguments);
    QVERIFY(process.waitForFinished(60000));
    const QByteArray err = process.readAllStandardError();
    // An abort would be reported as CrashExit, so this line tells an orderly end from Qt's own way
    // out.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // Without DISPLAY the program's sentence must be all there is on standard error. With one, Qt
    // prints its own messages first, and their wording is not fixed here.
    QVERIFY2(display.isEmpty() ? err == sentence : err.endsWith(sentence), err.constData());
    QCOMPARE(process.exitCode(), 2);
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
}

void TestCommandLine::signalClosesTheWindow_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int {SIGTERM};
    QTest::newRow("SIGHUP") << int {SIGHUP};
}

// A signal to end the program during a lesson closes the window as its close box does: the lesson
// is recorded as aborted, and the program ends normally.
void TestCommandLine::signalClosesTheWindow()
{
    QFETCH(int, signal);
    QTemporaryDir home;
    const QByteArray question = "Q\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n";
    // Three questions, so that the lesson is still under way when the signal arrives.
    quenlark::test::WriteFile(home, "lesson.qk", question.repeated(3));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    // The offscreen platform gives a real window without a display, so the closing runs through
    // the same program code on a machine without a screen.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // The history read at the end lies under XDG_DATA_HOME, so pointing it here makes the session
    // of this run the only one in it.
    for (const char *folder : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        environment.insert(folder, home.path());
    environment.insert("LD_PRELOAD", QUENLARK_START_LESSON);
    // A program built with AddressSanitizer wants its runtime first of all preloaded libraries.
    environment.insert("ASAN_OPTIONS", "verify_asan_link_order=0");
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(home.path());
    process.start(QStringLiteral(QUENLARK_EXECUTABLE), {"lesson.qk"});
    QByteArray out;
    QDeadlineTimer deadline(60000);
    // The signal may be sent only once the lesson is on, or there would be no session to record.
    // Waiting 100 ms at a time lets the loop notice a program that has ended or the deadline of a
    // minute, and the output is collected because the line may arrive in parts.
    while (!out.contains("lesson running\n") && process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        process.waitForReadyRead(100);
        out += process.readAllStandardOutput();
    }
    QVERIFY2(out.contains("lesson running\n"), process.readAllStandardError().constData());
    QCOMPARE(::kill(static_cast<pid_t>(process.processId()), signal), 0);
    QVERIFY(process.waitForFinished(60000));
    // A signal with its default action would end the process as a crash, so a normal exit with
    // status 0 shows that the program handled it.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    // Read after the program has ended, so its writing is done. The list has one element: one
    // session, with aborted at 1 and one attempt counted.
    QCOMPARE(quenlark::test::Query(QFile::encodeName(home.filePath("quenlark/history.sqlite")),
                                   "SELECT aborted, attempt_count FROM sessions"),
             QList<QByteArray> {"1|1"});
}

// The guiless form makes a QCoreApplication, so the tests themselves need no display. The moc file
// is included below because the class with Q_OBJECT is defined in a source file and not in a
// header.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
