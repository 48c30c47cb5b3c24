// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/LessonListModel.h"

#include "ui/StatisticsText.h"
#include "ui/TextCodec.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace quenlark {

using namespace statistics;

namespace {

// Presents a list of lesson entries, handed over once at construction, as a flat four-column table
// with one row per entry in the given order. Nothing here changes the entries later, so the views
// need no change signals. data() picks its answer first by role, then by column number, and
// headerData() titles the columns in the same order, so the two must be changed together.
constexpr int kColumns = 4;

QString Translated(const char *text)
{
    // The context is the dialog's, not this class's: a text marked with QT_TRANSLATE_NOOP under
    // another context would not be found and would show untranslated.
    return QCoreApplication::translate("quenlark::TStatisticsDialog", text);
}

} // namespace

TLessonListModel::TLessonListModel(std::vector<TLessonEntry> lessons, QObject *owner)
    : QAbstractTableModel(owner)
    , m_lessons(std::move(lessons))
{}

int TLessonListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and the cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_lessons.size());
}

int TLessonListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant TLessonListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TLessonEntry &lesson = m_lessons[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case 0: return QFileInfo(DecodePath(lesson.LessonPath)).fileName();
        case 1: {
            // A text that does not parse, an empty one included, gives an invalid time and so the
            // dash. "2024-05-01T22:30:00Z" shows as 02.05.2024 01:30 where local time is UTC+3.
            const QDateTime time = QDateTime::fromString(Utf8(lesson.LastTakenAt), Qt::ISODate);
            return time.isValid() ? time.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"))
                                  : QStringLiteral("—");
        }
        case 2: return lesson.LastFirstTryShare ? Percent(*lesson.LastFirstTryShare) : QStringLiteral("—");
        default: return lesson.DueToday ? QString::number(*lesson.DueToday) : QStringLiteral("…");
        }
    case Qt::ToolTipRole:
        if (column == 0)
            return QDir::toNativeSeparators(DecodePath(lesson.LessonPath));
        if (column == 3 && !lesson.DueToday)
            return Translated(QT_TRANSLATE_NOOP("quenlark::TStatisticsDialog", "Считается"));
        return {};
    case Qt::TextAlignmentRole:
        if (column >= 2)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    // The path goes out as its stored bytes, not decoded, so it can name the file even where the
    // bytes are not valid text.
    case PathRole: return column == 0 ? QVariant(QByteArray::fromStdString(lesson.LessonPath)) : QVariant();
    default: return {};
    }
}

QVariant TLessonListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The range check keeps section inside kTitles; row headers and other roles get the base
    // class's answer.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    static constexpr const char *kTitles[kColumns] = {
        QT_TRANSLATE_NOOP("quenlark::TStatisticsDialog", "Урок"),
        QT_TRANSLATE_NOOP("quenlark::TStatisticsDialog", "Последний раз"),
        QT_TRANSLATE_NOOP("quenlark::TStatisticsDialog", "С первой попытки"),
        QT_TRANSLATE_NOOP("quenlark::TStatisticsDialog", "К повторению сегодня"),
    };
    return Translated(kTitles[section]);
}

Qt::ItemFlags TLessonListModel::flags(const QModelIndex &index) const
{
    // Chosen, never edited.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace quenlark
