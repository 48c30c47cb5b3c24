// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What may stand where a writer writes: one table of targets that every writer of the program
// (settings, the editor's save and backup, saved mistakes, --convert) is run against. A scene is
// a folder holding the file the writer reads (the lesson, the input), a folder "elsewhere" with
// files of the user's that must survive, and the target "out.qk" of the row's kind. Snapshot
// takes the whole folder (kinds, modes, bytes, link targets), so a test compares everything a
// write left behind, temporary files included.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>
#include <QTest>

#include <csignal>
#include <utility>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace quenlark::test {

enum class WriteTarget {
    Nothing,
    RegularFile,
    PrivateFile,
    LinkToFile,
    PlantedBackupLink,
    DanglingLink,
    Device,
    Fifo,
    Folder,
    InputThroughLink,
    ReadOnlyFolder,
    FileSizeLimit,
};

/// The name of the file the writer reads in every scene, mode 0640.
inline constexpr char kSceneInput[] = "lesson.qk";
inline constexpr mode_t kSceneInputMode = 0640;
/// The bytes of the targets that stand before the write.
inline const QByteArray kOldBytes = "old contents\r\n";
/// A file size limit far below what the writers write in a scene.
inline constexpr rlim_t kSceneSizeLimit = 1024;

/// Every kind of target with the name of its row.
inline constexpr std::pair<const char *, WriteTarget> kWriteTargets[] = {
    {"nothing", WriteTarget::Nothing},
    {"regular file", WriteTarget::RegularFile},
    {"file of mode 0600", WriteTarget::PrivateFile},
    {"link to a file", WriteTarget::LinkToFile},
    {"planted backup link", WriteTarget::PlantedBackupLink},
    {"dangling link", WriteTarget::DanglingLink},
    {"device", WriteTarget::Device},
    {"fifo", WriteTarget::Fifo},
    {"folder", WriteTarget::Folder},
    {"the input through a link", WriteTarget::InputThroughLink},
    {"read-only folder", WriteTarget::ReadOnlyFolder},
    {"file size limit", WriteTarget::FileSizeLimit},
};

/// One row per kind of target; the column "target" holds the kind.
inline void AddWriteTargetRows()
{
    QTest::addColumn<WriteTarget>("target");
    for (const auto &[name, target] : kWriteTargets)
        QTest::newRow(name) << target;
}

/// Whether a writer that keeps WriteFile's rules and the input writes at target: a regular file
/// or nothing, through a link only to a regular file that is not the input, within the limit.
inline bool WriteFileWrites(WriteTarget target)
{
    return target == WriteTarget::Nothing || target == WriteTarget::RegularFile || target == WriteTarget::PrivateFile
           || target == WriteTarget::LinkToFile || target == WriteTarget::PlantedBackupLink;
}

/// The target's name in the scene.
inline QString TargetName(WriteTarget target)
{
    return target == WriteTarget::ReadOnlyFolder ? QStringLiteral("locked/out.qk") : QStringLiteral("out.qk");
}

/// The file a write that follows links lands in: the target itself, or the file its link names.
inline QString WrittenName(WriteTarget target)
{
    switch (target) {
    case WriteTarget::LinkToFile: return QStringLiteral("elsewhere/real.qk");
    case WriteTarget::InputThroughLink: return QString::fromLatin1(kSceneInput);
    default: return TargetName(target);
    }
}

/// The mode a new file gets under the umask in force: 0666 less the umask.
inline mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

inline void WriteBytes(const QString &path, const QByteArray &bytes, mode_t mode)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

/// Why this machine cannot show the scene of target, or nullptr: a device needs the superuser's
/// right to make one, and the superuser writes into any folder.
inline const char *SceneUnavailable(WriteTarget target)
{
    if (target == WriteTarget::Device && ::geteuid() != 0)
        return "only the superuser makes a device";
    if (target == WriteTarget::ReadOnlyFolder && ::geteuid() == 0)
        return "the superuser writes into a read-only folder";
    return nullptr;
}

