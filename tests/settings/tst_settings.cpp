// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/LessonState.h"
#include "runtime/Errors.h"
#include "settings/Settings.h"
#include "settings/SettingsScan.h"
#include "support/Leftovers.h"
#include "support/TestText.h"

#include <QTest>

#include <functional>

#include <csignal>
#include <cstring>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quenlark;
using quenlark::test::Bytes;
using quenlark::test::ReadSettingsFile;
using quenlark::test::SettingsFilePath;
using quenlark::test::Std;
using quenlark::test::UseConfigFolder;
using quenlark::test::WriteSettingsFile;

namespace {

// Gives the mode as text so that it can be compared with the orderMode column of the tables.
// TOrderMode::File comes out as "GoLesson", so the rows must use that word.
QByteArray ModeName(TOrderMode mode)
{
    switch (mode) {
    case TOrderMode::NotSet: return "NotSet";
    case TOrderMode::Random: return "Random";
    case TOrderMode::File: return "GoLesson";
    }
    // Reached only when the value is none of the listed enumerators. No row expects "?", so such a
    // mode fails its comparison.
    return "?";
}

} // namespace

// Checks the settings functions against real files in a temporary configuration folder. Qt Test
// pairs each slot ending in _data with the slot of the same name without that ending, and runs the
// latter once per row. The tests share only m_home, m_path and the process environment. Those that
// need a process limit, a deadline or a kill do that part in a forked child, so that the test
// process itself is unharmed.
class TestSettings final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and again before every data row, so no row
    // sees the files of the one before.
    void init();
    void firstStartCreatesDefaults();
    void existingFileIsKept();
    void readsFiles_data();
    void readsFiles();
    void readsAsTheWholeFileWasRead_data();
    void readsAsTheWholeFileWasRead();
    void hugeSparseFileTakesLittleMemory();
    void failedReadKeepsTheSettings_data();
    void failedReadKeepsTheSettings();
    void writesTheTwoLines_data();
    void writesTheTwoLines();
    void writingKeepsALinkedFile();
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
    void unusablePaths_data();
    void unusablePaths();
    void notARegularFile_data();
    void notARegularFile();
    void danglingLinkStaysALink_data();
    void danglingLinkStaysALink();
    void leftoverTemporaries_data();
    void leftoverTemporaries();
    void killedRewriteIsTidiedAtTheNextStart();
    void offeredSettings_data();
    void offeredSettings();
    void pathFollowsTheConfigurationFolder_data();
    void pathFollowsTheConfigurationFolder();

private:
    // Owns the configuration folder of the current row. Assigning a new one in init() destroys the
    // old object, which removes its folder from the disk.
    std::unique_ptr<QTemporaryDir> m_home;
    // The settings file's path inside m_home. Tests use it directly when something other than a
    // plain file, such as a link, pipe or socket, must stand there.
    QString m_path;
};

void TestSettings::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    // Must come before any settings function is called, because the settings path follows the
    // environment.
    UseConfigFolder(*m_home);
    m_path = SettingsFilePath(*m_home);
}

void TestSettings::firstStartCreatesDefaults()
{
    // With no file present, EnsureSettingsFile writes the defaults and also puts the count and the
    // order mode into the state. It leaves RandomFlag empty: that text is filled in only by a
    // read.
    TLessonState state;
    EnsureSettingsFile(state);
    QCOMPARE(ReadSettingsFile(*m_home), QByteArray("true\r\n200\r\n"));
    QCOMPARE(state.RemainingCount, 200);
    QCOMPARE(state.OrderMode, TOrderMode::Random);
    QVERIFY(state.RandomFlag.empty());

    ReadFromFile(state);
    QCOMPARE(QByteArray::fromStdString(state.RandomFlag), QByteArray("true"));
    QCOMPARE(QByteArray::fromStdString(state.SettingsPath), QFile::encodeName(m_path));
}

void TestSettings::existingFileIsKept()
{
    WriteSettingsFile(*m_home, "false\r\n35\r\n");
    // An existing file is neither rewritten nor read by EnsureSettingsFile, so the state keeps its
    // initial 0 and NotSet. A caller that wants 35 has to call ReadFromFile afterwards.
    TLessonState state;
    EnsureSettingsFile(state);
    QCOMPARE(ReadSettingsFile(*m_home), QByteArray("false\r\n35\r\n"));
    QCOMPARE(state.RemainingCount, 0);
    QCOMPARE(state.OrderMode, TOrderMode::NotSet);
}

