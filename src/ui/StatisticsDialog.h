// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flow/LessonFlow.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QHBoxLayout;
class QVBoxLayout;
class QWidget;

class QDoubleSpinBox;

namespace quenlark {

/// The statistics of the history: of the open lesson, when one is open, the share of questions
/// answered right at the first try over time (ProgressChart) and its hardest questions
/// (HardestQuestions) with a drill of them (DrillHardest); of every lesson, the questions due in
/// the next days (DueForecast), a list of the lessons taken (LessonList) that opens one, the
/// lesson files whose due questions are no longer found, with a way to point at the moved file,
/// and the review of today (ReviewToday). What depends on the review schedule shows once it is
/// counted (ShowStatistics again); without history it says so.
class TStatisticsDialog final : public QDialog
{
    Q_OBJECT

public:
    /// How the window was closed, as exec() returns it.
    enum Outcome {
        Closed = QDialog::Rejected,
        /// "Тренировать трудные": a drill of the most missed questions is to start.
        Drill = 2,
        /// "Начать историю заново": the damaged history is to be moved aside.
        RestartHistory = 3,
    };

    TStatisticsDialog(QWidget *owner, const TLessonStatistics &statistics);

    /// Shows statistics in place of those shown: once the schedule is counted, or after a lesson
    /// file was pointed at.
    void ShowStatistics(const TLessonStatistics &statistics);
    /// Adds the group that sets the desired retention (DesiredRetention), showing retention,
    /// above the buttons.
    void AddDesiredRetention(double retention);
    /// The desired retention set in the window; retention as given while no group was added.
    double DesiredRetention() const;

    /// Adds a section to the statistics, above the buttons, kept when they are shown again; stop is where the Tab
    /// key stops in it (nullptr: nowhere).
    void AddSection(QWidget *section, QWidget *stop);

signals:
    /// "Повторить сегодня": the review of what is due today is to start.
    void reviewRequested();
    /// A lesson of the list was chosen (a double click, Enter): it is to open as Открыть opens
    /// one. path is the file's name as the file system spells it.
    void lessonChosen(const QByteArray &path);
    /// "Указать файл…": the lesson recorded at from is now the file at to.
    void lessonFileChosen(const QByteArray &from, const QByteArray &to);

protected:
    bool focusNextPrevChild(bool next) override;

private:
    QWidget *m_content = nullptr;
    /// The stops of the Tab key, in order: each chart, the tables, then the buttons.
    QList<QPointer<QWidget>> m_stops;
    QVBoxLayout *m_layout = nullptr;
    /// The sections added to the statistics, above the buttons, and their stops of the Tab key.
    QHBoxLayout *m_sections = nullptr;
    QList<QPointer<QWidget>> m_sectionStops;
    QDoubleSpinBox *m_retention = nullptr;
    double m_givenRetention = 0;
};

} // namespace quenlark
