// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/Errors.h"
#include "runtime/TextFile.h"
#include "support/Leftovers.h"
#include "support/OutsideChanges.h"
#include "support/TestText.h"
#include "support/WriteTargets.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

using namespace quenlark;
using quenlark::test::Bytes;
using quenlark::test::Std;

// Checks how text files are read, split into lines, written and watched for changes. Line
// splitting is tested on texts in memory, once with the rule found from the text and once with a
// rule given by the caller. The tests that touch the disk each work in a temporary folder of their
// own, so they share no state. The writer test compares snapshots of the folder from before and
// after a write, and the stamp test compares what the writer and the reader recorded about the
// same file.
Q_DECLARE_METATYPE(quenlark::LineEnds)

class TestTextFile final : public QObject
{
    Q_OBJECT

private slots:
    void readsLines_data();
    void readsLines();
    void splitsByTheGivenRule_data();
    void splitsByTheGivenRule();
    void readingAtTheEndGivesEmptyLines();
    void readErrors();
    void errorMessages_data();
    void errorMessages();
    void stampTellsOutsideChanges_data();
    void stampTellsOutsideChanges();
    void writersOverTheTargets_data();
    void writersOverTheTargets();
    void modesAndOwners_data();
    void modesAndOwners();
    void leftoversBesideTheTarget_data();
    void leftoversBesideTheTarget();
    void appendOnlyFolder();
};

void TestTextFile::readsLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<LineEnds>("ends");

    const auto cr = LineEnds::CarriageReturn;
    // A text without any line end also reports the CR rule, so that is the default when nothing
    // decides.
    QTest::newRow("empty") << QByteArray() << QList<QByteArray> {} << cr;
    QTest::newRow("one line, no end") << QByteArray("abc") << QList<QByteArray> {"abc"} << cr;
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QList<QByteArray> {"a", "b"} << cr;
    QTest::newRow("CR alone") << QByteArray("a\rb") << QList<QByteArray> {"a", "b"} << cr;
    QTest::newRow("empty lines") << QByteArray("\r\n\r\n") << QList<QByteArray> {"", ""} << cr;
    QTest::newRow("LF after CR LF is a character") << QByteArray("a\r\n\nb") << QList<QByteArray> {"a", "\nb"} << cr;
    QTest::newRow("LF before CR is a character") << QByteArray("a\nb\rc") << QList<QByteArray> {"a\nb", "c"} << cr;
    // The first CR ends "a". The second CR and the LF form one end, which closes an empty line.
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QList<QByteArray> {"a", "", "b"} << cr;
    // With no CR in the text, LF becomes the line end. One CR is enough to turn LF into an
    // ordinary character, as the row with "a\nb\rc" shows.
    QTest::newRow("LF alone ends lines") << QByteArray("a\nb\n") << QList<QByteArray> {"a", "b"} << LineEnds::LineFeed;
    QTest::newRow("LF alone, empty line")
        << QByteArray("a\n\nb") << QList<QByteArray> {"a", "", "b"} << LineEnds::LineFeed;
    QTest::newRow("byte 26 ends the text") << QByteArray("a\r\nb\x1a\r\nc") << QList<QByteArray> {"a", "b"} << cr;
    // The literal is cut in two because a hex escape takes in all hex digits that follow: written
    // together, the "a" would become part of the escape.
    QTest::newRow("byte 26 first") << QByteArray("\x1a"
                                                 "a\r\n")
                                   << QList<QByteArray> {} << cr;
    // The only CR stands behind byte 26. If it counted, the CR rule would apply and the text would
    // be the single line "a\nb".
    QTest::newRow("CR after byte 26 does not count")
        << QByteArray("a\nb\x1a\r") << QList<QByteArray> {"a", "b"} << LineEnds::LineFeed;
    // The lengths 5 and 3 are given because the constructor would otherwise stop at the NUL.
    QTest::newRow("NUL bytes are characters")
        << QByteArray("a\0b\r\n", 5) << QList<QByteArray> {QByteArray("a\0b", 3)} << cr;
}

