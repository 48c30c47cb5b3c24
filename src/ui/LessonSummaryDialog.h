// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flow/LessonSummary.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;

namespace quenlark {

class TLessonSummaryModel;

/// "Разбор урока": what the lesson, round or review that ended last leaves to act on. The share
/// of questions right at the first try (FirstTryShare, a number and a bar), the time taken
/// (LessonTime), the questions that got a wrong click with the answers clicked and the right one
/// (SummaryList), and the commands that act on them. It runs no command itself: each button is
/// a signal to the main window.
class TLessonSummaryDialog final : public QDialog
{
    Q_OBJECT

public:
    TLessonSummaryDialog(QWidget *owner, const TLessonSummary &summary);

    /// Whether the main window's commands on the last lesson's mistakes can run now.
    void setRepeatEnabled(bool enabled);
    void setSaveMistakesEnabled(bool enabled);
    /// The report went to path.
    void reportSaved(const QString &path);

    /// The time a lesson took, as the window shows it: "4 мин 05 с"; "—" when unknown.
    static QString durationText(std::optional<std::int64_t> seconds);

signals:
    /// "Повторить ошибки".
    void repeatMistakes();
    /// "Сохранить ошибки как урок…".
    void saveMistakes();
    /// "Сохранить отчёт…": the user chose path for the report.
    void saveReport(const QString &path);

private:
    void SaveReportClick();

    TLessonSummaryModel *m_model = nullptr;
    QTableView *m_list = nullptr;
    QPushButton *m_repeat = nullptr;
    QPushButton *m_saveMistakes = nullptr;
    QLabel *m_reportSaved = nullptr;
};

} // namespace quenlark