void TestSettings::readsFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("randomFlag");
    QTest::addColumn<QByteArray>("orderMode");
    QTest::addColumn<int>("remaining");
    QTest::addColumn<QByteArray>("message");

    // Before each read: RemainingCount 77, RandomFlag "old"; "Earlier" is the order mode before it.
    QTest::newRow("defaults") << QByteArray("true\r\n200\r\n") << QByteArray("true") << QByteArray("Random") << 200
                              << QByteArray();
    QTest::newRow("file order") << QByteArray("false\r\n35\r\n") << QByteArray("false") << QByteArray("GoLesson") << 35
                                << QByteArray();
    QTest::newRow("True") << QByteArray("True\r\n5\r\n") << QByteArray("True") << QByteArray("Earlier") << 5
                          << QByteArray();
    QTest::newRow("TRUE") << QByteArray("TRUE\r\n5") << QByteArray("TRUE") << QByteArray("Earlier") << 5
                          << QByteArray();
    QTest::newRow("yes") << QByteArray("yes\r\n5") << QByteArray("yes") << QByteArray("Earlier") << 5 << QByteArray();
    QTest::newRow("true and a space") << QByteArray("true \r\n5") << QByteArray("true ") << QByteArray("Earlier") << 5
                                      << QByteArray();
    // Leading spaces and zeros of the count are skipped: "  007" gives 7.
    QTest::newRow("spaces and zeros") << QByteArray("true\r\n  007\r\n") << QByteArray("true") << QByteArray("Random")
                                      << 7 << QByteArray();
    QTest::newRow("plus") << QByteArray("true\r\n+15") << QByteArray("true") << QByteArray("Random") << 15
                          << QByteArray();
    QTest::newRow("negative") << QByteArray("true\r\n-5") << QByteArray("true") << QByteArray("Random") << -5
                              << QByteArray();
    // A dollar sign starts a hexadecimal number: C8 is 12 * 16 + 8 = 200.
    QTest::newRow("hexadecimal") << QByteArray("true\r\n$C8") << QByteArray("true") << QByteArray("Random") << 200
                                 << QByteArray();
    // 2 to the power of 31, less 1: the highest count a decimal number may give. The row
    // "2147483648" below is one more and is refused.
    QTest::newRow("highest") << QByteArray("true\r\n2147483647") << QByteArray("true") << QByteArray("Random")
                             << 2147483647 << QByteArray();
    QTest::newRow("third line ignored") << QByteArray("false\r\n3\r\nrubbish\r\n") << QByteArray("false")
                                        << QByteArray("GoLesson") << 3 << QByteArray();
    QTest::newRow("CR alone") << QByteArray("false\r3\r") << QByteArray("false") << QByteArray("GoLesson") << 3
                              << QByteArray();
    QTest::newRow("LF alone, written on Unix")
        << QByteArray("false\n12\n") << QByteArray("false") << QByteArray("GoLesson") << 12 << QByteArray();
    // The text stops before byte 26, so the count is 4 and not 45. The literal is in two pieces
    // because a hexadecimal escape takes in every hex digit that follows, and the 5 would become
    // part of it.
    QTest::newRow("byte 26 ends the text") << QByteArray("true\r\n4\x1a"
                                                         "5\r\n")
                                           << QByteArray("true") << QByteArray("Random") << 4 << QByteArray();

    const auto failure = [](const QByteArray &line2) { return "'" + line2 + "' is not a valid integer value"; };
    QTest::newRow("space after the number")
        << QByteArray("true\r\n200 \r\n") << QByteArray("true") << QByteArray("Earlier") << 77 << failure("200 ");
    QTest::newRow("2e2") << QByteArray("false\r\n2e2") << QByteArray("false") << QByteArray("Earlier") << 77
                         << failure("2e2");
    QTest::newRow("abc") << QByteArray("true\r\nabc") << QByteArray("true") << QByteArray("Earlier") << 77
                         << failure("abc");
    QTest::newRow("empty line 2") << QByteArray("true\r\n\r\n") << QByteArray("true") << QByteArray("Earlier") << 77
                                  << failure("");
    QTest::newRow("one line only") << QByteArray("true") << QByteArray("true") << QByteArray("Earlier") << 77
                                   << failure("");
    QTest::newRow("empty file") << QByteArray() << QByteArray() << QByteArray("Earlier") << 77 << failure("");
    QTest::newRow("dollar alone") << QByteArray("true\r\n$") << QByteArray("true") << QByteArray("Earlier") << 77
                                  << failure("$");
    QTest::newRow("sign alone") << QByteArray("true\r\n-") << QByteArray("true") << QByteArray("Earlier") << 77
                                << failure("-");
    QTest::newRow("2147483648") << QByteArray("true\r\n2147483648") << QByteArray("true") << QByteArray("Earlier") << 77
                                << failure("2147483648");
    // This value would fit a 32-bit int, but the reader refuses it, so the lowest decimal count is
    // -2147483647.
    QTest::newRow("-2147483648") << QByteArray("true\r\n-2147483648") << QByteArray("true") << QByteArray("Earlier")
                                 << 77 << failure("-2147483648");
    QTest::newRow("NUL bytes") << QByteArray("tr\0ue\r\n1\0", 9) << QByteArray("tr\0ue", 5) << QByteArray("Earlier")
                               << 77 << failure(QByteArray("1\0", 2));
    QTest::newRow("huge first line") << QByteArray(1 << 20, 'x') + "\r\n9" << QByteArray(1 << 20, 'x')
                                     << QByteArray("Earlier") << 9 << QByteArray();
}

void TestSettings::readsFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, randomFlag);
    QFETCH(QByteArray, orderMode);
    QFETCH(int, remaining);
    QFETCH(QByteArray, message);

    WriteSettingsFile(*m_home, bytes);
    // "Earlier": the order mode stays as it was, whether none was set or one was.
    for (const TOrderMode earlier : {TOrderMode::NotSet, TOrderMode::File, TOrderMode::Random}) {
        // A new state for each pass. Three different starting modes show that "Earlier" really
        // means unchanged: for the row "abc" the passes expect NotSet, GoLesson and Random in
        // turn.
        TLessonState state;
        state.OrderMode = earlier;
        state.RemainingCount = 77;
        state.RandomFlag = "old";
        try {
            ReadFromFile(state);
            QVERIFY2(message.isEmpty(), "the read did not fail");
        } catch (const ConvertError &error) {
            // Also catches an unexpected refusal: the row's message is empty then and differs from
            // the error's text.
            QCOMPARE(quenlark::test::Bytes(error.message()), message);
        }
        QCOMPARE(Bytes(state.RandomFlag), randomFlag);
        QCOMPARE(ModeName(state.OrderMode), orderMode == "Earlier" ? ModeName(earlier) : orderMode);
        QCOMPARE(state.RemainingCount, remaining);
    }
}

