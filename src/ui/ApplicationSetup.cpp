// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ApplicationSetup.h"

#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

namespace quenlark {

QIcon ApplicationIcon()
{
    QIcon icon;
    // One PNG per size, as the hicolor theme keeps them: ":/icons/<size>x<size>/apps/<id>.png".
    QDirIterator png(QStringLiteral(":/icons"), {QLatin1String(kApplicationId) + QLatin1String(".png")}, QDir::Files,
                     QDirIterator::Subdirectories);
    while (png.hasNext())
        icon.addFile(png.next());
    return icon;
}

bool LoadQtTranslations(QCoreApplication &app, const QString &folder)
{
    auto *translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ru"), folder) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

void SetUpApplication(QApplication &app)
{
    // Without Debian's qt6-translations-l10n Qt's dialogs stay in English; the program works the same.
    LoadQtTranslations(app, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    QApplication::setWindowIcon(ApplicationIcon());
    QGuiApplication::setDesktopFileName(QLatin1String(kApplicationId));
}

} // namespace quenlark
