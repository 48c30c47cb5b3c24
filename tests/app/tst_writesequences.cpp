// SPDX-License-Identifier: GPL-3.0-or-later
// Random sequences of writes by every writer of the program over the scenes of the write-target
// table, each write followed by the rules every write keeps: a failure changes nothing, only a
// regular file or nothing is replaced (the settings writer may also replace a pipe or device at
// its own name, and a backup a link at its name), no link is followed to anything but a regular
// file, no temporary file is left, modes are kept, and the input survives every writer but the
// settings writer and the editor's save. Whether a write succeeds is foretold from what stands at
// its path, so a writer that refused everything would fail too.
#include "editor/LessonDocument.h"
#include "runtime/Errors.h"
#include "runtime/TextFile.h"
#include "support/FlowRun.h"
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
};

constexpr const char *kWriterNames[] = {"settings", "write", "editor save", "mistakes", "convert"};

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
    const bool keepsInput = writer == Writer::Plain || writer == Writer::Mistakes || writer == Writer::Convert;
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
            const auto writer = static_cast<Writer>(below(5));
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
                        WriteFile(file, Std(bytes), {.ReplaceLink = false, .Mode = {}, .Keep = inputIdentity->first});
                        break;
                    case Writer::EditorSave: SaveLessonFile(file, Std(bytes)); break;
                    case Writer::Mistakes: trainer.flow.SaveMistakes(file); break;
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

QTEST_APPLESS_MAIN(TestWriteSequences)
#include "tst_writesequences.moc"