void TestTextFile::readsLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QByteArray>, lines);
    QFETCH(LineEnds, ends);

    const std::string text = Std(bytes);
    LineReader reader(text);
    // The rule is asked for before the first ReadLine, so it must be settled on construction.
    QCOMPARE(reader.lineEnds(), ends);
    QList<QByteArray> read;
    // A line end at the very end of the text does not start another line: "a\r\nb\r\n" gives two
    // lines, not three.
    while (!reader.AtEnd())
        read << Bytes(reader.ReadLine());
    QCOMPARE(read, lines);
}

void TestTextFile::splitsByTheGivenRule_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<LineEnds>("rule");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QByteArray>("ends");

    // ends: what ended each line, one letter a line: r CR, c CR LF, l LF, n the end of the text.
    const auto cr = LineEnds::CarriageReturn;
    const auto lf = LineEnds::LineFeed;
    const auto any = LineEnds::Any;
    const QByteArray mixed("a\r\nb\rc\nd");
    QTest::newRow("CR rule") << mixed << cr << QList<QByteArray> {"a", "b", "c\nd"} << QByteArray("crn");
    // Under the LF rule a CR stays in its line, even right before the LF, so the first line is
    // "a\r" and the second "b\rc".
    QTest::newRow("LF rule") << mixed << lf << QList<QByteArray> {"a\r", "b\rc", "d"} << QByteArray("lln");
    QTest::newRow("any rule") << mixed << any << QList<QByteArray> {"a", "b", "c", "d"} << QByteArray("crln");
    // Only CR followed by LF counts as a pair. In the opposite order each byte ends a line, which
    // leaves an empty line between them.
    QTest::newRow("any rule, LF CR is two ends")
        << QByteArray("a\n\rb\r\n") << any << QList<QByteArray> {"a", "", "b"} << QByteArray("lrc");
    QTest::newRow("any rule, CR CR LF") << QByteArray("a\r\r\n") << any << QList<QByteArray> {"a", ""}
                                        << QByteArray("rc");
    // No byte follows this CR, so the look ahead for an LF must stop at the end of the text and
    // report a plain CR.
    QTest::newRow("CR as the last byte") << QByteArray("a\r") << cr << QList<QByteArray> {"a"} << QByteArray("r");
    // With a rule given by the caller, byte 26 no longer ends the text as it does in the rows of
    // readsLines_data.
    QTest::newRow("byte 26 is a character")
        << QByteArray("a\x1a\nb") << any << QList<QByteArray> {"a\x1a", "b"} << QByteArray("ln");
}

// A text already cut to its lesson or import part is split by the rule the caller names, and
// each line's end is told apart.
void TestTextFile::splitsByTheGivenRule()
{
    QFETCH(QByteArray, text);
    QFETCH(LineEnds, rule);
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QByteArray, ends);

    const std::string bytes = Std(text);
    LineReader reader(bytes, rule);
    QList<QByteArray> read;
    QByteArray readEnds;
    while (!reader.AtEnd()) {
        read << Bytes(reader.ReadLine());
        // lastEnd tells about the line just read, so it is asked after each ReadLine and before
        // the next one.
        switch (reader.lastEnd()) {
        case LineEnd::None: readEnds += 'n'; break;
        case LineEnd::Cr: readEnds += 'r'; break;
        case LineEnd::CrLf: readEnds += 'c'; break;
        case LineEnd::Lf: readEnds += 'l'; break;
        }
    }
    QCOMPARE(read, lines);
    QCOMPARE(readEnds, ends);
}

// Reading past the end is no error and can be repeated. Since an empty line looks the same as the
// end, a caller needs AtEnd to tell them apart.
void TestTextFile::readingAtTheEndGivesEmptyLines()
{
    LineReader reader(std::string_view("x\r\n"));
    QCOMPARE(Bytes(reader.ReadLine()), QByteArray("x"));
    QVERIFY(reader.AtEnd());
    QCOMPARE(Bytes(reader.ReadLine()), QByteArray());
    QCOMPARE(Bytes(reader.ReadLine()), QByteArray());
}

