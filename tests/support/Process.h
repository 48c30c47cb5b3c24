// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs a program of the project as a user would from a shell, with no display at all.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace quenlark::test {

struct ProcessOutcome
{
    /// The exit status; -1 when the program crashed or did not finish.
    int status;
    QByteArray out;
    QByteArray err;
};

inline ProcessOutcome RunWithoutDisplay(const QString &program, const QStringList &arguments,
                                        const QString &folder = {}, int timeoutMs = 60000)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs))
        return {-1, {}, program.toUtf8() + ": " + process.errorString().toUtf8()};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

} // namespace quenlark::test
