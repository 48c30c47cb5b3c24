// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The languages the window speaks. Its texts are Russian in the source; each translation is a
// translations/quenlark_<code>.ts of the source tree, built into this library's resources as
// ":/i18n/quenlark_<code>.qm". The Russian one holds only the plural forms of the texts with a
// count (%n): it is installed whenever an application object of a program with this library
// starts, tests included, so that "%n" comes out in the right Russian form.

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace quenlark {

/// The language of the window's texts in the source.
inline constexpr char kSourceLanguage[] = "ru";

/// The codes of the languages the window can speak, the source's Russian first, then one for
/// each translation in the resources.
QStringList WindowLanguages();

/// The name of a language in itself ("Русский", "English"), as its own translation gives it.
QString LanguageName(const QString &language);

/// Installs the Russian plural forms for the application that exists: it is done when an
/// application object is made, and once more does nothing.
void InstallRussianForms();

/// Makes the window's texts speak language from now on (windows made before keep theirs): the
/// translation of a language of WindowLanguages() other than Russian is installed over the Russian
/// plural forms, in the place of a language used before; Russian, an empty code or a language of no
/// translation takes it away again.
/// @return whether the texts are translated now.
bool UseLanguage(const QString &language);

} // namespace quenlark
