// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/LanguageMenu.h"

#include "ui/ErrorHandler.h"
#include "ui/Translations.h"
#include "ui/WindowSettings.h"

#include <QActionGroup>
#include <QMessageBox>

namespace quenlark {

TLanguageMenu::TLanguageMenu(QWidget *parent)
    : QMenu(parent)
{
    setObjectName(QStringLiteral("menuLanguage"));
    //: The menu that chooses the language of the window.
    setTitle(tr("Язык"));
    QString kept = TWindowSettings::KeptLanguage();
    if (kept.isEmpty())
        kept = QLatin1String(kSourceLanguage);
    auto *group = new QActionGroup(this);
    for (const QString &language : WindowLanguages()) {
        QAction *action = addAction(LanguageName(language));
        action->setObjectName(QStringLiteral("actionLanguage_") + language);
        action->setCheckable(true);
        action->setChecked(language == kept);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, language] { Choose(language); });
    }
}

void TLanguageMenu::Choose(const QString &language)
{
    if (!RunHandler([&language] { TWindowSettings().SetLanguage(language); }))
        return;
    //: The box after choosing the window's language; %1 is the language's name in itself.
    QMessageBox::information(
        window(), tr("Язык"),
        tr("Окно будет говорить на языке «%1» со следующего запуска программы.").arg(LanguageName(language)));
}

} // namespace quenlark
