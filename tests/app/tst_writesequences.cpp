// SPDX-License-Identifier: GPL-3.0-or-later
// Random sequences of writes by every writer of the program over the scenes of the write-target
// table, each write followed by the rules every write keeps: a failure changes nothing, only a
// regular file or nothing is replaced (the settings writer may also replace a pipe or device at
// its own name, and a backup a link at its name), no link is followed to anything but a regular
// file, no temporary file is left, modes are kept, and the input survives every writer but the
// settings writer and the editor's save. Whether a write succeeds is foretold from what stands at
// its path, so a writer that refused everything would fail too. Beside the targets stand files of
// the user's whose names look like temporaries; no write touches them. A second test puts such
// names, and a true leftover of a killed write, beside the file of every writer.
#include "editor/LessonDocument.h"
#include "runtime/Errors.h"
#include "runtime/TextFile.h"
#include "settings/Settings.h"
#include "support/FlowRun.h"
#include "support/Leftovers.h"
#include "support/Process.h"
#include "support/WriteTargets.h"

#include <QSet>
#include <QTest>

#include <cstdint>
#include <functional>
#include <random>

#include <sys/stat.h>

using namespace quenlark;
using namespace quenlark::test;

namespace {

enum class Writer {
    Settings,   ///< ReplaceFileContents, the settings file's rules
    Plain,      ///< WriteFile, keeping the input
    EditorSave, ///< SaveLessonFile: the old file to NAME~ first
    Mistakes,   ///< the open lesson's mistakes
    Convert,    ///< quenlark --convert INPUT PATH --to qk
    Report,     ///< the report of an import, beside the open lesson
};

constexpr const char *kWriterNames[] = {"settings", "write", "editor save", "mistakes", "convert", "report"};

/// What --convert writes of a lesson, converted in a folder of its own.
QByteArray Converted(const QByteArray &lesson)
{
    QTemporaryDir dir;
    WriteFile(dir, QStringLiteral("in.qk"), lesson);
    const ProcessOutcome outcome =
        RunWithoutDisplay(QStringLiteral(QUENLARK_EXECUTABLE), {"--convert", "in.qk", "out.qk"}, dir.path());
    QFile file(dir.filePath(QStringLiteral("out.qk")));
    if (outcome.status > 1 || !file.open(QIODevice::ReadOnly))
        return "no conversion: " + outcome.err;
    return file.readAll();
}

/// The kind of what a snapshot entry describes: "file", "link", "folder", "fifo", "device" or
/// "none".
QByteArray Kind(const Snapshot &snapshot, const QString &name)
{
    if (!snapshot.contains(name))
        return "none";
    const QByteArray entry = snapshot.value(name);
    return entry.left(entry.indexOf(' '));
}

/// The permission bits of a regular file's entry.
mode_t ModeOf(const QByteArray &entry)
{
    return entry.mid(5, entry.indexOf(' ', 5) - 5).toUInt(nullptr, 8);
}

QByteArray BytesOf(const QByteArray &entry)
{
    return entry.mid(entry.indexOf(' ', 5) + 1);
}

/// The name a chain of links from name ends at, relative to the scene; name itself when it is no link.
QString Resolved(const Snapshot &snapshot, QString name)
{
    for (int links = 0; links < 8 && Kind(snapshot, name) == "link"; ++links) {
        const QString target = QString::fromUtf8(snapshot.value(name).mid(5));
        const QString folder = QFileInfo(name).path();
        name = QDir::cleanPath(folder == u"." ? target : folder + u'/' + target);
    }
    return name;
}

/// Whether the write is to succeed: only from what stands at its path, the limit and the input.
bool ShouldSucceed(Writer writer, const Snapshot &before, const QString &path, bool limited, qsizetype size)
{
    if (limited && size > static_cast<qsizetype>(kSceneSizeLimit))
        return false;
    if (path.startsWith(u"locked/"))
        return false;
    const QByteArray at = Kind(before, path);
    const QString resolved = Resolved(before, path);
    const QByteArray end = Kind(before, resolved);
    const bool keepsInput =
        writer == Writer::Plain || writer == Writer::Mistakes || writer == Writer::Convert || writer == Writer::Report;
    if (keepsInput && resolved == QString::fromLatin1(kSceneInput))
        return false;
    bool target = false;
    if (at == "link")
        target = end == "file" || (end == "none" && writer == Writer::Settings);
    else if (at == "fifo" || at == "device")
        target = writer == Writer::Settings;
    else
        target = at == "file" || at == "none";
    if (!target || writer != Writer::EditorSave || end != "file")
        return target;
    // The backup: the old file's bytes at NAME~, a link there replaced, anything else refused.
    const QByteArray backup = Kind(before, path + u'~');
    if (limited && BytesOf(before.value(resolved)).size() > static_cast<qsizetype>(kSceneSizeLimit))
        return false;
    return backup == "none" || backup == "file" || backup == "link";
}

} // namespace

