// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "content/LessonState.h"
#include "content/QuestionTable.h"
#include "flow/DueQuestions.h"
#include "flow/LessonFlow.h"
#include "formats/ImportText.h"
#include "formats/WordList.h"
#include "history/History.h"
#include "runtime/Clock.h"
#include "runtime/Random.h"
#include "ui/DueCounter.h"
#include "ui/ParameterFitter.h"
#include "ui/TrainerDisplay.h"

#include <QMainWindow>
#include <QPointer>

#include <exception>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QFileDialog;
class QLabel;
class QMenu;
class QTimer;

namespace quenlark {

class TAnswerPanel;
class TAutoLabel;
class TCaptionLabel;
class TLessonEditor;
class TStatisticsDialog;
class TLessonSummaryDialog;

/// The trainer's main window: the question area, the five answer rows, the score panel and
/// the menu. It owns the question table and the lesson state, forwards every command to the
/// lesson flow, and shows what the flow tells it to through its display.
class TForm1 final : public QMainWindow
{
    Q_OBJECT

public:
    /// The window on the system's clock.
    explicit TForm1(QWidget *parent = nullptr);
    /// The window on a clock of its owner's, which outlives it.
    explicit TForm1(const TClock &clock, QWidget *parent = nullptr);
    ~TForm1() override;

    /// Opens a lesson file as "Открыть" would, once the window has been activated.
    void openAtStartUp(const QString &path);
    /// The same for a file named in the bytes the file system spells it with, as the command
    /// line gives them: a name that is no valid UTF-8 opens all the same.
    void openFileNameAtStartUp(const std::string &fileName);

    const TLessonState &lessonState() const { return State; }
    const TQuestionTable &questions() const { return Questions; }

    /// Whether a lesson runs: the lesson file is then neither opened again nor edited.
    bool lessonRunning() const;
    /// The lesson editor saved a lesson file: the open lesson is read again when it is that
    /// file and no lesson runs.
    void lessonSaved(const QString &path);
    /// Opens the lesson file and starts a lesson on it, as "Открыть" and "Начать урок" would.
    void tryLesson(const QString &path);

signals:
    /// The lesson editor is to open the file at path and list its problems ("Открыть в
    /// редакторе" of a problems box).
    void editorFileRequested(const QString &path);

private slots:
    void N3Click();
    void N4Click();
    void N5Click();
    void N6Click();
    void N7Click();
    void N9Click();
    void N11Click();
    void N12Click();
    void ImportClick();
    void RepeatMistakesClick();
    void SaveMistakesClick();
    void StatisticsClick();
    void ReviewDueClick();
    /// "Разбор урока": the summary of the lesson that ended last, in a window beside the trainer's.
    void LessonSummaryClick();
    /// Counts how many questions are due on a thread of its own, with a connection of its own to
    /// the history: the window goes on meanwhile. The count is shown by DueCounted.
    void CountDue();
    /// Schedules by that desired retention from now on, and keeps it.
    void SetDesiredRetention(double retention);
    /// Local midnight has come (MidnightTimer): today's count is made again.
    void MidnightPassed();
    /// Looks at the clock (ClockWatchTimer, every minute): a wall clock set, a sleep of the
    /// machine or another time zone makes the count again and the midnight timer armed anew.
    void WatchClock();
    void EditorClick();
    void AnswerClick(int slot);

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    TForm1(const TClock *clock, QWidget *parent);
    /// Arms MidnightTimer to the next local midnight by the clock.
    void ArmMidnight();
    void BuildWindow();
    void BuildMenu();
    void FormCreate();
    void FormActivate();
    /// @return whether the lesson was opened.
    bool OpenLessonFile(const QString &path);
    bool OpenLessonBytes(const std::string &path);
    QFileDialog *OpenDialog();
    bool OpenQuestionFile(const std::string &path);
    /// How the word list at path (source, of format) becomes questions: as the window's settings
    /// keep it, or, the first time, as the user chooses (then kept); nothing when the user gives up.
    std::optional<TWordListOptions> AskWordListOptions(const std::string &path, TByteSource &source,
                                                       TQuestionFormat format);
    /// Opens the questions an import read as the lesson, then tells how many were read in a
    /// notice that closes by itself, and lists every problem in a box of its own.
    void OpenImported(const std::string &path, TImportResult imported);
    void ShowImportNotice(qsizetype questions);
    /// Shows text over the window in a notice that goes by itself, without touching the window's
    /// layout or caption; it takes the place of the one shown before.
    void ShowPassingNotice(const QString &text, const QString &name);
    /// The box of what an import of the file at path left out or changed.
    void ShowImportProblems(const std::string &path, const TImportResult &imported);
    /// Shows the lesson editor with the file at path opened in it, its problems listed.
    void OpenInEditor(const std::string &path);
    QFileDialog *ImportDialog();
    /// Shows how many questions are due in the review command and tells the flow, which enables
    /// the review when any is and no lesson runs; counts again when asked to meanwhile.
    void DueCounted(const std::shared_ptr<TDueCount> &count, const std::exception_ptr &failure);
    void ParametersFitted(const std::shared_ptr<TFitReport> &report, const std::exception_ptr &failure);
    /// Tells where the mistakes went, in a notice that does not wait for a click.
    void ShowMistakesSaved(const QString &path, std::int64_t slashes);
    /// Points the history of the lesson recorded at from at the file at to, if it is that lesson.
    void LessonFileChosen(const QByteArray &from, const QByteArray &to);

