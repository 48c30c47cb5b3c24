// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FileFilters.h"

#include <QCoreApplication>

#include <string>

namespace quenlark {

namespace {

/// The filters' words are the window catalogue's.
class TMessages final
{
    Q_DECLARE_TR_FUNCTIONS(Messages)
};

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString FilterOf(const TReadFormat &format)
{
    // Formats of no name of their own go by the window's words.
    QString name = FromUtf8(format.Name);
    switch (format.Format) {
    //: A filter of the dialogs that open files.
    case TQuestionFormat::Lesson: name = TMessages::tr("Уроки"); break;
    //: A filter of the dialogs that open files: word lists (CSV, tab-separated text).
    case TQuestionFormat::Csv: name = TMessages::tr("Списки слов"); break;
    //: A filter of the dialogs that open files: KDE's vocabularies (KVTML).
    case TQuestionFormat::Kvtml: name = TMessages::tr("Словари KDE"); break;
    //: A filter of the dialogs that open files: Anki's decks.
    case TQuestionFormat::AnkiPackage: name = TMessages::tr("Колоды Anki"); break;
    case TQuestionFormat::Gift:
    case TQuestionFormat::Aiken:
    case TQuestionFormat::MoodleXml: break;
    }
    return name + QStringLiteral(" (") + FromUtf8(format.Patterns) + u')';
}

} // namespace

QStringList ReadFormatFilters(bool lessonsFirst)
{
    QStringList filters;
    for (const TReadFormat &format : ReadFormats()) {
        if (format.Format != TQuestionFormat::Lesson)
            filters << FilterOf(format);
        else if (lessonsFirst)
            filters.prepend(FilterOf(format));
    }
    if (!lessonsFirst)
        filters << FilterOf(ReadFormats().front());
    //: The last filter of the dialogs that open files.
    return filters << TMessages::tr("Все файлы (*)");
}

std::optional<TQuestionFormat> FilterFormat(const QString &filter)
{
    for (const TReadFormat &format : ReadFormats()) {
        if (FilterOf(format) == filter && format.ReadWhenChosen)
            return format.Format;
    }
    return std::nullopt;
}

} // namespace quenlark