/// Builds the scene of target in folder, the input holding input. Call it with
/// PREPARE_WRITE_SCENE, which skips a scene this machine cannot show and stops at a failure.
inline void PrepareScene(const QString &folder, WriteTarget target, const QByteArray &input)
{
    const QDir dir(folder);
    const auto at = [&](const QString &name) { return QFile::encodeName(dir.filePath(name)); };
    WriteBytes(dir.filePath(QString::fromLatin1(kSceneInput)), input, kSceneInputMode);
    QVERIFY(dir.mkdir(QStringLiteral("elsewhere")));
    WriteBytes(dir.filePath(QStringLiteral("elsewhere/victim")), "the user's own file\n", 0600);
    WriteBytes(dir.filePath(QStringLiteral("elsewhere/real.qk")), kOldBytes, 0644);
    const QByteArray out = at(QStringLiteral("out.qk"));
    switch (target) {
    case WriteTarget::Nothing: break;
    case WriteTarget::RegularFile:
    case WriteTarget::FileSizeLimit: WriteBytes(dir.filePath(QStringLiteral("out.qk")), kOldBytes, 0644); break;
    case WriteTarget::PrivateFile: WriteBytes(dir.filePath(QStringLiteral("out.qk")), kOldBytes, 0600); break;
    case WriteTarget::LinkToFile: QCOMPARE(::symlink("elsewhere/real.qk", out.constData()), 0); break;
    case WriteTarget::PlantedBackupLink:
        WriteBytes(dir.filePath(QStringLiteral("out.qk")), kOldBytes, 0644);
        QCOMPARE(::symlink("elsewhere/victim", at(QStringLiteral("out.qk~")).constData()), 0);
        break;
    case WriteTarget::DanglingLink: QCOMPARE(::symlink("elsewhere/missing.qk", out.constData()), 0); break;
    case WriteTarget::Device:
        // The same device as /dev/null.
        QCOMPARE(::mknod(out.constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
        break;
    case WriteTarget::Fifo: QCOMPARE(::mkfifo(out.constData(), 0644), 0); break;
    case WriteTarget::Folder: QVERIFY(dir.mkdir(QStringLiteral("out.qk"))); break;
    case WriteTarget::InputThroughLink: QCOMPARE(::symlink(kSceneInput, out.constData()), 0); break;
    case WriteTarget::ReadOnlyFolder:
        QVERIFY(dir.mkdir(QStringLiteral("locked")));
        QCOMPARE(::chmod(at(QStringLiteral("locked")).constData(), 0555), 0);
        break;
    }
}

#define PREPARE_WRITE_SCENE(folder, target, input)                                                                     \
    do {                                                                                                               \
        if (const char *why = quenlark::test::SceneUnavailable(target))                                                \
            QSKIP(why);                                                                                                \
        quenlark::test::PrepareScene(folder, target, input);                                                           \
        if (QTest::currentTestFailed())                                                                                \
            return;                                                                                                    \
    } while (false)

/// Everything in folder: per relative name its kind and mode, and a file's bytes or a link's target.
using Snapshot = QMap<QString, QByteArray>;

inline QByteArray RegularEntry(mode_t mode, const QByteArray &bytes)
{
    return "file " + QByteArray::number(mode & 07777, 8) + " " + bytes;
}

inline Snapshot TakeSnapshot(const QString &folder)
{
    Snapshot snapshot;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QByteArray name = QFile::encodeName(path);
        struct stat info
        {};
        if (::lstat(name.constData(), &info) != 0) {
            snapshot.insert(QDir(folder).relativeFilePath(path), "vanished");
            continue;
        }
        QByteArray entry;
        if (S_ISREG(info.st_mode)) {
            QFile file(path);
            entry = RegularEntry(info.st_mode, file.open(QIODevice::ReadOnly) ? file.readAll() : "unreadable");
        } else if (S_ISLNK(info.st_mode)) {
            char target[4096] = {};
            const ssize_t length = ::readlink(name.constData(), target, sizeof target);
            entry = "link " + QByteArray(target, length > 0 ? static_cast<int>(length) : 0);
        } else {
            entry = (S_ISDIR(info.st_mode)    ? "folder "
                     : S_ISFIFO(info.st_mode) ? "fifo "
                                              : "device ")
                    + QByteArray::number(info.st_mode & 07777, 8);
        }
        snapshot.insert(QDir(folder).relativeFilePath(path), entry);
    }
    return snapshot;
}

/// Keeps a file size limit for its lifetime, with the signal of a write past it ignored as the
/// program ignores it: such a write fails with EFBIG.
class SizeLimit final
{
public:
    explicit SizeLimit(bool active)
        : m_active(active)
    {
        if (!m_active)
            return;
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_saved;
        small.rlim_cur = kSceneSizeLimit;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~SizeLimit()
    {
        if (!m_active)
            return;
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    SizeLimit(const SizeLimit &) = delete;
    SizeLimit &operator=(const SizeLimit &) = delete;

private:
    bool m_active;
    rlimit m_saved {};
    void (*m_handler)(int) = SIG_DFL;
};

/// Runs write under the file size limit of target's scene, if it has one.
/// @return whether write threw Failure.
template <typename Failure, typename Write>
bool WriteFails(WriteTarget target, Write &&write)
{
    SizeLimit limit(target == WriteTarget::FileSizeLimit);
    try {
        write();
    } catch (const Failure &) {
        return true;
    }
    return false;
}

} // namespace quenlark::test

Q_DECLARE_METATYPE(quenlark::test::WriteTarget)
