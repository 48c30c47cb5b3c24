// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

class QApplication;
class QCoreApplication;
class QIcon;

namespace quenlark {

/// The name of the desktop entry, the icons and the lesson file type.
inline constexpr char kApplicationId[] = "io.github.quenlark.Quenlark";

/// The program's icon in every size of the hicolor theme, from this library's resources.
QIcon ApplicationIcon();

/// Installs Qt's own texts in a language (qtbase_<language>.qm, Russian unless told) from a
/// translations folder, so that Qt's standard dialogs speak the language of the rest of the
/// interface. Texts the program sets itself are not translated.
/// @return whether the translations were found and installed.
bool LoadQtTranslations(QCoreApplication &app, const QString &folder, const QString &language = QStringLiteral("ru"));

/// Sets up what the whole program shares once the application object exists: the language the
/// user chose for the window (kept in quenlark.conf; Russian when none is) with Qt's own texts in
/// it from Qt's translations folder, the application icon that every window shows, the desktop
/// entry the windows belong to, and the style with a visible focus frame.
void SetUpApplication(QApplication &app);

/// The window's whole run: the application object set up, the main window shown with the
/// lesson named by argv[1] when there is one, and the event loop until the window closes, as
/// it does on SIGTERM and SIGHUP too (TQuitSignals). argc lives as long as the application object, which this function
/// makes and ends.
/// Qt's messages while the application object is made go to startUp when it is given (a fatal
/// one there is a platform plugin that did not start).
/// @return the event loop's exit status.
int RunWindow(int &argc, char *argv[], QtMessageHandler startUp = nullptr);

} // namespace quenlark