void TestTextFile::readErrors()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    try {
        ReadFileBytes(QFile::encodeName(dir.filePath("missing.qk")).toStdString());
        QFAIL("a missing file was read");
    } catch (const InOutError &error) {
        // The error carries the number 2 along with its text, so callers can test the code without
        // comparing messages.
        QCOMPARE(error.code(), 2);
        QCOMPARE(quenlark::test::Bytes(error.message()), QByteArray("File not found"));
    }

    try {
        ReadFileBytes(QFile::encodeName(dir.path()).toStdString());
        QFAIL("a directory was read");
    } catch (const InOutError &error) {
        // A folder gives the same text as EACCES, EROFS and EISDIR in errorMessages_data.
        QCOMPARE(quenlark::test::Bytes(error.message()), QByteArray("File access denied"));
    }

    // A named pipe is refused before anything is read: reading it would wait for a writer.
    const QByteArray pipe = QFile::encodeName(dir.filePath("pipe.gift"));
    QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
    try {
        ReadFileBytes(pipe.toStdString());
        QFAIL("a named pipe was read");
    } catch (const Error &error) {
        QCOMPARE(quenlark::test::Bytes(error.message()), QByteArray("Not a regular file: a named pipe (FIFO)"));
    }

    // The seven bytes are "abc", byte 26 and "def". All of them must come back, because
    // ReadFileBytes returns the raw contents and byte 26 has a meaning only when lines are split.
    // The literal is cut before "def" since "d" is a hex digit.
    const std::string path = quenlark::test::WriteFile(dir, "plain.qk",
                                                       QByteArray("abc\x1a"
                                                                  "def",
                                                                  7));
    QCOMPARE(Bytes(ReadFileBytes(path)), QByteArray("abc\x1a"
                                                    "def",
                                                    7));
}

void TestTextFile::errorMessages_data()
{
    QTest::addColumn<int>("err");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("ENOENT") << ENOENT << QByteArray("File not found");
    QTest::newRow("ENOTDIR") << ENOTDIR << QByteArray("Invalid filename");
    QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << QByteArray("Invalid filename");
    QTest::newRow("EMFILE") << EMFILE << QByteArray("Too many open files");
    QTest::newRow("EACCES") << EACCES << QByteArray("File access denied");
    QTest::newRow("EROFS") << EROFS << QByteArray("File access denied");
    QTest::newRow("EISDIR") << EISDIR << QByteArray("File access denied");
    QTest::newRow("ENOSPC") << ENOSPC << QByteArray("Disk full");
    // Errors without a text of their own show their number. It is taken from the constant, so the
    // row holds whatever value the platform gives it.
    QTest::newRow("EIO") << EIO << QByteArray("I/O error ") + QByteArray::number(EIO);
    QTest::newRow("EFBIG") << EFBIG << QByteArray("I/O error ") + QByteArray::number(EFBIG);
}

void TestTextFile::errorMessages()
{
    QFETCH(int, err);
    QFETCH(QByteArray, message);
    try {
        ThrowSystemError(err);
    } catch (const InOutError &error) {
        QCOMPARE(quenlark::test::Bytes(error.message()), message);
    }
    // These two codes are looked up directly, without ThrowSystemError, and do not depend on the
    // row.
    QCOMPARE(QByteArray(InOutMessage(100).c_str()), QByteArray("Read beyond end of file"));
    QCOMPARE(QByteArray(InOutMessage(106).c_str()), QByteArray("Invalid numeric input"));
}

namespace {

/// The writers of the table: the settings file's, and WriteFile without and with forced bits.
enum class TextWriter {
    Settings,
    Write,
    WriteWithMode,
};

} // namespace

// The declaration specializes a Qt template, so it must stand outside the unnamed namespace, and
// before the first use of the type in a test column.
Q_DECLARE_METATYPE(TextWriter)