// Files whose lines are hard to find while the file streams by, each with what the reader gave
// when it read the whole file into memory: line 1, the order mode, the count and the text a
// refusal quotes (none for a number). Lines of any length come out the same; only line 1 past
// its first MiB and the quoted text past its first 256 bytes are cut.
void TestSettings::readsAsTheWholeFileWasRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("randomFlag");
    QTest::addColumn<QByteArray>("orderMode");
    QTest::addColumn<int>("remaining");
    QTest::addColumn<QByteArray>("quoted");

    const QByteArray number; // a null quote: line 2 is a number
    const auto x = [](qsizetype n, char c = 'x') { return QByteArray(n, c); };
    // The read buffer's size: a line end may fall on either side of its edge.
    const qsizetype buffer = 1 << 16;

    QTest::newRow("long line 1, LF line ends") << x(70000) + "\n5\n"
                                               << x(70000) << QByteArray("Earlier") << 5 << number;
    QTest::newRow("LF lines and a late CR: all end at CR")
        << "true\n5\n" + x(100000, 'a') + "\r"
        << "true\n5\n" + x(100000, 'a') << QByteArray("Earlier") << 77 << QByteArray("");
    // The CR stands after byte 26 and so is not part of the text. The lines still end at LF, which
    // gives "true" and 5.
    QTest::newRow("CR after the end mark")
        << QByteArray("true\n5\n\x1a\r") << QByteArray("true") << QByteArray("Random") << 5 << number;
    QTest::newRow("LF after CR LF") << QByteArray("false\r\n\n7") << QByteArray("false") << QByteArray("Earlier") << 77
                                    << QByteArray("\n7");
    QTest::newRow("CR CR") << QByteArray("true\r\r9") << QByteArray("true") << QByteArray("Earlier") << 77
                           << QByteArray("");
    QTest::newRow("LF, then CR") << QByteArray("true\n\r12\r") << QByteArray("true\n") << QByteArray("Earlier") << 12
                                 << number;
    QTest::newRow("no final line end") << QByteArray("false\r\n8") << QByteArray("false") << QByteArray("GoLesson") << 8
                                       << number;
    QTest::newRow("UTF-8 BOM") << QByteArray("\xEF\xBB\xBFtrue\r\n5\r\n") << QByteArray("\xEF\xBB\xBFtrue")
                               << QByteArray("Earlier") << 5 << number;
    QTest::newRow("UTF-16 BOM") << QByteArray("\xFF\xFEt\0r\0u\0e\0\r\0\n\0"
                                              "5\0",
                                              16)
                                << QByteArray("\xFF\xFEt\0r\0u\0e\0", 10) << QByteArray("Earlier") << 77
                                << QByteArray("\0\n\0"
                                              "5\0",
                                              5);
    // Leading zeros must not count towards a length limit or be taken for an overflow: after 3 MiB
    // of them the value is still 42.
    QTest::newRow("3 MiB of zeros before the number") << "true\r\n" + x(3 << 20, '0') + "42\r\n"
                                                      << QByteArray("true") << QByteArray("Random") << 42 << number;
    // Far too large for a count. The row gives the whole line as the quote, and the test function
    // cuts it to what the error is expected to hold.
    QTest::newRow("1 MiB of digits") << "false\n" + x(1 << 20, '7') << QByteArray("false") << QByteArray("Earlier")
                                     << 77 << x(1 << 20, '7');
    // The number overflows only after 100000 zeros, but the quote must show the start of the line.
    // The reader therefore has to keep those first bytes before it knows that they will be needed.
    QTest::newRow("zeros, then too much") << "true\r\n" + x(100000, '0') + "2147483648" << QByteArray("true")
                                          << QByteArray("Earlier") << 77 << x(100000, '0') + "2147483648";
    QTest::newRow("NULs") << QByteArray("\0\0true\0\r\n\0", 10) << QByteArray("\0\0true\0", 7) << QByteArray("Earlier")
                          << 77 << QByteArray("\0", 1);
    QTest::newRow("NULs, then a line end")
        << x(200000, '\0') + "\r\n5" << x(200000, '\0') << QByteArray("Earlier") << 5 << number;
    QTest::newRow("line 1 over a MiB") << x((1 << 20) + 10) + "\r\n5" << x((1 << 20) + 10) << QByteArray("Earlier") << 5
                                       << number;
    QTest::newRow("end mark in line 1") << QByteArray("tr\x1aue\r\n5") << QByteArray("tr") << QByteArray("Earlier")
                                        << 77 << QByteArray("");
    QTest::newRow("CR at the end") << QByteArray("false\r") << QByteArray("false") << QByteArray("Earlier") << 77
                                   << QByteArray("");
    QTest::newRow("LF alone") << QByteArray("\n") << QByteArray("") << QByteArray("Earlier") << 77 << QByteArray("");
    QTest::newRow("CR alone") << QByteArray("\r") << QByteArray("") << QByteArray("Earlier") << 77 << QByteArray("");
    // Hexadecimal digits may fill all 32 bits, and the pattern is taken as a signed number:
    // FFFFFFFF is -1. The decimal limit of 2147483647 does not apply here.
    QTest::newRow("hexadecimal, every bit")
        << QByteArray("true\r\n$FFFFFFFF") << QByteArray("true") << QByteArray("Random") << -1 << number;
    QTest::newRow("spaces before hexadecimal")
        << QByteArray("true\n   $7fffffff\n") << QByteArray("true") << QByteArray("Random") << 2147483647 << number;
    QTest::newRow("space inside") << QByteArray("true\r\n1 2") << QByteArray("true") << QByteArray("Earlier") << 77
                                  << QByteArray("1 2");
    // Only spaces are skipped before the number; a tab is refused.
    QTest::newRow("tab before") << QByteArray("true\r\n\t5") << QByteArray("true") << QByteArray("Earlier") << 77
                                << QByteArray("\t5");
    QTest::newRow("CR LF across the read buffer")
        << x(buffer - 1) + "\r\n5" << x(buffer - 1) << QByteArray("Earlier") << 5 << number;
    QTest::newRow("CR at the read buffer's end, then CR")
        << x(buffer - 1) + "\r\r5" << x(buffer - 1) << QByteArray("Earlier") << 77 << QByteArray("");
    QTest::newRow("LF at the second buffer's start")
        << "true" + x(buffer - 4, ' ') + "\n7"
        << "true" + x(buffer - 4, ' ') << QByteArray("Earlier") << 7 << number;
    QTest::newRow("end mark right after the first buffer")
        << "true\r\n6" + x(buffer - 7, ' ') + "\x1a\r" << QByteArray("true") << QByteArray("Earlier") << 77
        << "6" + x(buffer - 7, ' ');
    QTest::newRow("CR beyond 3 MiB of NULs")
        << "false\n3\n" + x(3 << 20, '\0') + "\r"
        << "false\n3\n" + x(3 << 20, '\0') << QByteArray("Earlier") << 77 << QByteArray("");
}

void TestSettings::readsAsTheWholeFileWasRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, randomFlag);
    QFETCH(QByteArray, orderMode);
    QFETCH(int, remaining);
    QFETCH(QByteArray, quoted);

    // The table holds whole lines, so the expected values are cut here in the way the reader cuts
    // them. A quote of a million sevens becomes its first 256 bytes and "..."; one of exactly 256
    // bytes stays as it is.
    const qsizetype quotedBytes = TSettingsScan::kQuotedBytes;
    if (quoted.size() > quotedBytes)
        quoted = quoted.left(quotedBytes) + "...";
    randomFlag.truncate(TSettingsScan::kFlagBytesKept);

    WriteSettingsFile(*m_home, bytes);
    TLessonState state;
    state.OrderMode = TOrderMode::NotSet;
    state.RemainingCount = 77;
    state.RandomFlag = "old";
    try {
        ReadFromFile(state);
        QVERIFY2(quoted.isNull(), "the read did not fail");
    } catch (const ConvertError &error) {
        QVERIFY2(!quoted.isNull(), "line 2 was refused");
        // The text stored in the error is already the shortened one, and the message puts the same
        // text between its quotes.
        QCOMPARE(Bytes(error.data().Text), quoted);
        QCOMPARE(Bytes(error.message()), "'" + quoted + "' is not a valid integer value");
    }
    QCOMPARE(Bytes(state.RandomFlag), randomFlag);
    QCOMPARE(ModeName(state.OrderMode), orderMode == "Earlier" ? ModeName(TOrderMode::NotSet) : orderMode);
    QCOMPARE(state.RemainingCount, remaining);
}

namespace {

/// Runs work in a child process. @return its exit status (-1 for a signal) and its peak
/// resident memory in KiB.
std::pair<int, long> RunInChild(const std::function<int()> &work)
{
    // Peak memory never falls during a process's life, so each measurement needs a process of its
    // own. The child leaves by _exit, which skips the exit handlers and buffered output it has
    // copied from the parent.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(work());
    int status = 0;
    rusage usage {};
    // -2 tells a failed fork or wait from a child ended by a signal (-1) and from real exit
    // statuses, which are 0 to 255.
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child)
        return {-2, 0};
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
}

} // namespace

// A settings file of 1 GiB that holds nothing (all of it one line of NULs) is read in one pass
// that keeps a few bytes: the peak stays near that of a child that reads nothing.
void TestSettings::hugeSparseFileTakesLittleMemory()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the memory of a program built with AddressSanitizer is not the program's");
#endif
    WriteSettingsFile(*m_home, "false");
    QFile file(m_path);
    QVERIFY(file.resize(qint64 {1} << 30));

    // The baseline: a forked child starts with the pages it shares with the test program, so the
    // absolute peak says little. Only the difference between the two children is judged.
    const auto [idleStatus, idleKiB] = RunInChild([] { return 0; });
    QCOMPARE(idleStatus, 0);
    const auto [status, peakKiB] = RunInChild([] {
        TLessonState state;
        try {
            ReadFromFile(state);
        } catch (const ConvertError &) {
            // No line 2; line 1 is "false" and a GiB of NULs, cut to its first MiB.
            return state.RandomFlag.size() == TSettingsScan::kFlagBytesKept && state.RandomFlag.starts_with("false")
                       ? 3
                       : 4;
        }
        return 5;
    });
    qInfo("reading 1 GiB: exit status %d, peak %ld KiB; a child that reads nothing: %ld KiB", status, peakKiB, idleKiB);
    QCOMPARE(status, 3);
    QVERIFY2(peakKiB - idleKiB < 16 * 1024, QByteArray::number(static_cast<qlonglong>(peakKiB)).constData());
}

void TestSettings::failedReadKeepsTheSettings_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("message");

    // Where the settings path leads: nowhere, or to a file that opens but whose read fails
    // (the kernel refuses to read this one at offset 0).
    QTest::newRow("missing") << QString() << QByteArray("File not found");
    // This file passes as a regular one, so the failure comes from the read itself. Were it
    // refused earlier for its kind, the message would be "File access denied". Error 5 is EIO on
    // Linux.
    QTest::newRow("read fails") << "/proc/self/mem" << QByteArray("I/O error 5");
}

void TestSettings::failedReadKeepsTheSettings()
{
    QFETCH(QString, target);
    QFETCH(QByteArray, message);

    // The row "missing" skips this block, so not even the settings folder exists. For the link the
    // folder has to be made first.
    if (!target.isEmpty()) {
        QVERIFY(QDir().mkpath(m_home->filePath("quenlark")));
        QVERIFY(QFile::link(target, m_path));
    }
    TLessonState state;
    state.OrderMode = TOrderMode::File;
    state.RemainingCount = 12;
    state.RandomFlag = "false";
    try {
        ReadFromFile(state);
        QFAIL("the settings file was read");
    } catch (const InOutError &error) {
        QCOMPARE(quenlark::test::Bytes(error.message()), message);
    }
    QCOMPARE(state.OrderMode, TOrderMode::File);
    QCOMPARE(state.RemainingCount, 12);
    QCOMPARE(Bytes(state.RandomFlag), QByteArray("false"));
}