class TestWriteSequences final : public QObject
{
    Q_OBJECT

private slots:
    void randomWritesKeepTheRules();
    void userFilesBesideEveryWriterSurvive_data();
    void userFilesBesideEveryWriterSurvive();
};

void TestWriteSequences::randomWritesKeepTheRules()
{
    const QByteArray given = qgetenv("QUENLARK_SEED");
    const std::uint64_t seed = given.isEmpty() ? std::random_device {}() : given.toULongLong();
    std::mt19937_64 random(seed);
    const auto below = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };

    QByteArray lesson;
    for (int i = 0; i < 40; ++i)
        lesson += "Question " + QByteArray::number(i) + "\r\n@right\r\nwrong one\r\nwrong two\r\n#\r\n#\r\n";

    const QByteArray converted = Converted(lesson);
    QVERIFY2(!converted.startsWith("no conversion"), converted.constData());

    for (int sequence = 0; sequence < 100; ++sequence) {
        auto kind = static_cast<WriteTarget>(below(static_cast<int>(WriteTarget::FileSizeLimit) + 1));
        if (SceneUnavailable(kind) != nullptr)
            kind = WriteTarget::RegularFile;
        FlowRun trainer("false\r\n200\r\n", QByteArray());
        const QString folder = trainer.Folder().filePath(QStringLiteral("scene"));
        QVERIFY(QDir().mkdir(folder));
        PrepareScene(folder, kind, lesson);
        if (QTest::currentTestFailed())
            return;
        // Beside the table's scene, links to a pipe and to a folder.
        const QDir scene(folder);
        QCOMPARE(::mkfifo(QFile::encodeName(scene.filePath(QStringLiteral("elsewhere/pipe"))).constData(), 0644), 0);
        QVERIFY(QFile::link(QStringLiteral("elsewhere/pipe"), scene.filePath(QStringLiteral("pipe-link.qk"))));
        QVERIFY(QFile::link(QStringLiteral("elsewhere"), scene.filePath(QStringLiteral("folder-link.qk"))));
        // Files of the user's beside the target, the input and the backup, named as temporaries
        // might be.
        const pid_t ended = EndedProcess();
        for (const QString &file :
             {QStringLiteral("out.qk"), QString::fromLatin1(kSceneInput), QStringLiteral("out.qk~")}) {
            for (const QString &pattern : kUserNamesBeside) {
                const QString name = UserName(pattern, file, ended);
                if (!QFileInfo::exists(scene.filePath(name)) && !QFileInfo(scene.filePath(name)).isSymLink())
                    WriteBytes(scene.filePath(name), "the user's " + name.toUtf8() + "\n", 0644);
            }
        }
        const QString input = scene.filePath(QString::fromLatin1(kSceneInput));
        trainer.UseLessonFile(Std(QFile::encodeName(input)));
        // Every question missed once: the mistakes are the whole lesson.
        trainer.Activate();
        trainer.Play("os" + QByteArray("wr").repeated(40));

        QByteArray log = "seed " + QByteArray::number(static_cast<qulonglong>(seed)) + ", sequence "
                         + QByteArray::number(sequence) + ", scene " + kWriteTargets[static_cast<int>(kind)].first
                         + ":";
        const QString target = TargetName(kind);
        // The scene's target most often; the backup's name, the input, the linked file, a folder,
        // a new name and the links to a pipe and to a folder now and then.
        QStringList paths {target, target, target};
        for (const char *other :
             {"out.qk~", kSceneInput, "elsewhere/real.qk", "elsewhere", "new.qk", "pipe-link.qk", "folder-link.qk"})
            paths << QString::fromLatin1(other);
        for (int step = 0; step < 6; ++step) {
            const auto writer = static_cast<Writer>(below(6));
            const QString path = paths[below(paths.size())];
            const bool limited = below(5) == 0;
            const QByteArray bytes =
                below(2) == 0 ? QByteArray("small\r\n") : QByteArray("new contents\r\n").repeated(200);
            log += QByteArray(" / ") + kWriterNames[static_cast<int>(writer)] + " to " + path.toUtf8() + " of "
                   + QByteArray::number(bytes.size()) + (limited ? " bytes, limited" : " bytes");
            const std::string file = Std(QFile::encodeName(QDir(folder).filePath(path)));
            const Snapshot before = TakeSnapshot(folder);
            // The input as it is now: a write before may have replaced it.
            const auto inputIdentity = FileIdentity(Std(QFile::encodeName(input)));
            QVERIFY(inputIdentity.has_value());
            const QByteArray inputBytes = BytesOf(before.value(QString::fromLatin1(kSceneInput)));

            // What the write puts in its file: the mistakes are the lesson as it was opened,
            // whatever its file holds now.
            QByteArray written = bytes;
            if (writer == Writer::Mistakes)
                written = lesson;
            if (writer == Writer::Convert)
                written = inputBytes == lesson ? converted : Converted(inputBytes);
            bool succeeded = true;
            {
                SizeLimit limit(limited);
                try {
                    switch (writer) {
                    case Writer::Settings: ReplaceFileContents(file, Std(bytes)); break;
                    case Writer::Plain:
                        WriteFile(file, Std(bytes),
                                  {.ReplaceLink = false, .Mode = {}, .Keep = inputIdentity->first, .Owner = {}});
                        break;
                    case Writer::EditorSave: SaveLessonFile(file, Std(bytes)); break;
                    case Writer::Mistakes: trainer.flow.SaveMistakes(file); break;
                    case Writer::Report: trainer.flow.SaveReport(file, Std(bytes)); break;
                    case Writer::Convert: {
                        const ProcessOutcome outcome = RunWithoutDisplay(
                            QStringLiteral(QUENLARK_EXECUTABLE),
                            {"--convert", QString::fromLatin1(kSceneInput), path, "--to", "qk"}, folder);
                        // 1: written, with questions left out.
                        QVERIFY2(outcome.status >= 0 && outcome.status <= 2, log + "\n" + outcome.err);
                        succeeded = outcome.status != 2;
                        if (!succeeded)
                            log += ": " + outcome.err.trimmed();
                        break;
                    }
                    }
                } catch (const Error &) {
                    succeeded = false;
                }
            }
            const Snapshot after = TakeSnapshot(folder);
            QVERIFY2(succeeded == ShouldSucceed(writer, before, path, limited, written.size()),
                     log + (succeeded ? ": written" : ": refused"));
            if (!succeeded) {
                QVERIFY2(after == before, log + ": a failed write changed the folder");
                continue;
            }

            // What the write may change: the file its path leads to, and for a save the backup.
            const QString resolved = Resolved(before, path);
            QStringList changed {resolved};
            if (writer == Writer::EditorSave && Kind(before, resolved) == "file")
                changed << path + u'~';
            QSet<QString> names(before.keyBegin(), before.keyEnd());
            for (auto it = after.keyBegin(); it != after.keyEnd(); ++it)
                names.insert(*it);
            for (const QString &name : names) {
                // Nothing else changes, and no temporary file is left beside any of them.
                if (!changed.contains(name))
                    QVERIFY2(before.value(name) == after.value(name), log + ": " + name.toUtf8() + " changed");
            }
            // A link on the way stays a link.
            if (resolved != path)
                QVERIFY2(after.value(path) == before.value(path), log + ": the link was replaced");
            if (writer != Writer::Settings && writer != Writer::EditorSave)
                QVERIFY2(after.value(kSceneInput) == before.value(kSceneInput), log + ": the input was replaced");

            // The file is the written bytes, with the mode its writer gives.
            const QByteArray old = before.value(resolved);
            mode_t mode = Kind(before, resolved) == "file" ? ModeOf(old) : NewFileMode();
            if (writer == Writer::Mistakes)
                mode = kSceneInputMode;
            QVERIFY2(after.value(resolved) == RegularEntry(mode, written), log + ": " + after.value(resolved).left(40));
            if (changed.size() == 2)
                QVERIFY2(after.value(changed[1]) == RegularEntry(ModeOf(old), BytesOf(old)), log + ": the backup");
        }
    }
}