void TestTextFile::writersOverTheTargets_data()
{
    QTest::addColumn<TextWriter>("writer");
    QTest::addColumn<quenlark::test::WriteTarget>("target");
    // Each writer is paired with each target, and the row name joins both, so a failure names the
    // writer and the target.
    for (const auto &[writer, writerName] :
         {std::pair {TextWriter::Settings, "settings writer"}, std::pair {TextWriter::Write, "WriteFile"},
          std::pair {TextWriter::WriteWithMode, "WriteFile with mode 0604"}}) {
        for (const auto &[name, target] : quenlark::test::kWriteTargets)
            QTest::addRow("%s, %s", writerName, name) << writer << target;
    }
}

// The settings writer keeps its own rules: it follows a link to a regular file or to nothing (and
// creates that file), and replaces a pipe or device at its own path so that saving the settings
// repairs it; a folder, a link to anything else and a failed write leave everything as it was.
// The rules of every other writer: only a regular file or nothing is replaced, a link only when
// it names a regular file, never the file that is kept; a failure leaves the folder as it was,
// with no temporary file. Forced permission bits apply whatever the file had.
void TestTextFile::writersOverTheTargets()
{
    using namespace quenlark::test;
    QFETCH(TextWriter, writer);
    QFETCH(WriteTarget, target);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    PREPARE_WRITE_SCENE(dir.path(), target, "lesson\r\n");
    const Snapshot before = TakeSnapshot(dir.path());
    const QByteArray bytes = QByteArray("new contents\r\n").repeated(200);
    const std::string path = Std(QFile::encodeName(dir.filePath(TargetName(target))));
    const auto input = FileIdentity(Std(QFile::encodeName(dir.filePath(QString::fromLatin1(kSceneInput)))));
    QVERIFY(input.has_value());

    Snapshot expected = before;
    bool writes = false;
    bool failed = false;
    if (writer == TextWriter::Settings) {
        failed = WriteFails<InOutError>(target, [&] { ReplaceFileContents(path, Std(bytes)); });
        writes = target != WriteTarget::Folder && target != WriteTarget::FileSizeLimit
                 && target != WriteTarget::ReadOnlyFolder;
        if (writes) {
            const QString written =
                target == WriteTarget::DanglingLink ? QStringLiteral("elsewhere/missing.qk") : WrittenName(target);
            const QByteArray old = before.value(written);
            const mode_t mode =
                old.startsWith("file ") ? old.mid(5, old.indexOf(' ', 5) - 5).toUInt(nullptr, 8) : NewFileMode();
            expected.insert(written, RegularEntry(mode, bytes));
        }
    } else {
        const bool forceMode = writer == TextWriter::WriteWithMode;
        TWriteRules rules;
        rules.Keep = input->first;
        if (forceMode)
            rules.Mode = 0604;
        failed = WriteFails<Error>(target, [&] { WriteFile(path, Std(bytes), rules); });
        writes = WriteFileWrites(target);
        if (writes) {
            const mode_t mode = forceMode                            ? 0604
                                : target == WriteTarget::PrivateFile ? 0600
                                : target == WriteTarget::Nothing     ? NewFileMode()
                                                                     : 0644;
            expected.insert(WrittenName(target), RegularEntry(mode, bytes));
        }
    }
    QCOMPARE(failed, !writes);
    QCOMPARE(TakeSnapshot(dir.path()), expected);
}

namespace {

/// Keeps a umask for its lifetime.
class Umask final
{
public:
    explicit Umask(mode_t mask)
        : m_saved(::umask(mask))
    {}
    ~Umask() { ::umask(m_saved); }
    Umask(const Umask &) = delete;
    Umask &operator=(const Umask &) = delete;

private:
    mode_t m_saved;
};

/// Users that own nothing on the machine, for the superuser's rows.
constexpr uid_t kOtherUser = 4242;
constexpr uid_t kNeighbour = 4343;

/// The writers that take a file's mode and owner from what they find.
constexpr std::pair<TextWriter, const char *> kKeepingWriters[] = {{TextWriter::Settings, "settings writer"},
                                                                   {TextWriter::Write, "WriteFile"}};

void WriteWith(TextWriter writer, const std::string &path, std::string_view bytes)
{
    if (writer == TextWriter::Settings)
        ReplaceFileContents(path, bytes);
    else
        WriteFile(path, bytes,
                  writer == TextWriter::WriteWithMode
                      ? TWriteRules {.ReplaceLink = false, .Mode = 04644, .Keep = {}, .Owner = {}}
                      : TWriteRules {});
}

} // namespace

