// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What another program may do to a file that the editor has open: one table of changes, which
// the stamp, the save and the editor's window are each run against. Each change alters one
// thing only where it can (the time alone, the inode alone), so that a row fails when that one
// thing goes unnoticed.

#include "runtime/TextFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>

namespace quenlark::test {

enum class OutsideChange {
    None,
    /// A question added at the end, as from a shell: size and time change.
    QuestionAppended,
    /// The same bytes, the modification time one nanosecond later.
    TimeOnly,
    /// Another file with the same bytes and the same time renamed over it, as editors save.
    ReplacedByRename,
    Removed,
};

/// The question that QuestionAppended adds.
inline const QByteArray kAppendedQuestion = "Appended?\r\n@yes\r\nno\r\n#\r\n#\r\n#\r\n";

/// Columns "change" and "found" (what FileChangeSince is to tell afterwards).
inline void AddOutsideChangeColumns()
{
    QTest::addColumn<OutsideChange>("change");
    QTest::addColumn<TFileChange>("found");
}

/// One row for each change; the row "untouched" only with withNone.
inline void AddOutsideChangeRows(bool withNone)
{
    if (withNone)
        QTest::newRow("untouched") << OutsideChange::None << TFileChange::Unchanged;
    QTest::newRow("question appended") << OutsideChange::QuestionAppended << TFileChange::Changed;
    QTest::newRow("time one nanosecond later") << OutsideChange::TimeOnly << TFileChange::Changed;
    QTest::newRow("replaced by rename") << OutsideChange::ReplacedByRename << TFileChange::Replaced;
    QTest::newRow("removed") << OutsideChange::Removed << TFileChange::Removed;
}

/// Does change to the regular file at path; false when a step failed.
inline bool ChangeFromOutside(const QString &path, OutsideChange change)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat before
    {};
    if (::stat(name.constData(), &before) != 0)
        return false;
    // The time the file had, moved by the given nanoseconds.
    const auto setTime = [&before](const QByteArray &file, long nanoseconds) {
        struct timespec times[2] = {before.st_atim, before.st_mtim};
        times[1].tv_nsec += nanoseconds;
        if (times[1].tv_nsec >= 1000000000) {
            times[1].tv_nsec -= 1000000000;
            ++times[1].tv_sec;
        }
        return ::utimensat(AT_FDCWD, file.constData(), times, 0) == 0;
    };
    switch (change) {
    case OutsideChange::None: return true;
    case OutsideChange::QuestionAppended: {
        QFile file(path);
        return file.open(QIODevice::Append) && file.write(kAppendedQuestion) == kAppendedQuestion.size();
    }
    case OutsideChange::TimeOnly: return setTime(name, 1);
    case OutsideChange::ReplacedByRename: {
        QFile old(path);
        if (!old.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = old.readAll();
        const QByteArray other = name + ".other";
        QFile copy(QFile::decodeName(other));
        if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size())
            return false;
        copy.close();
        return ::chmod(other.constData(), before.st_mode & 07777) == 0 && setTime(other, 0)
               && std::rename(other.constData(), name.constData()) == 0;
    }
    case OutsideChange::Removed: return QFile::remove(path);
    }
    return false;
}

} // namespace quenlark::test

Q_DECLARE_METATYPE(quenlark::test::OutsideChange)
Q_DECLARE_METATYPE(quenlark::TFileChange)
