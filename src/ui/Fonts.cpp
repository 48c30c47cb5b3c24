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
    return font;
}

} // namespace

void LoadApplicationFonts()
{
    static const bool loaded = [] {
        for (const char *file : {"tahoma.ttf", "tahomabd.ttf", "ms_sans_serif.ttf"})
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
    return Face(QStringLiteral("MS Sans Serif"), pixelSize, bold);
}

} // namespace quenlark