void TestTextFile::modesAndOwners_data()
{
    QTest::addColumn<TextWriter>("writer");
    QTest::addColumn<int>("umask");
    // The file before the write: its mode, or -1 for none; its owner (0 for this user).
    QTest::addColumn<int>("mode");
    QTest::addColumn<uint>("owner");
    // Who writes: 0 for this process, else the user a child of it writes as.
    QTest::addColumn<uint>("writerUser");
    QTest::addColumn<int>("expectedMode");
    QTest::addColumn<uint>("expectedOwner");

    for (const auto &[writer, name] : kKeepingWriters) {
        QTest::addRow("%s, new file, umask 022", name) << writer << 022 << -1 << 0u << 0u << 0644 << 0u;
        QTest::addRow("%s, new file, umask 077", name) << writer << 077 << -1 << 0u << 0u << 0600 << 0u;
        QTest::addRow("%s, new file, umask 027", name) << writer << 027 << -1 << 0u << 0u << 0640 << 0u;
        QTest::addRow("%s, 0640 replaced under umask 077", name) << writer << 077 << 0640 << 0u << 0u << 0640 << 0u;
        QTest::addRow("%s, own set-id file", name) << writer << 022 << 06755 << 0u << 0u << 0755 << 0u;
        QTest::addRow("%s, another user's file, as the superuser", name)
            << writer << 022 << 04755 << uint(kOtherUser) << 0u << 0755 << uint(kOtherUser);
        QTest::addRow("%s, another user's set-id file, by a neighbour", name)
            << writer << 022 << 06777 << uint(kOtherUser) << uint(kNeighbour) << 0777 << uint(kNeighbour);
    }
    QTest::newRow("WriteFile with forced set-id bits")
        << TextWriter::WriteWithMode << 022 << -1 << 0u << 0u << 0644 << 0u;
    QTest::newRow("WriteFile with forced set-id bits over an own file")
        << TextWriter::WriteWithMode << 022 << 0600 << 0u << 0u << 0644 << 0u;
}

// A new file's mode is 0666 less the umask; a file replaced keeps its bits, and its owner and
// group where the writer may give them: the superuser never takes another user's file for itself,
// a neighbour writing in a shared folder makes the file its own. Set-id bits are never carried,
// whoever writes.
void TestTextFile::modesAndOwners()
{
    QFETCH(TextWriter, writer);
    QFETCH(int, umask);
    QFETCH(int, mode);
    QFETCH(uint, owner);
    QFETCH(uint, writerUser);
    QFETCH(int, expectedMode);
    QFETCH(uint, expectedOwner);
    if ((owner != 0 || writerUser != 0) && ::geteuid() != 0)
        QSKIP("only the superuser gives a file to another user");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("lesson.qk")));
    if (mode >= 0) {
        quenlark::test::WriteFile(dir, QStringLiteral("lesson.qk"), "old\r\n");
        if (owner != 0)
            QCOMPARE(::chown(path.constData(), owner, owner), 0);
        QCOMPARE(::chmod(path.constData(), static_cast<mode_t>(mode)), 0);
    }

    if (writerUser == 0) {
        const Umask mask(static_cast<mode_t>(umask));
        WriteWith(writer, path.toStdString(), "new\r\n");
    } else {
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::umask(static_cast<mode_t>(umask));
            if (::setgroups(0, nullptr) != 0 || ::setgid(writerUser) != 0 || ::setuid(writerUser) != 0)
                ::_exit(3);
            try {
                WriteWith(writer, path.toStdString(), "new\r\n");
            } catch (const Error &) {
                ::_exit(2);
            }
            ::_exit(0);
        }
        int status = -1;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QCOMPARE(status, 0);
    }
    struct stat info
    {};
    QCOMPARE(::stat(path.constData(), &info), 0);
    QCOMPARE(quenlark::test::Bytes(ReadFileBytes(path.toStdString())), QByteArray("new\r\n"));
    QCOMPARE(QString::number(info.st_mode & 07777, 8), QString::number(expectedMode, 8));
    QCOMPARE(uint(info.st_uid), expectedOwner == 0 ? uint(::geteuid()) : expectedOwner);
    QCOMPARE(uint(info.st_gid), expectedOwner == 0 ? uint(::getegid()) : expectedOwner);
}

