// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flow/LessonFlow.h"

#include <QDialog>

class QDoubleSpinBox;

namespace quenlark {

/// The statistics of the open lesson: the share of questions answered right at the first try
/// in each recorded lesson over time (ProgressChart), the most missed questions
/// (HardestQuestions), and a drill of them (DrillHardest). Without history it says so instead.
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

    /// Adds the group that sets the desired retention (DesiredRetention), showing retention,
    /// above the buttons.
    void AddDesiredRetention(double retention);
    /// The desired retention set in the window; retention as given while no group was added.
    double DesiredRetention() const;

private:
    QDoubleSpinBox *m_retention = nullptr;
    double m_givenRetention = 0;
};

} // namespace quenlark
