// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TextCodec.h"

#include <QFile>
#include <QStringList>

namespace quenlark {

namespace {

// Turns the core's byte strings into QString and back, with a separate rule for lesson text,
// messages and paths.
QString DecodeWindows1251(std::string_view bytes)
{
    // One byte gives one UTF-16 unit, so the size is known; the loop must fill every unit, since
    // none is initialized.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        // Where char is signed, byte 0xC0 would be -64 without this cast.
        const auto byte = static_cast<unsigned char>(c);
        *out++ = QChar(Windows1251ToUnicode(byte));
    }
    return text;
}

} // namespace

QString DecodeLessonText(std::string_view bytes, TextEncoding encoding)
{
    if (encoding == TextEncoding::Utf8)
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return DecodeWindows1251(bytes);
}

QString DecodeMessage(std::string_view bytes)
{
    // Pure ASCII passes the UTF-8 test and reads the same either way.
    return DecodeLessonText(bytes, IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1251);
}

QString DecodePath(std::string_view bytes)
{
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string EncodePath(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

QString JoinLines(std::span<const char16_t *const> lines)
{
    QStringList joined;
    // Each line must end in a zero unit, as no length is passed.
    for (const char16_t *line : lines)
        joined << QString::fromUtf16(line);
    return joined.join(QLatin1Char('\n'));
}

} // namespace quenlark