namespace {

/// The writers of the table of names beside their files.
enum class BesideWriter {
    Convert,         ///< --convert lesson.qk out.qk
    ConvertLeftover, ///< --convert of an input named and marked as a leftover of OUT
    ConvertBackup,   ///< --convert of an input named as a dated backup of OUT
    EditorSave,      ///< the editor's save of out.qk, which backs it up to out.qk~
    StartUp,         ///< the trainer's start with no settings file
    Settings,        ///< the settings written
    Mistakes,        ///< the mistakes saved as out.qk
    Report,          ///< the report of an import saved as out.qk
};

} // namespace

Q_DECLARE_METATYPE(BesideWriter)

void TestWriteSequences::userFilesBesideEveryWriterSurvive_data()
{
    QTest::addColumn<BesideWriter>("writer");
    QTest::addColumn<QString>("pattern");
    for (const auto &[writer, name] :
         {std::pair {BesideWriter::Convert, "convert"},
          std::pair {BesideWriter::ConvertLeftover, "convert of a marked input"},
          std::pair {BesideWriter::ConvertBackup, "convert of a backup"},
          std::pair {BesideWriter::EditorSave, "editor save"}, std::pair {BesideWriter::StartUp, "start-up"},
          std::pair {BesideWriter::Settings, "settings"}, std::pair {BesideWriter::Mistakes, "mistakes"},
          std::pair {BesideWriter::Report, "import report"}}) {
        for (const QString &pattern : kUserNamesBeside)
            QTest::addRow("%s, %s", name, qPrintable(pattern)) << writer << pattern;
    }
}