void TestSettings::writesTheTwoLines_data()
{
    QTest::addColumn<bool>("randomOrder");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("file order, 20000") << false << 20000 << QByteArray("false\r\n20000\r\n");
    QTest::newRow("random, 0") << true << 0 << QByteArray("true\r\n0\r\n");
    // The count is written without a range check; the sign is kept.
    QTest::newRow("negative") << true << -7 << QByteArray("true\r\n-7\r\n");
}

void TestSettings::writesTheTwoLines()
{
    QFETCH(bool, randomOrder);
    QFETCH(int, count);
    QFETCH(QByteArray, bytes);

    WriteSettingsFile(*m_home, "true\r\n200\r\n");
    TLessonState state;
    // A value that is neither in the old file nor in any row. WriteSettings changes only the file,
    // so the state must still hold it afterwards, and a later ReadFromFile is what brings in the
    // new settings.
    state.RemainingCount = 5;
    WriteSettings(state, randomOrder, count);
    QCOMPARE(ReadSettingsFile(*m_home), bytes);
    QCOMPARE(state.RemainingCount, 5);
    QCOMPARE(state.OrderMode, TOrderMode::NotSet);
    // qk.ini must be the only name listed: a temporary file used for the write may not stay beside
    // it.
    QCOMPARE(QDir(m_home->filePath("quenlark")).entryList(QDir::Files), QStringList {"qk.ini"});
}

void TestSettings::writingKeepsALinkedFile()
{
    // Settings kept elsewhere, with a link in the configuration folder.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("qk.ini");
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("true\r\n200\r\n");
    file.close();
    QVERIFY(QDir().mkpath(m_home->filePath("quenlark")));
    QVERIFY(QFile::link(target, m_path));

    TLessonState state;
    WriteSettings(state, false, 9);
    // The new contents must reach the file behind the link. Putting a new file at the link's own
    // path would cut the user's link to the settings kept elsewhere.
    QVERIFY(QFileInfo(m_path).isSymLink());
    // Opens the target by its path again, so it sees the present file even when the write has put
    // a new one in place.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("false\r\n9\r\n"));
}

void TestSettings::failedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<QByteArray>("before");

    // A rewrite by the parameters dialog, and the creation of the defaults at start-up,
    // which must not leave a half-written file behind (every later read would fail on it).
    QTest::newRow("rewrite") << QByteArray("false\r\n35\r\n");
    // A null array means that there is no file beforehand; the test function then calls
    // EnsureSettingsFile instead of WriteSettings.
    QTest::newRow("creation") << QByteArray();
}

void TestSettings::failedWriteKeepsTheOldFile()
{
    QFETCH(QByteArray, before);
    if (!before.isNull())
        WriteSettingsFile(*m_home, before);

    // A child process that may write only a few bytes to any file: the write stops halfway.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // With the signal ignored, a write past the limit fails with EFBIG instead of ending the
        // process, so the error path can be followed.
        std::signal(SIGXFSZ, SIG_IGN);
        // Four bytes are just "true". Both texts are longer: the defaults take 11 bytes and the
        // rewrite with 123456789 takes 17. The limit holds for the child alone.
        const rlimit limit {4, 4};
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            TLessonState state;
            if (before.isNull())
                EnsureSettingsFile(state);
            else
                WriteSettings(state, true, 123456789);
        } catch (const InOutError &error) {
            // 42 stands for the one expected failure. Another error gives 1, and a write that
            // succeeded reaches the _exit(0) below, so both fail the comparison in the parent.
            _exit(error.code() == EFBIG ? 42 : 1);
        }
        _exit(0);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 42);

    // Hidden files are listed too, so that a temporary file whose name starts with a dot would be
    // found.
    const QStringList files = QDir(m_home->filePath("quenlark")).entryList(QDir::Files | QDir::Hidden);
    if (before.isNull()) {
        QCOMPARE(files, QStringList {});
    } else {
        QCOMPARE(ReadSettingsFile(*m_home), before);
        QCOMPARE(files, QStringList {"qk.ini"});
    }
}

void TestSettings::unusablePaths_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<bool>("isFolder");
    QTest::addColumn<QByteArray>("message");

    // The obstacle is given relative to m_home. Here a folder has the settings file's own name.
    QTest::newRow("settings path is a folder") << "quenlark/qk.ini" << true << QByteArray("File access denied");
    // A plain file stands where the folder should be, so nothing can be opened or created beneath
    // it.
    QTest::newRow("settings folder is a file") << "quenlark" << false << QByteArray("Invalid filename");
}

