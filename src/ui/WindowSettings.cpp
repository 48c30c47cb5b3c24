// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WindowSettings.h"

#include "history/Fsrs.h"
#include "runtime/Errors.h"
#include "runtime/UserFolders.h"
#include "settings/Settings.h"
#include "ui/TextCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <cmath>
#include <utility>

namespace quenlark {

namespace {

// Keeps a few window settings as text in an INI file. Each getter and setter opens its own
// QSettings on m_path, so the object holds nothing but the path and has no cached values to go
// stale. Getters treat what they read as possibly missing or edited by hand: word list options and
// retention are checked, while the language is returned as stored. Setters write, sync and throw
// on failure. The static Kept readers test for a home first, because building the default path can
// throw.
const QString kDirectionKey = QStringLiteral("WordList/Direction");
const QString kAnswersKey = QStringLiteral("WordList/Answers");

/// The I/O error code of a file that cannot be written.
constexpr int kAccessDenied = 5;

const QString kRetentionKey = QStringLiteral("Schedule/DesiredRetention");

const QString kLanguageKey = QStringLiteral("Window/Language");

/// Whether SettingsPath finds a home to keep the stores in.
bool HasHome()
{
#ifndef _WIN32
    // An empty folder name means that neither source gave a home; the Kept readers then return
    // their defaults without touching a store.
    return !UserFolder("XDG_CONFIG_HOME", ".config").empty();
#else
    return true;
#endif
}

// These names are the stored format as well as the values WordListOptions compares against, so
// changing one makes settings already saved under it unreadable.
QString DirectionName(TWordDirection direction)
{
    switch (direction) {
    case TWordDirection::Forward: return QStringLiteral("forward");
    case TWordDirection::Backward: return QStringLiteral("backward");
    case TWordDirection::Both: return QStringLiteral("both");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

} // namespace

TWindowSettings::TWindowSettings()
    : m_path(DefaultPath())
{}

TWindowSettings::TWindowSettings(QString path)
    : m_path(std::move(path))
{}

QString TWindowSettings::DefaultPath()
{
    // Only the folder of the settings path is used: "dir/qk.ini" leads to "dir/quenlark.conf".
    const QFileInfo settings(DecodePath(SettingsPath()));
    return settings.dir().filePath(QStringLiteral("quenlark.conf"));
}

std::optional<TWordListOptions> TWindowSettings::WordListOptions() const
{
    const QSettings store(m_path, QSettings::IniFormat);
    // A missing key reads as an empty string, which matches no direction name and so ends in
    // nullopt.
    const QString direction = store.value(kDirectionKey).toString();
    bool number = false;
    const int answers = store.value(kAnswersKey).toInt(&number);
    // A value that no version wrote counts as none: the window asks again.
    TWordListOptions options;
    if (direction == DirectionName(TWordDirection::Backward))
        options.Direction = TWordDirection::Backward;
    else if (direction == DirectionName(TWordDirection::Both))
        options.Direction = TWordDirection::Both;
    else if (direction != DirectionName(TWordDirection::Forward))
        return std::nullopt;
    // Direction and count stand or fall together: a valid direction with a missing, non-numeric or
    // out-of-range count still yields nothing.
    if (!number || answers < kMinWordAnswers || answers > kMaxWordAnswers)
        return std::nullopt;
    options.Answers = answers;
    return options;
}

void TWindowSettings::SetWordListOptions(const TWordListOptions &options)
{
    QSettings store(m_path, QSettings::IniFormat);
    store.setValue(kDirectionKey, DirectionName(options.Direction));
    store.setValue(kAnswersKey, options.Answers);
    // Forces the write now, so that status() reports its outcome; otherwise the data could be
    // written only when the store is destroyed, after the check.
    store.sync();
    if (store.status() != QSettings::NoError)
        throw InOutError(kAccessDenied);
}

double TWindowSettings::DesiredRetention() const
{
    const QSettings store(m_path, QSettings::IniFormat);
    bool number = false;
    const double retention = store.value(kRetentionKey).toString().toDouble(&number);
    // A value that no version wrote counts as none.
    if (!number || !(retention >= kMinDesiredRetention - 1e-9 && retention <= kMaxDesiredRetention + 1e-9))
        return kDefaultDesiredRetention;
    // Matches the two decimals that SetDesiredRetention writes: a hand-edited 0.876 becomes 87.6,
    // rounds to 88 and returns 0.88.
    return std::round(retention * 100) / 100;
}

void TWindowSettings::SetDesiredRetention(double retention)
{
    QSettings store(m_path, QSettings::IniFormat);
    // Stored as fixed text, so 0.9 becomes "0.90". The range is not checked here; a value outside
    // it reads back as the default.
    store.setValue(kRetentionKey, QString::number(retention, 'f', 2));
    store.sync();
    if (store.status() != QSettings::NoError)
        throw InOutError(kAccessDenied);
}

double TWindowSettings::KeptDesiredRetention()
{
    if (!HasHome())
        return kDefaultDesiredRetention;
    return TWindowSettings().DesiredRetention();
}

QString TWindowSettings::Language() const
{
    const QSettings store(m_path, QSettings::IniFormat);
    // Any text is passed on, so the caller must cope with a code that has no translation.
    return store.value(kLanguageKey).toString();
}

void TWindowSettings::SetLanguage(const QString &language)
{
    QSettings store(m_path, QSettings::IniFormat);
    store.setValue(kLanguageKey, language);
    store.sync();
    if (store.status() != QSettings::NoError)
        throw InOutError(kAccessDenied);
}

QString TWindowSettings::KeptLanguage()
{
    if (!HasHome())
        return {};
    return TWindowSettings().Language();
}

} // namespace quenlark
