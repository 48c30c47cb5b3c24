// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flow/LessonStatistics.h"

#include <QAbstractTableModel>

#include <vector>

namespace quenlark {

/// The statistics window's list of lessons: a lesson a row (its file's name, when it was last
/// taken, its last first-try share, what is due of it today). Each cell's text is made when it is
/// asked for, so that a history of hundreds of lessons shows at once.
class TLessonListModel final : public QAbstractTableModel
{
public:
    /// The role of a row's first cell that holds the lesson's path as the file system spells it.
    static constexpr int PathRole = Qt::UserRole + 1;

    TLessonListModel(std::vector<TLessonEntry> lessons, QObject *owner);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    std::vector<TLessonEntry> m_lessons;
};

} // namespace quenlark