void TestSettings::unusablePaths()
{
    QFETCH(QString, obstacle);
    QFETCH(bool, isFolder);
    QFETCH(QByteArray, message);

    const QString path = m_home->filePath(obstacle);
    if (isFolder) {
        QVERIFY(QDir().mkpath(path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    TLessonState state;
    // All three operations must fail with the same message. A failed check returns only from this
    // lambda, so the remaining operations are still tried.
    const auto expectFailure = [&](const auto &operation) {
        try {
            operation();
            QFAIL("the operation succeeded");
        } catch (const InOutError &error) {
            QCOMPARE(quenlark::test::Bytes(error.message()), message);
        }
    };
    expectFailure([&] { EnsureSettingsFile(state); });
    expectFailure([&] { ReadFromFile(state); });
    expectFailure([&] { WriteSettings(state, true, 1); });
    // The obstacle must still be of its own kind: no operation may replace the folder by a
    // settings file or the file by a folder.
    QCOMPARE(QFileInfo(path).isDir(), isFolder);
    QCOMPARE(state.RemainingCount, 0);
    QCOMPARE(state.OrderMode, TOrderMode::NotSet);
}

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer by the macro, Clang by __has_feature. The inner test is nested
// because a preprocessor without __has_feature could not parse it within the same condition.
#define QUENLARK_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUENLARK_TEST_ASAN 1
#endif
#endif
#ifndef QUENLARK_TEST_ASAN
// The macro is defined as 0 or 1 in every case, so it can be tested by value with #if.
#define QUENLARK_TEST_ASAN 0
#endif

namespace {

/// Runs operation in a child process that may take at most a few seconds (and, without
/// AddressSanitizer, which needs the address space, a few hundred MiB): a read that hangs on a
/// pipe or grows without end on a device is ended and fails the test instead of the machine.
/// @return the message of the InOutError that operation threw, "<none>" when it threw none,
/// or "<killed>" when the child had to be ended.
QByteArray MessageInChild(const std::function<void()> &operation)
{
    // Carries the message from the child to the parent, as an exit status could not hold it.
    int channel[2];
    if (pipe(channel) != 0)
        return "<no pipe>";
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        // The signal's default action ends the child after five seconds, even while it is blocked
        // in open or read. The parent then sees a process that did not exit by itself.
        alarm(5);
#if !QUENLARK_TEST_ASAN
        // 512 MiB of address space: a read that collects bytes without end runs out here instead
        // of using up the machine's memory.
        const rlimit memory {512u << 20, 512u << 20};
        setrlimit(RLIMIT_AS, &memory);
#endif
        std::string message = "<none>";
        try {
            operation();
        } catch (const InOutError &error) {
            message = error.message();
        }
        [[maybe_unused]] const ssize_t written = write(channel[1], message.data(), message.size());
        _exit(0);
    }
    // Needed for the loop below to end: read reports the end of the pipe only when no process
    // holds its writing side any more.
    close(channel[1]);
    QByteArray message;
    char buffer[256];
    // Reads until the child has closed its side or been ended, and only then waits for it. Waiting
    // first could block both if the message ever filled the pipe.
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, got);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Whatever was received counts only after a normal exit with status 0.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? message : QByteArray("<killed>");
}

/// A Unix socket bound at path, as a program that talks through it would leave it.
bool MakeSocket(const QString &path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The name must leave at least one byte of sun_path free. The structure was zeroed, so that
    // byte is the NUL that ends the path.
    if (fd < 0 || static_cast<std::size_t>(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    const bool bound = bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    // Closing the descriptor does not remove the socket's name from the file system, so it stays
    // at the path for the test.
    close(fd);
    return bound;
}

/// A process id that no process has: a child that has ended and been waited for.
using quenlark::test::EndedProcess;

} // namespace

void TestSettings::notARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("rewritten");

    // What stands at the settings path, and whether "Ок" in the parameters dialog puts a
    // good file in its place. A link is never followed onto anything but a regular file.
    QTest::newRow("pipe") << "pipe" << true;
    QTest::newRow("socket") << "socket" << true;
    QTest::newRow("link to /dev/zero") << "/dev/zero" << false;
    QTest::newRow("link to /dev/null") << "/dev/null" << false;
    QTest::newRow("link to a pipe elsewhere") << "pipe elsewhere" << false;
}

void TestSettings::notARegularFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, rewritten);

    QVERIFY(QDir().mkpath(m_home->filePath("quenlark")));
    QTemporaryDir elsewhere;
    const QString pipeElsewhere = elsewhere.filePath("qk.ini");
    // A kind that matches none of the three names is itself the link's target, such as /dev/zero.
    if (kind == "pipe")
        QCOMPARE(mkfifo(QFile::encodeName(m_path).constData(), 0600), 0);
    else if (kind == "socket")
        QVERIFY(MakeSocket(m_path));
    else if (kind == "pipe elsewhere")
        QVERIFY(mkfifo(QFile::encodeName(pipeElsewhere).constData(), 0600) == 0 && QFile::link(pipeElsewhere, m_path));
    else
        QVERIFY(QFile::link(kind, m_path));

    // Refused at once, before anything is read: no wait for a writer, no endless bytes.
    QCOMPARE(MessageInChild([] {
                 // It does not matter which of the two calls refuses; the message must be the
                 // same, and it must arrive before the child's time is up.
                 TLessonState state;
                 EnsureSettingsFile(state);
                 ReadFromFile(state);
             }),
             QByteArray("File access denied"));
    struct stat info
    {};
    // lstat looks at the name itself and not at what a link leads to. The refused calls must not
    // have put a regular file there.
    QCOMPARE(lstat(QFile::encodeName(m_path).constData(), &info), 0);
    QVERIFY(!S_ISREG(info.st_mode));

    // A pipe or socket directly at the settings path gives way to a good file. A link is kept and
    // the write is refused, since following it would mean writing to a device or pipe.
    QCOMPARE(MessageInChild([] {
                 TLessonState state;
                 WriteSettings(state, false, 7);
             }),
             rewritten ? QByteArray("<none>") : QByteArray("File access denied"));
    // Read back only when it is a file now: a pipe or a device would hang or never end.
    if (rewritten)
        QCOMPARE(ReadSettingsFile(*m_home), QByteArray("false\r\n7\r\n"));
    else
        QVERIFY(QFileInfo(m_path).isSymLink());
    if (kind.startsWith(u'/')) {
        // stat follows the link: at its end there must still be the character device, not a file
        // written in its place.
        QVERIFY(stat(QFile::encodeName(kind).constData(), &info) == 0 && S_ISCHR(info.st_mode));
        QVERIFY(QFileInfo(m_path).isSymLink());
    }
    if (kind == "pipe elsewhere")
        QVERIFY(stat(QFile::encodeName(pipeElsewhere).constData(), &info) == 0 && S_ISFIFO(info.st_mode));
}