void TestTextFile::leftoversBesideTheTarget_data()
{
    QTest::addColumn<TextWriter>("writer");
    QTest::addColumn<bool>("relative");
    // A name beside out.qk ("NAME", "<ended>", "<self>" and "<running>" filled in) and what
    // stands there: "leftover" as a killed write leaves it, "user" a file of the user's, "input"
    // the file being read, "other" a leftover whose attribute names another file.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("removed");

    const QString leftover = QStringLiteral("NAME.quenlark-%1.Zq81xW.tmp");
    for (const auto &[writer, writerName] : kKeepingWriters) {
        for (const bool relative : {false, true}) {
            const QByteArray how = QByteArray(writerName) + (relative ? ", a name without a folder" : "");
            QTest::addRow("%s, leftover of an ended process", how.constData())
                << writer << relative << leftover.arg("<ended>") << "leftover" << true;
            QTest::addRow("%s, leftover of an earlier run with this id", how.constData())
                << writer << relative << leftover.arg("<self>") << "leftover" << true;
            QTest::addRow("%s, leftover of a running process", how.constData())
                << writer << relative << leftover.arg("<running>") << "leftover" << false;
            QTest::addRow("%s, the attribute of another file", how.constData())
                << writer << relative << leftover.arg("<ended>") << "other" << false;
            // The settings file is written from nothing that is read.
            if (writer != TextWriter::Settings)
                QTest::addRow("%s, the input named as a leftover", how.constData())
                    << writer << relative << leftover.arg("<ended>") << "input" << false;
            for (const QString &user : quenlark::test::kUserNamesBeside)
                QTest::addRow("%s, %s", how.constData(), qPrintable(user))
                    << writer << relative << user << "user" << false;
        }
    }
}

// A write removes what writes of the same file killed before their rename left, and nothing
// else: not a file of the user's of whatever name, not the input, not a running write's file;
// whether its file is named with a folder or without.
void TestTextFile::leftoversBesideTheTarget()
{
    QFETCH(TextWriter, writer);
    QFETCH(bool, relative);
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, removed);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    quenlark::test::WriteFile(dir, QStringLiteral("out.qk"), "old\r\n");
    // Process 1 runs as long as the machine does.
    name = quenlark::test::UserName(name, QStringLiteral("out.qk"), quenlark::test::EndedProcess())
               .replace(QStringLiteral("<self>"), QString::number(::getpid()))
               .replace(QStringLiteral("<running>"), QStringLiteral("1"));
    const QString beside = dir.filePath(name);
    if (kind == u"user") {
        quenlark::test::WriteFile(dir, name, "the user's own\n");
    } else if (!quenlark::test::MakeLeftover(beside, QStringLiteral("out.qk"), kind == u"other" ? "in.qk" : "")) {
        QSKIP("this file system keeps no user attributes");
    }
    const QByteArray kept = kind == u"user" ? QByteArray("the user's own\n") : QByteArray("half a write");

    const QString current = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    const std::string out = relative ? std::string("out.qk") : Std(QFile::encodeName(dir.filePath("out.qk")));
    try {
        if (writer == TextWriter::Settings) {
            ReplaceFileContents(out, "new\r\n");
        } else {
            TWriteRules rules;
            if (kind == u"input")
                rules.Keep = FileIdentity(Std(QFile::encodeName(beside)))->first;
            WriteFile(out, "new\r\n", rules);
        }
    } catch (...) {
        QDir::setCurrent(current);
        throw;
    }
    QVERIFY(QDir::setCurrent(current));

    QCOMPARE(quenlark::test::Bytes(ReadFileBytes(Std(QFile::encodeName(dir.filePath("out.qk"))))),
             QByteArray("new\r\n"));
    QFile file(beside);
    QCOMPARE(file.exists(), !removed);
    if (!removed) {
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), kept);
    }
    // Nothing else stands in the folder: the write left no temporary of its own.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), removed ? 1 : 2);
}

