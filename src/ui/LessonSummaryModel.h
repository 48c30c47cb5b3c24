// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flow/LessonSummary.h"

#include <QAbstractTableModel>

namespace quenlark {

/// The words of a summary's table and of its report: the column headers.
TSummaryReportWords SummaryReportWords();

/// The questions a lesson's summary lists, a row each: the question as the trainer showed it
/// (on one line, each line break as " / "), the answers clicked wrong in the order clicked, and
/// the right answer. Texts are decoded in the lesson's encoding.
class TLessonSummaryModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        QuestionColumn,
        WrongPicksColumn,
        RightAnswerColumn,
        ColumnCount
    };

    TLessonSummaryModel(TLessonSummary summary, QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const TLessonSummary &summary() const noexcept { return m_summary; }

private:
    QString Text(const TSummaryQuestion &question, int column) const;

    TLessonSummary m_summary;
    TSummaryReportWords m_words;
};

} // namespace quenlark
