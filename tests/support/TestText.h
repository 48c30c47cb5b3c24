// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Helpers shared by the core tests: byte strings in and out of Qt Test.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>
#include <string_view>

namespace quenlark::test {

inline QByteArray Bytes(std::string_view text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string Std(const QByteArray &bytes)
{
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

/// Writes bytes to a file in dir and returns its full path.
inline std::string WriteFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write test file %s", qPrintable(path));
    return QFile::encodeName(path).toStdString();
}

/// Points the settings at a configuration folder of the test's own, and the history of lessons
/// at its folder "data".
inline void UseConfigFolder(const QTemporaryDir &config)
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(config.filePath(QStringLiteral("data"))));
    // QSettings takes its folders from the environment once, at its first use: Qt's own settings
    // (the file dialog's QtProject.conf) would go on into the first test's folder after it is gone.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, config.path());
}

/// The settings file's path in the configuration folder config.
inline QString SettingsFilePath(const QTemporaryDir &config)
{
    return config.filePath(QStringLiteral("quenlark/qk.ini"));
}

/// Writes the settings file in config, making its folder.
inline void WriteSettingsFile(const QTemporaryDir &config, const QByteArray &bytes)
{
    QDir().mkpath(config.filePath(QStringLiteral("quenlark")));
    QFile file(SettingsFilePath(config));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the settings file");
}

/// The settings file's bytes in config, or "<missing>".
inline QByteArray ReadSettingsFile(const QTemporaryDir &config)
{
    QFile file(SettingsFilePath(config));
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

/// A lesson of n questions "Q0", "Q1", ..., each with the right answer "@R<i>" and two wrong
/// ones, "W<i>" and "V<i>".
inline QByteArray NumberedLesson(int n)
{
    QByteArray bytes;
    for (int i = 0; i < n; ++i) {
        const QByteArray number = QByteArray::number(i);
        bytes += "Q" + number + "\r\n@R" + number + "\r\nW" + number + "\r\nV" + number + "\r\n#\r\n#\r\n";
    }
    return bytes;
}

} // namespace quenlark::test
