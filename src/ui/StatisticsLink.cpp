// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/StatisticsLink.h"

#include "flow/LessonFlow.h"
#include "history/History.h"
#include "ui/DueWatch.h"
#include "ui/ErrorHandler.h"
#include "ui/PredictionQualityPanel.h"
#include "ui/StatisticsDialog.h"
#include "ui/TextCodec.h"
#include "ui/TrainerDisplay.h"
#include "ui/WindowSettings.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace quenlark {

TStatisticsLink::TStatisticsLink(QWidget &window, TLessonFlow &flow, THistory &history, TDueWatch &dueWatch)
    : QObject(&window)
    , m_window(window)
    , m_flow(flow)
    , m_history(history)
    , m_dueWatch(dueWatch)
{}

void TStatisticsLink::Open()
{
    // The window never waits for a count: it opens with what is known, and the count under way
    // (or one started now, when the schedule is to be replayed) fills in the rest as it ends.
    if (!m_dueWatch.Counting() && !m_flow.ScheduleCurrent())
        m_dueWatch.Count();
    const bool counted = !m_dueWatch.Counting();
    TLessonStatistics statistics;
    // The count reads the lessons of the history too: the window lists them once it has.
    RunHandler([&] { statistics = m_flow.Statistics(counted, counted); });
    // A history that cannot be read is reported before the window says what it can.
    RunHandler([this] { m_flow.ReportHistoryFailure(); });
    TStatisticsDialog dialog(&m_window, statistics);
    const double retention = m_history.ScheduleRule().DesiredRetention;
    dialog.AddDesiredRetention(retention);
    m_dialog = &dialog;
    // What the window asks for runs once it is closed.
    std::function<void()> next;
    connect(&dialog, &TStatisticsDialog::reviewRequested, &dialog, [&] {
        next = [this] { emit reviewRequested(); };
        dialog.accept();
    });
    connect(&dialog, &TStatisticsDialog::lessonChosen, &dialog, [&](const QByteArray &path) {
        next = [this, path] { emit lessonChosen(path); };
        dialog.accept();
    });
    connect(&dialog, &TStatisticsDialog::lessonFileChosen, &dialog,
            [this](const QByteArray &from, const QByteArray &to) { LessonFileChosen(from, to); });
    TPredictionQualityPanel::AddTo(dialog, m_dueWatch.Quality());
    const int outcome = dialog.exec();
    m_dialog = nullptr;
    // A new retention changes the schedule before anything the window asked for runs.
    if (dialog.DesiredRetention() != retention)
        RunHandler([this, &dialog] { SetDesiredRetention(dialog.DesiredRetention()); });
    switch (outcome) {
    case TStatisticsDialog::Drill: RunHandler([this] { m_flow.StartHardestDrill(); }); break;
    case TStatisticsDialog::RestartHistory: RunHandler([this] { m_flow.RestartHistory(); }); break;
    default: break;
    }
    if (next)
        next();
}

void TStatisticsLink::ShowCounted()
{
    if (m_dialog)
        RunHandler([this] { m_dialog->ShowStatistics(m_flow.Statistics(true)); });
}

void TStatisticsLink::LessonFileChosen(const QByteArray &from, const QByteArray &to)
{
    RunHandler([&] {
        if (m_flow.RelocateLesson(from.toStdString(), to.toStdString()) == TRelocation::NotTheLesson) {
            ShowInformationBox(m_dialog, tr("В файле «%1» нет ни урока «%2», ни одного из его вопросов. История "
                                            "урока осталась как была.")
                                             .arg(QDir::toNativeSeparators(DecodePath(to.toStdString())),
                                                  QFileInfo(DecodePath(from.toStdString())).fileName()));
            return;
        }
        // The schedule follows the file now: it is counted again, and the window shows it then.
        m_dueWatch.Count();
        if (m_dialog)
            m_dialog->ShowStatistics(m_flow.Statistics(!m_dueWatch.Counting()));
    });
}

void TStatisticsLink::SetDesiredRetention(double retention)
{
    m_dueWatch.SetDesiredRetention(retention);
    TWindowSettings().SetDesiredRetention(retention);
}

} // namespace quenlark