namespace {

/// Sets or clears the append-only flag of a folder; false where the file system has none.
bool SetAppendOnly(const QString &folder, bool on)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0)
        ::close(fd);
    return done;
}

} // namespace

// In an append-only folder a name can be added but never taken away: a new file is written
// (linked straight to its name), replacing a file is refused before anything is made, and a write
// that fails or is dropped halfway leaves nothing.
void TestTextFile::appendOnlyFolder()
{
    if (::geteuid() != 0)
        QSKIP("only the superuser makes a folder append-only");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    quenlark::test::WriteFile(dir, QStringLiteral("out.qk"), "old\r\n");
    if (!SetAppendOnly(dir.path(), true))
        QSKIP("this file system has no append-only folders");
    const auto at = [&](const char *name) { return Std(QFile::encodeName(dir.filePath(QString::fromLatin1(name)))); };
    bool replaced = true;
    bool newWritten = false;
    bool dropped = false;
    try {
        WriteFile(at("new.qk"), "new\r\n");
        newWritten = true;
        try {
            WriteFile(at("out.qk"), "new\r\n");
        } catch (const InOutError &error) {
            replaced = error.code() != 5;
        }
        {
            TPendingFile halfway(at("other.qk"), TWriteRules {});
            halfway.Write("half");
        }
        dropped = true;
    } catch (...) {
        SetAppendOnly(dir.path(), false);
        throw;
    }
    QVERIFY(SetAppendOnly(dir.path(), false));
    QVERIFY(newWritten);
    QVERIFY(!replaced);
    QVERIFY(dropped);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             (QStringList {QStringLiteral("new.qk"), QStringLiteral("out.qk")}));
    QCOMPARE(quenlark::test::Bytes(ReadFileBytes(at("out.qk"))), QByteArray("old\r\n"));
    QCOMPARE(quenlark::test::Bytes(ReadFileBytes(at("new.qk"))), QByteArray("new\r\n"));
}

void TestTextFile::stampTellsOutsideChanges_data()
{
    quenlark::test::AddOutsideChangeColumns();
    quenlark::test::AddOutsideChangeRows(true);
}

// A file is written, read back, then changed by another program; its stamp, taken from the write
// and from the read alike, tells what happened to it, by its own name and through a link.
void TestTextFile::stampTellsOutsideChanges()
{
    using namespace quenlark::test;
    QFETCH(OutsideChange, change);
    QFETCH(TFileChange, found);
    // Each kind of change runs twice, in a new folder each time, so the first pass leaves nothing
    // behind for the second.
    for (const bool throughLink : {false, true}) {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("lesson.qk"));
        const QString path = throughLink ? dir.filePath(QStringLiteral("link.qk")) : file;
        // A link is written through only to a file that stands.
        WriteFile(dir, QStringLiteral("lesson.qk"), "old");
        if (throughLink)
            QVERIFY(QFile::link(file, path));
        TPendingFile written(Std(QFile::encodeName(path)), "Q\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n");
        written.Commit();
        const TFileContents read = ReadFileContents(Std(QFile::encodeName(path)));
        // The stamps must be equal so that a program can go on from its own save without reading
        // the file again.
        QCOMPARE(read.Stamp, written.Stamp());
        // The text has 19 bytes: 3 for "Q" with its CR LF, 4 for "@a", 3 for "b" and three times 3
        // for the "#" lines.
        QCOMPARE(read.Stamp.Size, qint64(19));

        // The change is made to the file itself, also in the pass with the link, so
        // FileChangeSince must look through the link to find it.
        QVERIFY(ChangeFromOutside(file, change));
        QCOMPARE(FileChangeSince(Std(QFile::encodeName(path)), read.Stamp), found);
    }
}

QTEST_APPLESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
