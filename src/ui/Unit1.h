// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "content/LessonState.h"
#include "content/QuestionTable.h"
#include "flow/FileOpening.h"
#include "flow/LessonFlow.h"
#include "history/History.h"
#include "runtime/Clock.h"
#include "runtime/Random.h"
#include "ui/DueWatch.h"
#include "ui/ImportFeedback.h"
#include "ui/StatisticsLink.h"
#include "ui/TrainerDisplay.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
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
    /// Counts how many questions are due on a thread of its own (TDueWatch): the window goes on
    /// meanwhile.
    void CountDue();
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
    void BuildWindow();
    void BuildMenu();
    void FormCreate();
    void FormActivate();
    /// Runs a command of the flow under the one handler; a lesson it ended makes the count of what
    /// is due again.
    bool RunFlow(const std::function<void()> &command);
    /// Opens the file at path, a lesson or a question bank, through the one door of every file.
    /// @return whether nothing was thrown.
    bool OpenFile(const std::string &path, TFileOrigin origin, std::optional<TQuestionFormat> chosen = {});
    /// The same for a path of the open-file dialogs, made absolute.
    bool OpenLessonFile(const QString &path);
    QFileDialog *OpenDialog();
    /// Shows the lesson editor with the file at path opened in it, its problems listed.
    void OpenInEditor(const std::string &path);
    QFileDialog *ImportDialog();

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
    QAction *actionLessonSummary = nullptr;
    QPointer<TLessonSummaryDialog> m_summaryWindow;
    QFileDialog *OpenDialog1 = nullptr;
    QAction *actionImport = nullptr;
    QFileDialog *m_importDialog = nullptr;

    /// The count of what is due and the fit of the memory model, on threads of their own; it goes
    /// (stopping and waiting for them) before anything it uses.
    TDueWatch m_dueWatch;
    /// The import's boxes and the notices that go by themselves.
    TImportFeedback m_feedback;
    /// The door every file but Открыть's comes in by.
    TFileOpening m_opening;
    /// The statistics window's glue.
    TStatisticsLink m_statisticsLink;
};

} // namespace quenlark
