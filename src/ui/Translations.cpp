// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Translations.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QTranslator>

namespace quenlark {

namespace {

/// The translation of the source's own language, with the plural forms.
const QString kRussianFormsName = QStringLiteral("quenlarkRussianForms");
/// The translation of the language the user chose.
const QString kLanguageName = QStringLiteral("quenlarkLanguage");

QString TranslationFile(const QString &language)
{
    return QStringLiteral(":/i18n/quenlark_") + language + QStringLiteral(".qm");
}

QTranslator *Installed(const QString &name)
{
    QCoreApplication *app = QCoreApplication::instance();
    return app == nullptr ? nullptr : app->findChild<QTranslator *>(name, Qt::FindDirectChildrenOnly);
}

/// Loads a translation of the resources and installs it, owned by the application.
QTranslator *Install(const QString &language, const QString &name)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (app == nullptr)
        return nullptr;
    auto *translator = new QTranslator(app);
    translator->setObjectName(name);
    if (!translator->load(TranslationFile(language)) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

} // namespace

QStringList WindowLanguages()
{
    QStringList languages {QLatin1String(kSourceLanguage)};
    QDirIterator files(QStringLiteral(":/i18n"), {QStringLiteral("quenlark_*.qm")}, QDir::Files);
    while (files.hasNext()) {
        const QString code = QFileInfo(files.next()).completeBaseName().mid(QStringLiteral("quenlark_").size());
        if (!languages.contains(code))
            languages << code;
    }
    languages.sort();
    // The source's language first, the others in the order of their codes.
    languages.removeOne(QLatin1String(kSourceLanguage));
    languages.prepend(QLatin1String(kSourceLanguage));
    return languages;
}

QString LanguageName(const QString &language)
{
    //: The name of the language of this translation, in that language: it names it in the menu that
    //: chooses the window's language.
    const char *const name = QT_TRANSLATE_NOOP("Language", "Русский");
    QTranslator translator;
    if (language != QLatin1String(kSourceLanguage) && translator.load(TranslationFile(language))) {
        const QString translated = translator.translate("Language", name);
        if (!translated.isEmpty())
            return translated;
        return language;
    }
    return QString::fromUtf8(name);
}

void InstallRussianForms()
{
    if (Installed(kRussianFormsName) == nullptr)
        Install(QLatin1String(kSourceLanguage), kRussianFormsName);
}

bool UseLanguage(const QString &language)
{
    delete Installed(kLanguageName);
    if (language.isEmpty() || language == QLatin1String(kSourceLanguage))
        return false;
    return Install(language, kLanguageName) != nullptr;
}

} // namespace quenlark
