// SPDX-License-Identifier: GPL-3.0-or-later
// Files that a user or an attacker may name as a lesson: what is refused, what is read, and
// that reading a huge one takes little memory.
#include "content/LessonState.h"
#include "content/QuestionTable.h"
#include "runtime/Errors.h"
#include "runtime/FileSource.h"
#include "support/TestText.h"

#include <QTest>

#include <cerrno>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quenlark;

namespace {

// Gives the loader paths and files of awkward kinds and sizes, and compares the error text or the
// loaded result with a table of expected rows. Load turns one reading into an Outcome, and
// LoadMeasured runs the same Load in a forked child and passes the numbers back through a pipe. A
// second test reads through ChangedAfterFirstPiece, which lets another process alter the file
// between two pieces of one reading. That test calls the table's Read directly, so it also sees
// what the table holds after a failure.
constexpr std::int64_t kMiB = std::int64_t {1} << 20;

/// What reading a file gave: the error's message, or the counts and the first question.
struct Outcome
{
    QByteArray Message;
    // Stays -1 when loading throws, so a refusal differs from a lesson with 0 questions.
    int Questions = -1;
    std::int64_t Problems = -1;
    QByteArray Question;
    /// Growth of the peak resident memory while reading, in KiB; -1 when not measured.
    long PeakGrowthKiB = -1;
};

Outcome Load(const std::string &path)
{
    Outcome outcome;
    TQuestionTable table;
    TLessonState state;
    try {
        const TLessonReport report = LoadLesson(path, table, state);
        // Reached only when LoadLesson returned. After an Error the counts keep -1 and Question
        // stays empty, which is what the refused rows expect.
        outcome.Questions = state.QuestionCount;
        outcome.Problems = report.ProblemCount;
        outcome.Question = test::Bytes(table[0].QuestionText);
    } catch (const Error &error) {
        outcome.Message = test::Bytes(error.message());
    }
    return outcome;
}

long PeakKiB()
{
    struct rusage usage
    {};
    ::getrusage(RUSAGE_SELF, &usage);
    // On Linux this is the highest resident size so far, in KiB. It never falls, so the difference
    // of two calls shows only growth beyond the earlier peak.
    return usage.ru_maxrss;
}

/// Load in a child process, so that the peak memory of the reading is its own.
Outcome LoadMeasured(const std::string &path)
{
    int channel[2];
    if (::pipe(channel) != 0)
        qFatal("pipe");
    const pid_t child = ::fork();
    // The child must leave through _exit. Returning would run the rest of the test a second time,
    // and unwinding would let its copy of the QTemporaryDir delete files that the parent still
    // uses.
    if (child == 0) {
        ::close(channel[0]);
        // Taken after the fork and right before loading, so that pages inherited from the parent
        // belong to the baseline and not to the growth.
        const long before = PeakKiB();
        Outcome outcome = Load(path);
        const long growth = PeakKiB() - before;
        // The order here is the format that the parent decodes by index: four 8-byte values, 32
        // bytes, and then the question's bytes. The error message is not sent, so a refusal in the
        // child arrives as -1 questions with an empty message.
        const std::int64_t fields[] = {outcome.Questions, outcome.Problems, growth, outcome.Question.size()};
        (void)!::write(channel[1], fields, sizeof fields);
        (void)!::write(channel[1], outcome.Question.constData(), static_cast<std::size_t>(outcome.Question.size()));
        ::_exit(0);
    }
    ::close(channel[1]);
    Outcome outcome;
    std::int64_t fields[4] = {};
    QByteArray received;
    char buffer[4096];
    // Ends when read returns 0, which needs every write end closed. That is why the parent closes
    // its own copy first; otherwise this loop would wait forever. Reading before waitpid also
    // keeps the child from blocking on a full pipe.
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        received.append(buffer, got);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that was killed or sent less than the 32 bytes yields the default Outcome. Its -1
    // values then fail the comparisons of the measured rows.
    if (!WIFEXITED(status) || received.size() < static_cast<qsizetype>(sizeof fields))
        return outcome;
    std::memcpy(fields, received.constData(), sizeof fields);
    outcome.Questions = static_cast<int>(fields[0]);
    outcome.Problems = fields[1];
    outcome.PeakGrowthKiB = static_cast<long>(fields[2]);
    // Everything after the 32 bytes is the question, NUL bytes included.
    outcome.Question = received.mid(sizeof fields);
    return outcome;
}

/// A file of size bytes that holds head at its start and tail at its end, zero bytes between
/// them that take no disk space.
std::string SparseFile(const QTemporaryDir &dir, const char *name, std::int64_t size, const QByteArray &head,
                       const QByteArray &tail)
{
    const std::string path = QFile::encodeName(dir.filePath(name)).toStdString();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // The length is set first, and the parts never written read back as zero bytes. With 100 MiB
    // and a tail of 18 bytes the tail goes to offset 104857582. An empty head or tail writes 0
    // bytes, which equals its size and so passes.
    const bool made =
        fd >= 0 && ::ftruncate(fd, size) == 0
        && ::pwrite(fd, head.constData(), static_cast<std::size_t>(head.size()), 0) == head.size()
        && ::pwrite(fd, tail.constData(), static_cast<std::size_t>(tail.size()), size - tail.size()) == tail.size();
    if (!made)
        qFatal("cannot make %s", name);
    ::close(fd);
    return path;
}

/// A source that lets a second process change the file after the first piece was read.
class ChangedAfterFirstPiece final : public TByteSource
{
public:
    ChangedAfterFirstPiece(const std::string &path, std::function<void()> change)
        : m_file(path)
        , m_change(std::move(change))
    {}