void TestSettings::danglingLinkStaysALink_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("chain");

    QTest::newRow("relative target beside the link") << "kept.ini" << false;
    QTest::newRow("absolute target in another folder") << "<elsewhere>/kept.ini" << false;
    // qk.ini leads to middle.ini, which leads to kept.ini, which does not exist. Both links have
    // to be followed to find where the file belongs.
    QTest::newRow("a link to a dangling link") << "kept.ini" << true;
}

void TestSettings::danglingLinkStaysALink()
{
    QFETCH(QString, target);
    QFETCH(bool, chain);

    QTemporaryDir elsewhere;
    // The table cannot know this folder's name, because the folder is made anew for each row.
    target.replace("<elsewhere>", elsewhere.path());
    const QString folder = m_home->filePath("quenlark");
    QVERIFY(QDir().mkpath(folder));
    // A relative target counts from the link's folder, so "kept.ini" is looked for in quenlark. An
    // absolute target is left unchanged.
    const QString targetPath = QDir(folder).absoluteFilePath(target);
    if (chain) {
        QVERIFY(QFile::link(target, folder + "/middle.ini"));
        QVERIFY(QFile::link("middle.ini", m_path));
    } else {
        QVERIFY(QFile::link(target, m_path));
    }

    TLessonState state;
    // The defaults must be created at the end of the link, where the file is then read directly.
    EnsureSettingsFile(state);
    QVERIFY(QFileInfo(m_path).isSymLink());
    QCOMPARE(state.RemainingCount, 200);
    QFile file(targetPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("true\r\n200\r\n"));
    file.close();

    // The second round has an existing target. The read is needed because WriteSettings leaves the
    // count in the state at 200.
    WriteSettings(state, false, 3);
    ReadFromFile(state);
    QVERIFY(QFileInfo(m_path).isSymLink());
    QCOMPARE(state.RemainingCount, 3);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("false\r\n3\r\n"));
}

void TestSettings::leftoverTemporaries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("removed");

    // "<ended>" is the id of a process that has ended, "<self>" this one's. kind: "leftover" a
    // file as a killed write leaves it, "unmarked" the same without the temporary's attribute,
    // "other" with the attribute naming another file, "folder" a folder.
    const QString leftover = QStringLiteral("qk.ini.quenlark-%1.Ab12Cd.tmp");
    QTest::newRow("of an ended process") << leftover.arg("<ended>") << "leftover" << true;
    // No other running process can have this process's id, so the file must come from an earlier
    // one that had the same id.
    QTest::newRow("of an earlier run with this id") << leftover.arg("<self>") << "leftover" << true;
    // Process 1 exists as long as the system runs, so its temporary could still be in use and must
    // stay.
    QTest::newRow("of a running process") << leftover.arg(1) << "leftover" << false;
    // The name alone is not enough: without the attribute the file might be the user's own.
    QTest::newRow("without the attribute") << leftover.arg("<ended>") << "unmarked" << false;
    QTest::newRow("the attribute of another file") << leftover.arg("<ended>") << "other" << false;
    QTest::newRow("a folder") << leftover.arg("<ended>") << "folder" << false;
    QTest::newRow("five characters") << "qk.ini.quenlark-<ended>.Ab12C.tmp"
                                     << "leftover" << false;
    QTest::newRow("a further suffix") << leftover.arg("<ended>") + ".old"
                                      << "leftover" << false;
    // This is named after qk.ini2, so it does not belong to qk.ini although the name begins in the
    // same way.
    QTest::newRow("another file's") << "qk.ini2.quenlark-<ended>.Ab12Cd.tmp"
                                    << "leftover" << false;
    // The shape of an earlier version's temporaries, which is also the shape of a user's backups.
    QTest::newRow("the earlier shape") << "qk.ini.<ended>.Ab12Cd"
                                       << "leftover" << false;
}

void TestSettings::leftoverTemporaries()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, removed);

    name.replace("<ended>", QString::number(EndedProcess()));
    name.replace("<self>", QString::number(getpid()));
    WriteSettingsFile(*m_home, "false\r\n35\r\n");
    const QString path = m_home->filePath("quenlark/" + name);
    if (kind == u"folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == u"unmarked") {
        // Opening creates an empty file with the right name but no attribute.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (!quenlark::test::MakeLeftover(path, QStringLiteral("qk.ini"), kind == u"other" ? "qk.ini2" : "")) {
        // Without user attributes the marked files cannot be set up, so the row would prove
        // nothing.
        QSKIP("this file system keeps no user attributes");
    }

    TLessonState state;
    EnsureSettingsFile(state);
    // EnsureSettingsFile tidies even when the settings file exists and needs no defaults, and the
    // settings themselves must stay as they are.
    QCOMPARE(QFileInfo::exists(path), !removed);
    QCOMPARE(ReadSettingsFile(*m_home), QByteArray("false\r\n35\r\n"));
}

