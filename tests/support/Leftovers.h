// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Files beside a file that the program writes: names a user may well have there, which every
// writer must leave alone, and the leftover a write killed before its rename leaves, which the
// next write of the same file removes. The leftover is made here as a killed process would have
// left it: "<file>.quenlark-<pid>.XXXXXX.tmp", with the attribute "user.quenlark.temporary"
// naming the file.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/types.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace quenlark::test {

/// Names a user may well keep beside a file NAME: dated backups, numbered copies, "~" files,
/// and names shaped like the temporaries of other programs and of earlier versions of this one.
/// "<ended>" stands for the id of a process that no longer runs.
inline const QStringList kUserNamesBeside = {
    QStringLiteral("NAME.2023.backup"),
    QStringLiteral("NAME.20240101.150000"),
    QStringLiteral("NAME.31337.before"),
    QStringLiteral("NAME.1"),
    QStringLiteral("NAME.bak"),
    QStringLiteral("NAME~"),
    QStringLiteral("NAME~.1999.oldest"),
    QStringLiteral("NAME.<ended>.Ab12Cd"),
    QStringLiteral("NAME.<ended>.Ab12Cd.tmp"),
    QStringLiteral("NAME.quenlark-<ended>.Ab12Cd.tmp"),
    QStringLiteral("NAME.quenlark-<ended>.Ab12Cd"),
    QStringLiteral("copy of NAME"),
};

/// The id of a process that has just ended.
inline pid_t EndedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

/// pattern with NAME and <ended> filled in.
inline QString UserName(QString pattern, const QString &name, pid_t ended)
{
    return pattern.replace(QStringLiteral("<ended>"), QString::number(ended)).replace(QStringLiteral("NAME"), name);
}

/// The name of the leftover that process pid leaves beside the file called name.
inline QString LeftoverName(const QString &name, pid_t pid)
{
    return name + QStringLiteral(".quenlark-%1.Zq81xW.tmp").arg(pid);
}

/// Makes at path the leftover of a write of the file called target (the name alone), with the
/// attribute a write gives it. attribute names the file that the attribute names, target when empty.
/// @return false when the file cannot be made or this file system keeps no user attributes.
inline bool MakeLeftover(const QString &path, const QString &target, const QByteArray &attribute = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("half a write") != 12)
        return false;
    file.close();
    const QByteArray value = attribute.isEmpty() ? QFile::encodeName(target) : attribute;
    return ::setxattr(QFile::encodeName(path).constData(), "user.quenlark.temporary", value.constData(),
                      static_cast<std::size_t>(value.size()), 0)
           == 0;
}

} // namespace quenlark::test