    // The piece is fetched before the change runs, so the caller gets old content first and meets
    // the change only in later calls. Waiting for the child makes sure the change is complete by
    // then.
    std::string_view Next() override
    {
        const std::string_view piece = m_file.Next();
        if (!m_changed) {
            // Set before the fork and not cleared by Rewind, so the change happens once even if
            // the reader goes through the source again.
            m_changed = true;
            const pid_t child = ::fork();
            if (child == 0) {
                m_change();
                ::_exit(0);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
        }
        return piece;
    }
    void Rewind() override { m_file.Rewind(); }
    void Finish() override { m_file.Finish(); }

private:
    TFileSource m_file;
    // Run in the child only. What it captures by reference must outlive this source.
    std::function<void()> m_change;
    bool m_changed = false;
};

// One full group of six lines in 19 bytes. Repeated 20000 times it makes a file of 380000 bytes.
const QByteArray kQuestion = "Q\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n";

} // namespace

class TestLessonFiles final : public QObject
{
    Q_OBJECT

private slots:
    void refusedOrRead_data();
    void refusedOrRead();
    void changedWhileRead_data();
    void changedWhileRead();
    void systemFiles_data();
    void systemFiles();
};

void TestLessonFiles::refusedOrRead_data()
{
    QTest::addColumn<QString>("kind");
    // Empty when the load is expected to succeed.
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QByteArray>("question");
    QTest::addColumn<bool>("measured");

    const QByteArray none;
    // Nobody writes to this pipe, so a plain blocking open for reading would hang here instead of
    // failing.
    QTest::newRow("named pipe") << "fifo" << QByteArray("Not a regular file: a named pipe (FIFO)") << -1 << none
                                << false;
    QTest::newRow("link to a named pipe")
        << "fifo link" << QByteArray("Not a regular file: a named pipe (FIFO)") << -1 << none << false;
    QTest::newRow("/dev/zero") << "/dev/zero" << QByteArray("Not a regular file: a character device") << -1 << none
                               << false;
    QTest::newRow("socket") << "socket" << QByteArray("Not a regular file: a socket") << -1 << none << false;
    // A directory is refused with the access message, not with the "Not a regular file" text of
    // the rows above.
    QTest::newRow("directory") << "directory" << QByteArray("File access denied") << -1 << none << false;
    QTest::newRow("missing") << "missing" << QByteArray("File not found") << -1 << none << false;
    // One line of 100 MB: the question keeps its first 200 bytes.
    QTest::newRow("100 MB line") << "long line" << none << 1 << "Q" + QByteArray(199, '\0') << true;
    // 3 GB of zero bytes: one line without a line end.
    QTest::newRow("sparse 3 GB") << "sparse" << none << 1 << QByteArray(200, '\0') << true;
}

void TestLessonFiles::refusedOrRead()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, message);
    QFETCH(int, questions);
    QFETCH(QByteArray, question);
    QFETCH(bool, measured);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto inDir = [&dir](const char *name) { return QFile::encodeName(dir.filePath(name)).toStdString(); };
    // For the link row path names the link, while the pipe behind it is lesson.qk.
    std::string path = inDir(kind == "fifo link" ? "link.qk" : "lesson.qk");
    if (kind == "fifo" || kind == "fifo link") {
        QCOMPARE(::mkfifo(inDir("lesson.qk").c_str(), 0600), 0);
        if (kind == "fifo link")
            QCOMPARE(::symlink(inDir("lesson.qk").c_str(), path.c_str()), 0);
    } else if (kind == "/dev/zero") {
        path = "/dev/zero";
    } else if (kind == "socket") {
        // Binding creates the socket's file in the directory, and the file stays there after the
        // descriptor is closed.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // sun_path is a small fixed array. The strict comparison leaves room for the terminating
        // NUL that is copied with the path.
        QVERIFY(path.size() < sizeof address.sun_path);
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
        ::close(fd);
    } else if (kind == "directory") {
        path = QFile::encodeName(dir.path()).toStdString();
    } else if (kind == "long line") {
        // The first line is Q and zero bytes up to the CR LF that opens the tail; the tail then
        // supplies the five answers.
        path = SparseFile(dir, "lesson.qk", 100 * kMiB, "Q", "\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n");
    } else if (kind == "sparse") {
        // 3221225472 bytes, more than a signed 32-bit size can hold.
        path = SparseFile(dir, "lesson.qk", 3072 * kMiB, "", "");
    }

    const Outcome outcome = measured ? LoadMeasured(path) : Load(path);
    QCOMPARE(outcome.Message, message);
    QCOMPARE(outcome.Questions, questions);
    QCOMPARE(outcome.Question, question);
    // The lower bound rejects the -1 of a child that gave no result; the upper one is 16 MiB.
    if (measured) {
        // A generous bound: the file is 100 MB or 3 GB, the reading keeps 200 bytes of it.
        QVERIFY2(outcome.PeakGrowthKiB >= 0 && outcome.PeakGrowthKiB < 16 * 1024,
                 qPrintable(QString::number(outcome.PeakGrowthKiB) + " KiB"));
    }
}

