// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quenlark {

/// The desired retention the review schedule aims at, kept in the window's settings store
/// quenlark.conf beside qk.ini (an INI file that QSettings reads and writes), never in qk.ini,
/// whose two lines every trainer reads.
class TRetentionSetting final
{
public:
    /// The store at DefaultPath().
    TRetentionSetting();
    explicit TRetentionSetting(QString path);

    /// quenlark.conf in the folder of qk.ini; empty when there is no home folder.
    static QString DefaultPath();

    /// The desired retention kept, kDefaultDesiredRetention when none is, or one that is no
    /// number from kMinDesiredRetention to kMaxDesiredRetention.
    double DesiredRetention() const;
    /// Keeps the desired retention (to two decimals).
    /// @throws InOutError when the store cannot be written, or there is no home to keep it in.
    void SetDesiredRetention(double retention);

    const QString &Path() const noexcept { return m_path; }

private:
    QString m_path;
};

} // namespace quenlark
