// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace quenlark {

namespace {

constexpr const char *kWineFontFolder = "/usr/share/wine/fonts/";

QFont Face(const QString &family, int pixelSize, bool bold)
{
    LoadApplicationFonts();
    QFont font;
    if (QFontDatabase::families().contains(family)) {
        font.setFamily(family);
    } else {
        font.setFamilies({family, QStringLiteral("DejaVu Sans")});
        font.setStyleHint(QFont::SansSerif);
    }
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    // The face's own hinting drops the breve of "й" and the dots of "ё" at some sizes.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace

void LoadApplicationFonts()
{
    static const bool loaded = [] {
        // Not tahomabd.ttf: its strokes are no heavier than the regular face's, so bold
        // text would not look bold. Without it the regular face is emboldened.
        for (const char *file : {"tahoma.ttf", "ms_sans_serif.ttf"})
            QFontDatabase::addApplicationFont(QString::fromLatin1(kWineFontFolder) + QLatin1String(file));
        return true;
    }();
    (void)loaded;
}

QFont Tahoma(int pixelSize, bool bold)
{
    return Face(QStringLiteral("Tahoma"), pixelSize, bold);
}

QFont MsSansSerif(int pixelSize, bool bold)
{
    // The MS Sans Serif face draws one size only, and no bold: other sizes and bold text
    // take Tahoma, its nearest relative.
    if (bold || pixelSize != 11)
        return Tahoma(pixelSize, bold);
    return Face(QStringLiteral("MS Sans Serif"), pixelSize, bold);
}

} // namespace quenlark
