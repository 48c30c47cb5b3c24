// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/LessonSummaryModel.h"

#include "ui/TextCodec.h"

#include <QStringList>

#include <utility>

namespace quenlark {

namespace {

QString Utf8(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace

TSummaryReportWords SummaryReportWords()
{
    //: The column headers of the list of mistakes and of its report (a CSV file).
    return {.Question = TLessonSummaryModel::tr("Вопрос").toStdString(),
            //: A column header: the wrong answers the learner clicked.
            .WrongPicks = TLessonSummaryModel::tr("Ваши ответы").toStdString(),
            .RightAnswer = TLessonSummaryModel::tr("Правильный ответ").toStdString(),
            .PickSeparator = "; "};
}

TLessonSummaryModel::TLessonSummaryModel(TLessonSummary summary, QObject *parent)
    : QAbstractTableModel(parent)
    , m_summary(std::move(summary))
    , m_words(SummaryReportWords())
{}

int TLessonSummaryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_summary.Missed.size());
}

int TLessonSummaryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString TLessonSummaryModel::Text(const TSummaryQuestion &question, int column) const
{
    const TextEncoding encoding = m_summary.Encoding;
    switch (column) {
    case QuestionColumn: {
        // The line break byte is ASCII in either encoding: it stays itself when decoded.
        QString text = DecodeLessonText(question.Question, encoding);
        text.replace(QLatin1Char(question.LineBreak), QStringLiteral(" / "));
        return text;
    }
    case WrongPicksColumn: {
        QStringList picks;
        for (const std::string &pick : question.WrongPicks)
            picks << DecodeLessonText(pick, encoding);
        return picks.join(Utf8(m_words.PickSeparator));
    }
    case RightAnswerColumn: return DecodeLessonText(question.RightAnswer, encoding);
    default: return {};
    }
}

QVariant TLessonSummaryModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // A text too long for its column ends in "…" and shows whole in its tooltip.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    return Text(m_summary.Missed[static_cast<std::size_t>(index.row())], index.column());
}

QVariant TLessonSummaryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    switch (section) {
    case QuestionColumn: return Utf8(m_words.Question);
    case WrongPicksColumn: return Utf8(m_words.WrongPicks);
    case RightAnswerColumn: return Utf8(m_words.RightAnswer);
    default: return {};
    }
}

} // namespace quenlark
