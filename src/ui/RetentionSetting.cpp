// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/RetentionSetting.h"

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

const QString kRetentionKey = QStringLiteral("Schedule/DesiredRetention");

/// The I/O error code of a file that cannot be written.
constexpr int kAccessDenied = 5;

} // namespace

TRetentionSetting::TRetentionSetting()
    : m_path(DefaultPath())
{}

TRetentionSetting::TRetentionSetting(QString path)
    : m_path(std::move(path))
{}

QString TRetentionSetting::DefaultPath()
{
#ifdef _WIN32
    const QFileInfo settings(DecodePath(SettingsPath()));
    return settings.dir().filePath(QStringLiteral("quenlark.conf"));
#else
    // The folder of qk.ini (SettingsPath), empty without a home rather than a failure: reading
    // finds the default there, and only a change to keep is refused.
    const std::string folder = UserFolder("XDG_CONFIG_HOME", ".config");
    return folder.empty() ? QString() : DecodePath(folder + "/quenlark/quenlark.conf");
#endif
}

double TRetentionSetting::DesiredRetention() const
{
    if (m_path.isEmpty())
        return kDefaultDesiredRetention;
    const QSettings store(m_path, QSettings::IniFormat);
    bool number = false;
    const double retention = store.value(kRetentionKey).toString().toDouble(&number);
    // A value that no version wrote counts as none.
    if (!number || !(retention >= kMinDesiredRetention - 1e-9 && retention <= kMaxDesiredRetention + 1e-9))
        return kDefaultDesiredRetention;
    return std::round(retention * 100) / 100;
}

void TRetentionSetting::SetDesiredRetention(double retention)
{
    // No home to keep it in, as for qk.ini.
    if (m_path.isEmpty())
        throw InOutError(3);
    QSettings store(m_path, QSettings::IniFormat);
    store.setValue(kRetentionKey, QString::number(retention, 'f', 2));
    store.sync();
    if (store.status() != QSettings::NoError)
        throw InOutError(kAccessDenied);
}

} // namespace quenlark