    /// The system's clock when the window's owner gave none; the clock every time comes from.
    std::unique_ptr<TSystemClock> m_systemClock;
    const TClock &m_clock;
    TQuestionTable Questions;
    TLessonState State;
    StdRandomSource m_random;
    /// The history of lessons, opened at its first use.
    THistory m_history;
    /// What the flow shows goes to the window's widgets through here.
    TTrainerDisplay m_display;
    TLessonFlow m_flow;

    bool m_activated = false;
    bool m_painted = false;
    std::string m_startUpLesson;

    TCaptionLabel *KLabel21 = nullptr;
    TAnswerPanel *GroupBox2 = nullptr;
    TAutoLabel *Label6 = nullptr;
    TAutoLabel *Label7 = nullptr;
    TAutoLabel *Label8 = nullptr;
    TAutoLabel *Label10 = nullptr;
    /// In GroupBox4: where a review stands, empty outside one.
    QLabel *ReviewPosition = nullptr;

    QAction *N4 = nullptr;
    QAction *N5 = nullptr;
    QAction *N6 = nullptr;
    QAction *N7 = nullptr;
    QAction *N9 = nullptr;
    QAction *m_repeatMistakes = nullptr;
    QAction *m_reviewDue = nullptr;
    QAction *m_saveMistakes = nullptr;
    QAction *m_statistics = nullptr;
    QAction *actionEditor = nullptr;
    QPointer<TLessonEditor> m_editor;
    /// The statistics window while it is open.
    QPointer<TStatisticsDialog> m_statisticsDialog;
    QAction *actionLessonSummary = nullptr;
    QPointer<TLessonSummaryDialog> m_summaryWindow;
    QPointer<QWidget> m_importNotice;
    QFileDialog *OpenDialog1 = nullptr;
    QAction *actionImport = nullptr;
    QFileDialog *m_importDialog = nullptr;

    /// Counts what is due; a count runs while m_counting, and another follows it when one was
    /// asked for meanwhile. Closing the window never waits for it.
    TDueCounter m_dueCounter;
    bool m_counting = false;
    /// Fits the memory model to the learner's reviews and judges it, on a thread of its own; the
    /// last report's figures go to the statistics window.
    TParameterFitter m_fitter;
    std::optional<TPredictionQuality> m_quality;
    bool m_countAgain = false;
    /// Whether the first count since start-up has been told.
    bool m_dueTold = false;
    /// What makes the count stale besides a lesson: midnight, a clock set, a sleep, a zone.
    QTimer *m_midnightTimer = nullptr;
    QTimer *m_clockWatchTimer = nullptr;
    TClockWatch m_clockWatch;
};

} // namespace quenlark
