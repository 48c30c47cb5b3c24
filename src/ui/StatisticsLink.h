// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>

class QWidget;

namespace quenlark {

class TDueWatch;
class THistory;
class TLessonFlow;
class TStatisticsDialog;

/// The statistics window as the main window opens it ("Статистика"): filled in by the flow with
/// what is known at once and again when the count under way ends, with the figures of the last fit
/// and the desired retention, which it sets; what it asks for (a review, a lesson, a drill, a new
/// history) runs once it has closed.
class TStatisticsLink final : public QObject
{
    Q_OBJECT

public:
    TStatisticsLink(QWidget &window, TLessonFlow &flow, THistory &history, TDueWatch &dueWatch);

    /// Opens the statistics window modally and returns when it has closed and what it asked for
    /// has run.
    void Open();
    /// The window open meanwhile shows what the count it waited for found.
    void ShowCounted();

signals:
    /// The window asked for the review of the questions due today.
    void reviewRequested();
    /// The window asked for the lesson file at path (in the file system's bytes) to open.
    void lessonChosen(const QByteArray &path);

private:
    /// Points the history of the lesson recorded at from at the file at to, if it is that lesson.
    void LessonFileChosen(const QByteArray &from, const QByteArray &to);
    /// Schedules by that desired retention from now on, and keeps it.
    void SetDesiredRetention(double retention);

    QWidget &m_window;
    TLessonFlow &m_flow;
    THistory &m_history;
    TDueWatch &m_dueWatch;
    /// The statistics window while it is open.
    QPointer<TStatisticsDialog> m_dialog;
};

} // namespace quenlark