void TestLessonFiles::changedWhileRead_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<int>("questions");

    // In the rows with a message the -1 is not compared: the test then expects a loaded count of
    // 0.
    QTest::newRow("truncated") << "truncate" << QByteArray(kFileChangedMessage.data()) << -1;
    QTest::newRow("grown") << "append" << QByteArray(kFileChangedMessage.data()) << -1;
    QTest::newRow("written over in place") << "overwrite" << QByteArray(kFileChangedMessage.data()) << -1;
    // The open file is still the old one: it is read whole.
    QTest::newRow("replaced by another file") << "rename" << QByteArray() << 20000;
}

void TestLessonFiles::changedWhileRead()
{
    QFETCH(QString, change);
    QFETCH(QByteArray, message);
    QFETCH(int, questions);

    QTemporaryDir dir;
    // Larger than one piece of the reader.
    const std::string path = test::WriteFile(dir, "lesson.qk", kQuestion.repeated(20000));
    const std::string other = test::WriteFile(dir, "other.qk", kQuestion);
    // An old modification time, so that any write shows in it.
    const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);

    ChangedAfterFirstPiece source(path, [&] {
        if (change == "truncate") {
            (void)!::truncate(path.c_str(), 1000);
        } else if (change == "rename") {
            (void)!::rename(other.c_str(), path.c_str());
        } else {
            // Appending makes the file 3 bytes longer. Overwriting puts the same three bytes back
            // at the start, so size and content stay equal and the modification time has to give
            // the change away.
            const int fd = ::open(path.c_str(), O_WRONLY | (change == "append" ? O_APPEND : 0));
            (void)!::write(fd, "Q\r\n", 3);
            ::close(fd);
        }
    });
    TQuestionTable table;
    // Fills the table with one question first, so that a count of 0 after a failed reading shows
    // that the table was emptied.
    table.Read(std::string_view("Earlier\r\n@a\r\n"));
    TLessonReport report;
    QByteArray thrown;
    try {
        table.Read(source, &report);
    } catch (const Error &error) {
        thrown = test::Bytes(error.message());
    }
    QCOMPARE(thrown, message);
    // A reading that breaks off midway leaves no questions, neither the earlier one nor part of
    // the new file.
    QCOMPARE(table.LoadedCount(), thrown.isEmpty() ? questions : 0);
}

void TestLessonFiles::systemFiles_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("bounded"); // read as TFileLength::AtMostItsSize
    QTest::addColumn<QByteArray>("message");

    const QByteArray more = "The file holds more bytes than its size says";
    // /proc's files show size 0: one the user opens is read whole, but nothing the trainer reads
    // unasked is read past its size, for some never end.
    QTest::newRow("size 0, opened") << QByteArray("/proc/self/stat") << false << QByteArray();
    QTest::newRow("size 0, bounded") << QByteArray("/proc/self/stat") << true << more;
    QTest::newRow("never ends, bounded") << QByteArray("/proc/self/pagemap") << true << more;
    // /sys's files show 4096 and hold fewer: not a file that changed while it was read.
    for (const bool bounded : {false, true}) {
        QTest::addRow("holds less than its size%s", bounded ? ", bounded" : "")
            << QByteArray("/sys/devices/system/cpu/online") << bounded
            << QByteArray("The file holds fewer bytes than its size says");
    }
}

void TestLessonFiles::systemFiles()
{
    QFETCH(QByteArray, path);
    QFETCH(bool, bounded);
    QFETCH(QByteArray, message);

    QByteArray thrown;
    std::int64_t read = 0;
    try {
        TFileSource source(path.toStdString(), bounded ? TFileLength::AtMostItsSize : TFileLength::AnyWhenUnsized);
        for (std::string_view piece; !(piece = source.Next()).empty();)
            read += static_cast<std::int64_t>(piece.size());
        source.Finish();
    } catch (const Error &error) {
        thrown = test::Bytes(error.message());
    }
    QCOMPARE(thrown, message);
    if (message.isEmpty())
        QVERIFY(read > 0);
}

QTEST_APPLESS_MAIN(TestLessonFiles)
#include "tst_lessonfiles.moc"
