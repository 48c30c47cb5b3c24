// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Which shared objects a program of the project maps, as the dynamic loader itself reports them
// (LD_DEBUG=files): the command line must map no Qt library, the window all it needs.

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace quenlark::test {

struct LoadedObjects
{
    /// The exit status; -1 when the program crashed, did not finish or was ended here.
    int status;
    /// The file name of every object loaded, as the loader names it: a path, or a library name.
    QStringList files;
    /// Whether the program got as far as loading Qt's platform plugin: its application runs.
    bool applicationStarted;
};

/// Runs program on the offscreen platform, in an empty home of its own, with the loader's report
/// on. A program that does not end by itself is ended once its Qt application has started (the
/// platform plugin is loaded) or after timeoutMs.
inline LoadedObjects LoadedObjectsOf(const QString &program, const QStringList &arguments, int timeoutMs = 60000)
{
    QTemporaryDir home;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    for (const char *folder : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        environment.insert(folder, home.path());
    environment.insert("LD_DEBUG", "files");
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(home.path());
    process.start(program, arguments);

    // The loader writes its report to standard error; the platform plugin comes once
    // QApplication is made.
    const QRegularExpression platformPlugin("calling init: \\S*/platforms/libqoffscreen\\.so");
    QByteArray report;
    bool started = false;
    const QDeadlineTimer deadline(timeoutMs);
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired() && !started) {
        process.waitForReadyRead(100);
        report += process.readAllStandardError();
        started = platformPlugin.match(QString::fromUtf8(report)).hasMatch();
    }
    int status = -1;
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    } else if (process.exitStatus() == QProcess::NormalExit) {
        status = process.exitCode();
    }
    report += process.readAllStandardError();

    LoadedObjects loaded {status, {}, started};
    const QRegularExpression object("\\sfile=(\\S+) \\[\\d+\\];");
    for (auto it = object.globalMatch(QString::fromUtf8(report)); it.hasNext();)
        loaded.files << it.next().captured(1);
    loaded.files.removeDuplicates();
    return loaded;
}

} // namespace quenlark::test
