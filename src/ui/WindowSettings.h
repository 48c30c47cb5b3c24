// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/WordList.h"

#include <QString>

#include <optional>

namespace quenlark {

/// The window's own settings, kept in quenlark.conf beside qk.ini (an INI file that QSettings
/// reads and writes): what the window remembers between sessions that the trainer's qk.ini, which
/// keeps its two lines for every trainer that reads it, has no place for.
class TWindowSettings final
{
public:
    /// The store at DefaultPath().
    TWindowSettings();
    explicit TWindowSettings(QString path);

    /// quenlark.conf in the folder of qk.ini.
    /// @throws InOutError as SettingsPath does when there is no home to keep it in.
    static QString DefaultPath();

    /// How the last word list became questions; nothing before the first one.
    std::optional<TWordListOptions> WordListOptions() const;
    /// Keeps how word lists become questions.
    /// @throws InOutError when the store cannot be written.
    void SetWordListOptions(const TWordListOptions &options);

    /// The desired retention the review schedule aims at: kDefaultDesiredRetention when none is
    /// kept, or one that is no number from kMinDesiredRetention to kMaxDesiredRetention.
    double DesiredRetention() const;
    /// Keeps the desired retention (to two decimals).
    /// @throws InOutError when the store cannot be written.
    void SetDesiredRetention(double retention);
    /// The desired retention kept at DefaultPath(); the default when there is no home to keep a
    /// store in (there is nothing to read then).
    static double KeptDesiredRetention();

    /// The language the window speaks, as the code of its translation ("en"); empty when none is
    /// chosen, and the window speaks Russian, the language of its texts.
    QString Language() const;
    /// Keeps the language the window speaks from its next start on.
    /// @throws InOutError when the store cannot be written.
    void SetLanguage(const QString &language);
    /// The language kept at DefaultPath(); none when there is no home to keep a store in.
    static QString KeptLanguage();

    const QString &Path() const noexcept { return m_path; }

private:
    QString m_path;
};

} // namespace quenlark
