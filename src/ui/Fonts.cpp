// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringList>
#include <QtEndian>

#include <optional>

namespace quenlark {

namespace {

constexpr const char *kWineFontFolder = "/usr/share/wine/fonts/";

// Where the values live in a TrueType file (all big-endian).
constexpr qsizetype kNumTables = 4;
constexpr qsizetype kTableRecords = 12;
constexpr qsizetype kTableRecordSize = 16;
constexpr qsizetype kHheaAscender = 4;
constexpr qsizetype kHheaDescender = 6;
constexpr qsizetype kHheaLineGap = 8;
constexpr qsizetype kHheaSize = 36;
constexpr qsizetype kOs2FsSelection = 62;
constexpr qsizetype kOs2TypoAscender = 68;
constexpr qsizetype kOs2TypoDescender = 70;
constexpr qsizetype kOs2TypoLineGap = 72;
constexpr qsizetype kOs2WinAscent = 74;
constexpr qsizetype kOs2WinDescent = 76;
constexpr qsizetype kOs2Size = 78;
constexpr quint16 kUseTypoMetrics = 1u << 7;

template <typename T>
void Put(QByteArray &data, qsizetype at, T value)
{
    qToBigEndian<T>(value, reinterpret_cast<uchar *>(data.data()) + at);
}

template <typename T>
T Get(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<T>(reinterpret_cast<const uchar *>(data.constData()) + at);
}

/// Tables of embedded bitmap strikes. At a size with a strike, FreeType lays the face out
/// with the strike's line metrics instead of the outline's.
bool IsBitmapTable(const QByteArray &tag)
{
    return tag == "EBLC" || tag == "EBDT" || tag == "EBSC" || tag == "BDF ";
}

/// Drops the bitmap strikes' entries from the table directory; their data stays unreferenced.
void DropBitmapStrikes(QByteArray &face)
{
    const auto *bytes = reinterpret_cast<const uchar *>(face.constData());
    const int count = qFromBigEndian<quint16>(bytes + kNumTables);
    QByteArray kept;
    for (int i = 0; i < count; ++i) {
        const QByteArray record = face.mid(kTableRecords + i * kTableRecordSize, kTableRecordSize);
        if (!IsBitmapTable(record.left(4)))
            kept += record;
    }
    const auto tables = static_cast<quint16>(kept.size() / kTableRecordSize);
    face.replace(kTableRecords, kept.size(), kept);
    // The search hints of the directory header: the largest power of two not above the count.
    quint16 selector = 0;
    while ((2u << selector) <= tables)
        ++selector;
    const auto range = static_cast<quint16>((1u << selector) * kTableRecordSize);
    Put<quint16>(face, kNumTables, tables);
    Put<quint16>(face, kNumTables + 2, range);
    Put<quint16>(face, kNumTables + 4, selector);
    Put<quint16>(face, kNumTables + 6, static_cast<quint16>(tables * kTableRecordSize - range));
}

/// The offset of a table in a TrueType file, when the table directory is whole and the table
/// is there whole and at least size bytes long.
std::optional<qsizetype> TableOffset(const QByteArray &data, const char (&tag)[5], qsizetype size)
{
    if (data.size() < kTableRecords)
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const int count = qFromBigEndian<quint16>(bytes + kNumTables);
    if (kTableRecords + count * kTableRecordSize > data.size())
        return std::nullopt;
    for (int i = 0; i < count; ++i) {
        const qsizetype record = kTableRecords + i * kTableRecordSize;
        if (data.mid(record, 4) != QByteArray(tag, 4))
            continue;
        const qsizetype offset = qFromBigEndian<quint32>(bytes + record + 8);
        const qsizetype length = qFromBigEndian<quint32>(bytes + record + 12);
        if (length < size || offset > data.size() - size)
            return std::nullopt;
        return offset;
    }
    return std::nullopt;
}

enum class Metrics {
    AsTheyAre,
    Windows
};

/// Registers a face from the wine fonts folder and returns its family name; empty when the
/// face cannot be read.
QString RegisterFace(const char *file, Metrics metrics)
{
    QFile font(QString::fromLatin1(kWineFontFolder) + QLatin1String(file));
    if (!font.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = font.readAll();
    const QByteArray face = metrics == Metrics::Windows ? WithWindowsLineMetrics(data) : data;
    const int id = face.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(face);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.constFirst();
}

QFont Face(const QString &registered, const QString &family, int pixelSize, bool bold)
{
    QFont font;
    if (!registered.isEmpty()) {
        font.setFamily(registered);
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

QByteArray WithWindowsLineMetrics(const QByteArray &data)
{
    const auto hhea = TableOffset(data, "hhea", kHheaSize);
    const auto os2 = TableOffset(data, "OS/2", kOs2Size);
    if (!hhea || !os2)
        return {};
    const int ascent = Get<quint16>(data, *os2 + kOs2WinAscent);
    const int descent = Get<quint16>(data, *os2 + kOs2WinDescent);

    // Table checksums are left as they were: no text engine checks them.
    QByteArray face = data;
    Put<qint16>(face, *hhea + kHheaAscender, static_cast<qint16>(ascent));
    Put<qint16>(face, *hhea + kHheaDescender, static_cast<qint16>(-descent));
    Put<qint16>(face, *hhea + kHheaLineGap, 0);
    Put<quint16>(face, *os2 + kOs2FsSelection, Get<quint16>(face, *os2 + kOs2FsSelection) & ~kUseTypoMetrics);
    Put<qint16>(face, *os2 + kOs2TypoAscender, static_cast<qint16>(ascent));
    Put<qint16>(face, *os2 + kOs2TypoDescender, static_cast<qint16>(-descent));
    Put<qint16>(face, *os2 + kOs2TypoLineGap, 0);
    DropBitmapStrikes(face);
    return face;
}

QFont Tahoma(int pixelSize, bool bold)
{
    // Not tahomabd.ttf: its strokes are no heavier than the regular face's, so bold text
    // would not look bold. Without it the regular face is emboldened.
    // Windows lays Tahoma out with its usWinAscent and usWinDescent, though the face asks
    // for its smaller typographic metrics: 13, 16 and 18 pixels a line at 11, 13 and 15.
    static const QString registered = RegisterFace("tahoma.ttf", Metrics::Windows);
    return Face(registered, QStringLiteral("Tahoma"), pixelSize, bold);
}

QFont MsSansSerif(int pixelSize, bool bold)
{
    // The MS Sans Serif face draws one size only, and no bold: other sizes and bold text
    // take Tahoma, its nearest relative.
    if (bold || pixelSize != 11)
        return Tahoma(pixelSize, bold);
    // A face of bitmaps alone, whose strikes carry the line metrics Windows gives it: 13
    // pixels a line at 11, 11 above the baseline and 2 below.
    static const QString registered = RegisterFace("ms_sans_serif.ttf", Metrics::AsTheyAre);
    return Face(registered, QStringLiteral("MS Sans Serif"), pixelSize, bold);
}

} // namespace quenlark