void TestSettings::killedRewriteIsTidiedAtTheNextStart()
{
    // The settings file is a link, so the temporary file lands beside the file it leads to.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("settings.ini");
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("false\r\n35\r\n");
    }
    QVERIFY(QDir().mkpath(m_home->filePath("quenlark")));
    QVERIFY(QFile::link(target, m_path));

    // A rewrite killed halfway: a file size limit whose signal ends the process mid-write.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // The default action of SIGXFSZ also writes a core file; a limit of 0 prevents that.
        const rlimit noCore {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        // The signal is not ignored here, unlike in failedWriteKeepsTheOldFile. Writing the 17
        // bytes therefore ends the child at the limit, with no chance for it to clean up.
        const rlimit limit {4, 4};
        setrlimit(RLIMIT_FSIZE, &limit);
        TLessonState state;
        WriteSettings(state, true, 123456789);
        // Reached only if the write was not stopped. The parent then finds a normal exit and fails
        // at WIFSIGNALED.
        _exit(0);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(WTERMSIG(status), SIGXFSZ);
    // The write was to an unnamed file: nothing of it stays.
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList {"settings.ini"});
    // A run killed between naming its temporary and the rename leaves the named temporary, which
    // lands beside the file the link leads to and is tidied from there.
    const QString leftover =
        elsewhere.filePath(quenlark::test::LeftoverName(QStringLiteral("settings.ini"), EndedProcess()));
    if (!quenlark::test::MakeLeftover(leftover, QStringLiteral("settings.ini")))
        QSKIP("this file system keeps no user attributes");

    TLessonState state;
    // The tidying has to look in the folder of the link's target, not only in the configuration
    // folder where the link stands.
    EnsureSettingsFile(state);
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files), QStringList {"settings.ini"});
    ReadFromFile(state);
    // The killed rewrite would have stored 123456789; the old file is still whole and gives 35.
    QCOMPARE(state.RemainingCount, 35);
}

void TestSettings::offeredSettings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("randomFlag");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("message");

    // What the parameters dialog offers: as far as the file can be read, then the defaults.
    QTest::newRow("good file") << QByteArray("false\r\n35\r\n") << QByteArray("false") << 35 << QByteArray();
    QTest::newRow("damaged count") << QByteArray("false\r\nabc\r\n") << QByteArray("false") << 200
                                   << QByteArray("'abc' is not a valid integer value");
    QTest::newRow("empty file") << QByteArray("") << QByteArray("") << 200
                                << QByteArray("'' is not a valid integer value");
    // A null array means no file is written. The read fails before it changes anything, so both
    // defaults remain.
    QTest::newRow("missing file") << QByteArray() << QByteArray("true") << 200 << QByteArray("File not found");
}

void TestSettings::offeredSettings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, randomFlag);
    QFETCH(int, count);
    QFETCH(QByteArray, message);

    if (!bytes.isNull())
        WriteSettingsFile(*m_home, bytes);
    TLessonState state;
    state.RandomFlag = "old";
    state.RemainingCount = 5;
    // Returns a separate state that already holds the defaults. The read then replaces what it
    // can, and whatever it cannot read stays at its default.
    TLessonState offered = SettingsOnOffer(state);
    QByteArray failure;
    try {
        // The base class is caught because the rows lead to two kinds of error: a refused number
        // and a missing file.
        ReadFromFile(offered);
    } catch (const Error &error) {
        failure = Bytes(error.message());
    }
    QCOMPARE(failure, message);
    QCOMPARE(Bytes(offered.RandomFlag), randomFlag);
    QCOMPARE(offered.RemainingCount, count);
    // The state itself is left alone.
    QCOMPARE(Bytes(state.RandomFlag), QByteArray("old"));
    QCOMPARE(state.RemainingCount, 5);
}

void TestSettings::pathFollowsTheConfigurationFolder_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QString>("expected");

    // "<home>" is a temporary folder given as HOME, "<account>" the home folder of the user's
    // account; a null value is unset. Relative folders are ignored.
    QTest::newRow("absolute XDG_CONFIG_HOME")
        << QByteArray("<home>/xdg") << QByteArray("<home>") << "<home>/xdg/quenlark/qk.ini";
    QTest::newRow("relative XDG_CONFIG_HOME")
        << QByteArray("relative/config") << QByteArray("<home>") << "<home>/.config/quenlark/qk.ini";
    QTest::newRow("no XDG_CONFIG_HOME") << QByteArray() << QByteArray("<home>") << "<home>/.config/quenlark/qk.ini";
    // With no usable XDG_CONFIG_HOME and a relative HOME, the folder comes from the account's
    // entry in the user database.
    QTest::newRow("relative HOME") << QByteArray() << QByteArray("relative/home")
                                   << "<account>/.config/quenlark/qk.ini";
    QTest::newRow("dot as HOME") << QByteArray("relative") << QByteArray(".") << "<account>/.config/quenlark/qk.ini";
    // An empty HOME is set but names no folder, so it is treated like an unset one.
    QTest::newRow("empty HOME") << QByteArray() << QByteArray("") << "<account>/.config/quenlark/qk.ini";
    QTest::newRow("no HOME") << QByteArray() << QByteArray() << "<account>/.config/quenlark/qk.ini";
}

void TestSettings::pathFollowsTheConfigurationFolder()
{
    QFETCH(QByteArray, config);
    QFETCH(QByteArray, home);
    QFETCH(QString, expected);

    QTemporaryDir folder;
    // Kept so that the last line can put it back: the environment belongs to the whole process and
    // outlives this row.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray temporary = QFile::encodeName(folder.path());
    const passwd *account = getpwuid(getuid());
    QVERIFY(account);
    // Takes the value by copy, as replace changes it in place. Null removes the variable and an
    // empty value sets it to nothing, which keeps the rows "no HOME" and "empty HOME" apart.
    const auto set = [&](const char *name, QByteArray value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.replace("<home>", temporary));
    };
    set("XDG_CONFIG_HOME", config);
    set("HOME", home);
    // The same placeholders as in the variables, now filled in to give the full path that
    // SettingsPath must return.
    expected.replace("<home>", folder.path()).replace("<account>", QFile::decodeName(account->pw_dir));
    QCOMPARE(Bytes(SettingsPath()), QFile::encodeName(expected));

    // Files are created only below the temporary folder. The other rows lead to the account's real
    // home, where this test must not write.
    if (expected.startsWith(folder.path())) {
        TLessonState state;
        EnsureSettingsFile(state);
        QVERIFY(QFile::exists(expected));
    }
    qputenv("HOME", oldHome);
}

// Provides main without creating an application object. The moc output is included after it
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(TestSettings)
#include "tst_settings.moc"