// Beside the file each writer writes (OUT, the lesson and its backup, qk.ini) stand a file of the
// user's named as the row says and a leftover of a write of that file killed before its rename.
// The write replaces its file and removes the leftover; the user's file stays as it was, and so
// does the input of --convert, even when it is named and marked as a leftover of OUT.
void TestWriteSequences::userFilesBesideEveryWriterSurvive()
{
    QFETCH(BesideWriter, writer);
    QFETCH(QString, pattern);
    FlowRun trainer(writer == BesideWriter::StartUp ? QByteArray() : QByteArray("false\r\n200\r\n"), QByteArray());
    const QDir scene(trainer.Folder().path());
    const bool settings = writer == BesideWriter::StartUp || writer == BesideWriter::Settings;
    const QString folder = settings ? scene.filePath(QStringLiteral("quenlark")) : scene.path();
    QVERIFY(QDir().mkpath(folder));
    const QString target = settings ? QStringLiteral("qk.ini") : QStringLiteral("out.qk");
    const QByteArray lesson = "Question\r\n@right\r\nwrong\r\n#\r\n#\r\n#\r\n";
    WriteBytes(scene.filePath(QString::fromLatin1(kSceneInput)), lesson, 0644);
    if (writer != BesideWriter::StartUp)
        WriteBytes(QDir(folder).filePath(target), settings ? "true\r\n7\r\n" : kOldBytes, 0644);

    // The files beside the target (and beside the editor's backup): the user's, then a leftover.
    const pid_t ended = EndedProcess();
    QStringList besides {target};
    if (writer == BesideWriter::EditorSave)
        besides << target + u'~';
    QStringList leftovers;
    for (const QString &file : besides) {
        const QString name = UserName(pattern, file, ended);
        if (!QFileInfo::exists(QDir(folder).filePath(name)))
            WriteBytes(QDir(folder).filePath(name), "the user's own\n", 0600);
        leftovers << QDir(folder).filePath(LeftoverName(file, ended));
        if (!MakeLeftover(leftovers.constLast(), file))
            QSKIP("this file system keeps no user attributes");
    }
    // The input of --convert named as the row's file, or as a leftover of OUT with its mark.
    QString input = QString::fromLatin1(kSceneInput);
    if (writer == BesideWriter::ConvertLeftover) {
        input = LeftoverName(target, EndedProcess());
        QVERIFY(MakeLeftover(scene.filePath(input), target));
        WriteBytes(scene.filePath(input), lesson, 0644);
    } else if (writer == BesideWriter::ConvertBackup) {
        input = UserName(pattern, target, ended);
        WriteBytes(scene.filePath(input), lesson, 0600);
    }
    const Snapshot before = TakeSnapshot(scene.path());

    const std::string path = Std(QFile::encodeName(QDir(folder).filePath(target)));
    switch (writer) {
    case BesideWriter::Convert:
    case BesideWriter::ConvertLeftover:
    case BesideWriter::ConvertBackup: {
        const ProcessOutcome outcome =
            RunWithoutDisplay(QStringLiteral(QUENLARK_EXECUTABLE),
                              {"--convert", "./" + input, "./" + target, "--to", "qk"}, scene.path());
        QVERIFY2(outcome.status == 0, outcome.err.constData());
        break;
    }
    case BesideWriter::EditorSave: SaveLessonFile(path, Std(lesson)); break;
    case BesideWriter::StartUp: trainer.Activate(); break;
    case BesideWriter::Settings: {
        TLessonState state;
        WriteSettings(state, false, 12);
        break;
    }
    case BesideWriter::Mistakes:
    case BesideWriter::Report:
        trainer.UseLessonFile(Std(QFile::encodeName(scene.filePath(QString::fromLatin1(kSceneInput)))));
        trainer.Activate();
        trainer.Play("oswr");
        if (writer == BesideWriter::Mistakes)
            trainer.flow.SaveMistakes(path);
        else
            trainer.flow.SaveReport(path, Std(lesson));
        break;
    }

    // Only the target, its backup and the leftovers changed: the leftovers are gone, the target is
    // written. The history the trainer keeps is no file beside them.
    Snapshot after = TakeSnapshot(scene.path());
    const auto asBefore = [&](const QString &name) {
        if (before.contains(name))
            after.insert(name, before.value(name));
        else
            after.remove(name);
    };
    for (const QString &leftover : leftovers) {
        const QString name = scene.relativeFilePath(leftover);
        QVERIFY2(!after.contains(name), qPrintable(name + QStringLiteral(" is left")));
        asBefore(name);
    }
    for (const QString &file : besides) {
        const QString name = scene.relativeFilePath(QDir(folder).filePath(file));
        QVERIFY2(after.value(name) != before.value(name), qPrintable(name + QStringLiteral(" is unwritten")));
        asBefore(name);
    }
    for (const QString &name : after.keys()) {
        if (name == u"data" || name.startsWith(u"data/"))
            asBefore(name);
    }
    QCOMPARE(after, before);
}

QTEST_APPLESS_MAIN(TestWriteSequences)
#include "tst_writesequences.moc"
