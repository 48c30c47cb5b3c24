// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Unit1.h"

#include "runtime/TextFile.h"
#include "settings/Settings.h"
#include "ui/AnswerPanel.h"
#include "ui/ErrorHandler.h"
#include "ui/FileFilters.h"
#include "ui/LanguageMenu.h"
#include "ui/LessonEditor.h"
#include "ui/LessonSummaryDialog.h"
#include "ui/LessonSummaryModel.h"
#include "ui/Messages.h"
#include "ui/SystemLook.h"
#include "ui/TextCodec.h"
#include "ui/TrainerArea.h"
#include "ui/Unit2.h"
#include "ui/Unit4.h"
#include "ui/Unit5.h"
#include "ui/Unit6.h"
#include "ui/WindowSettings.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QCompleter>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>

namespace quenlark {

namespace {

/// The completion list of a file dialog's name field is a window of its own, which would stay
/// on screen over the main window when the dialog closes from under it, however it closes.
void CloseCompletionWithDialog(QFileDialog *dialog)
{
    const char *const kConnected = "quenlarkClosesCompletion";
    if (dialog->property(kConnected).toBool())
        return;
    dialog->setProperty(kConnected, true);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog] {
        for (QCompleter *completer : dialog->findChildren<QCompleter *>()) {
            if (completer->popup())
                completer->popup()->hide();
        }
    });
}

/// The lesson editor over the trainer's window: it tells the trainer of a lesson saved and of a
/// lesson to try, and opens the files the trainer asks it to.
TLessonEditor *NewEditor(TForm1 &trainer)
{
    auto *editor = new TLessonEditor(&trainer, [&trainer] { return trainer.lessonRunning(); });
    QObject::connect(editor, &TLessonEditor::lessonSaved, &trainer, &TForm1::lessonSaved);
    QObject::connect(editor, &TLessonEditor::tryLessonRequested, &trainer, &TForm1::tryLesson);
    QObject::connect(&trainer, &TForm1::editorFileRequested, editor, &TLessonEditor::openFile);
    return editor;
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : TForm1(nullptr, parent)
{}

TForm1::TForm1(const TClock &clock, QWidget *parent)
    : TForm1(&clock, parent)
{}

TForm1::TForm1(const TClock *clock, QWidget *parent)
    : QMainWindow(parent)
    , m_systemClock(clock == nullptr ? std::make_unique<TSystemClock>() : nullptr)
    , m_clock(clock != nullptr ? *clock : *m_systemClock)
    , m_history(m_clock)
    , m_display(*this, Questions)
    , m_flow(Questions, State, m_random, m_display)
    , m_dueWatch(*this, m_clock, m_history, m_flow)
    , m_feedback(*this, m_flow, [this](const std::string &path) { OpenInEditor(path); })
    , m_opening(m_flow, m_feedback, ImportedTrueFalseWords())
    , m_statisticsLink(*this, m_flow, m_history, m_dueWatch)
{
    m_flow.UseHistory(m_history);
    // The desired retention the learner set in the statistics window.
    {
        TScheduleRule rule = m_history.ScheduleRule();
        rule.DesiredRetention = TWindowSettings::KeptDesiredRetention();
        m_history.SetScheduleRule(rule);
    }
    setObjectName(QStringLiteral("Form1"));
    connect(&m_dueWatch, &TDueWatch::counted, this, [this](qint64 due) {
        //: The review command with the number of questions due today.
        m_reviewDue->setText(due > 0 ? tr("Повторить сегодня (%1)").arg(due) : tr("Повторить сегодня"));
    });
    connect(&m_dueWatch, &TDueWatch::firstDueFound, this,
            [this](qint64 due) { m_feedback.ShowPassingNotice(DueTodayText(due), QStringLiteral("DueNotice")); });
    connect(&m_dueWatch, &TDueWatch::countEnded, &m_statisticsLink, &TStatisticsLink::ShowCounted);
    connect(&m_statisticsLink, &TStatisticsLink::reviewRequested, this, &TForm1::ReviewDueClick);
    connect(&m_statisticsLink, &TStatisticsLink::lessonChosen, this,
            [this](const QByteArray &path) { OpenFile(path.toStdString(), TFileOrigin::Named); });
    setWindowTitle(QStringLiteral("Quenlark"));
    setAcceptDrops(true);
    BuildWindow();
    BuildMenu();
    m_display.setWidgets({
        .Question = KLabel21,
        .Answers = GroupBox2,
        .RightCount = Label6,
        .WrongCount = Label7,
        .AttemptCount = Label8,
        .RemainingCount = Label10,
        .Open = N4,
        .Import = actionImport,
        .Parameters = N5,
        .Start = N6,
        .Abort = N7,
        .PreviousAnswer = N9,
        .RepeatMistakes = m_repeatMistakes,
        .SaveMistakes = m_saveMistakes,
        .Statistics = m_statistics,
        .LessonEditor = actionEditor,
        .ReviewDue = m_reviewDue,
        .ReviewPosition = ReviewPosition,
        .LessonSummary = actionLessonSummary,
    });
    // The summary is one key away once the result window has closed.
    m_display.setResultClosed([this] {
        m_feedback.ShowPassingNotice(
            //: A notice after a lesson: the key that opens its summary.
            tr("Разбор урока: %1").arg(actionLessonSummary->shortcut().toString(QKeySequence::NativeText)),
            QStringLiteral("LessonSummaryNotice"));
    });
    m_display.setOpenInEditor([this](const std::string &path) { OpenInEditor(path); });

    // A fixed size; the window is centred on the screen.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::BuildWindow()
{
    auto *client = new TTrainerArea(this);
    setCentralWidget(client);
    KLabel21 = client->Question();
    GroupBox2 = client->Answers();
    connect(GroupBox2, &TAnswerPanel::answered, this, &TForm1::AnswerClick);
    Label6 = client->RightCount();
    Label7 = client->WrongCount();
    Label8 = client->AttemptCount();
    Label10 = client->RemainingCount();
    ReviewPosition = client->ReviewPosition();
}

void TForm1::BuildMenu()
{
    QMenuBar *mainMenu = menuBar();
    mainMenu->setObjectName(QStringLiteral("MainMenu1"));

    //: The spaces after the word widen the menu bar's first menu, as they always have.
    QMenu *n1 = mainMenu->addMenu(tr("Файл   "));
    n1->setObjectName(QStringLiteral("N1"));
    N4 = n1->addAction(tr("Открыть"), this, &TForm1::N4Click);
    N4->setObjectName(QStringLiteral("N4"));
    N5 = n1->addAction(tr("Параметры"), this, &TForm1::N5Click);
    N5->setObjectName(QStringLiteral("N5"));
    n1->addSeparator()->setObjectName(QStringLiteral("N2"));
    QAction *n3 = n1->addAction(tr("Выход"), this, &TForm1::N3Click);
    n3->setObjectName(QStringLiteral("N3"));
    n3->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    n1->addSeparator();
    actionImport = n1->addAction(tr("Импорт…"), this, &TForm1::ImportClick);
    actionImport->setObjectName(QStringLiteral("actionImport"));
    m_saveMistakes = n1->addAction(tr("Сохранить ошибки как урок…"), this, &TForm1::SaveMistakesClick);
    m_saveMistakes->setObjectName(QStringLiteral("actionSaveMistakes"));
    actionEditor = n1->addAction(tr("Редактор уроков"), this, &TForm1::EditorClick);
    actionEditor->setObjectName(QStringLiteral("actionEditor"));
    n1->addMenu(new TLanguageMenu(n1));

    QMenu *n8 = mainMenu->addMenu(tr("Урок"));
    n8->setObjectName(QStringLiteral("N8"));
    N6 = n8->addAction(tr("Начать урок"), this, &TForm1::N6Click);
    N6->setObjectName(QStringLiteral("N6"));
    N7 = n8->addAction(tr("Прервать урок"), this, &TForm1::N7Click);
    N7->setObjectName(QStringLiteral("N7"));
    N9 = n8->addAction(tr("Предыдущий ответ"), this, &TForm1::N9Click);
    N9->setObjectName(QStringLiteral("N9"));
    m_repeatMistakes = n8->addAction(tr("Повторить ошибки"), this, &TForm1::RepeatMistakesClick);
    m_repeatMistakes->setObjectName(QStringLiteral("actionRepeatMistakes"));
    m_statistics = n8->addAction(tr("Статистика"), this, &TForm1::StatisticsClick);
    m_statistics->setObjectName(QStringLiteral("actionStatistics"));
    m_reviewDue = n8->addAction(tr("Повторить сегодня"), this, &TForm1::ReviewDueClick);
    m_reviewDue->setObjectName(QStringLiteral("actionReviewDue"));
    // A key of its own, beside those of the original commands: the notice at start-up names it.
    m_reviewDue->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    m_reviewDue->setEnabled(false);
    actionLessonSummary = n8->addAction(tr("Разбор урока"), this, &TForm1::LessonSummaryClick);
    actionLessonSummary->setObjectName(QStringLiteral("actionLessonSummary"));
    // A key of its own, beside those of the original commands: the notice after a lesson names it.
    actionLessonSummary->setShortcut(QKeySequence(Qt::Key_F6));
    actionLessonSummary->setEnabled(false);
    // The summary is of the lesson that ended last: its window goes when the next one starts.
    connect(actionLessonSummary, &QAction::changed, this, [this] {
        if (!actionLessonSummary->isEnabled() && m_summaryWindow != nullptr)
            m_summaryWindow->close();
    });

    QMenu *n10 = mainMenu->addMenu(QStringLiteral("Help"));
    n10->setObjectName(QStringLiteral("N10"));
    QAction *n11 = n10->addAction(tr("Формат файла с уроком"), this, &TForm1::N11Click);
    n11->setObjectName(QStringLiteral("N11"));

    QAction *n12 = mainMenu->addAction(tr("О программе"), this, &TForm1::N12Click);
    n12->setObjectName(QStringLiteral("N12"));
}

QFileDialog *TForm1::OpenDialog()
{
    // Made at the first Open, not with the window: it is the dearest part of the start-up.
    // From then on it lives as long as the window, so each Open offers the file chosen last.
    if (OpenDialog1 == nullptr) {
        OpenDialog1 = new QFileDialog(this);
        OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
        OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
        // A name of a file that does not exist may be typed; reading it then says "File not found".
        OpenDialog1->setFileMode(QFileDialog::AnyFile);
        OpenDialog1->setNameFilter(QStringLiteral("Quenlark files (*.qk)"));
        OpenDialog1->setDefaultSuffix(QStringLiteral("qk"));
    }
    return OpenDialog1;
}

void TForm1::FormCreate()
{
    RunHandler([this] { m_flow.StartUp(); });
}

void TForm1::FormActivate()
{
    m_flow.FirstActivation();
    if (!m_startUpLesson.empty()) {
        QTimer::singleShot(0, this, [this, path = m_startUpLesson] { OpenFile(path, TFileOrigin::Named); });
        m_startUpLesson.clear();
    }
}

bool TForm1::event(QEvent *event)
{
    // The first activation happens once, as the window comes up; dialogs and message boxes
    // that close later do not bring it back.
    if (!m_activated && (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)) {
        m_activated = true;
        FormActivate();
    }
    // What is due is counted once the window has painted itself, on a thread of its own: the
    // start-up does not wait for it.
    if (!m_painted && event->type() == QEvent::Paint) {
        m_painted = true;
        m_dueWatch.Begin();
    }
    // Every file dialog of the window, the open dialog as any other, takes its completion
    // list with it when it closes. A dialog is polished before it is first shown.
    if (event->type() == QEvent::ChildPolished) {
        if (auto *dialog = qobject_cast<QFileDialog *>(static_cast<QChildEvent *>(event)->child()))
            CloseCompletionWithDialog(dialog);
    }
    return QMainWindow::event(event);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // The lesson editor goes with the window: its unsaved changes are saved or given up first.
    if (m_editor != nullptr && !m_editor->close()) {
        event->ignore();
        return;
    }
    // A lesson still running is recorded as aborted, so its answers count in the schedule.
    m_flow.RecordOnClose();
    QMainWindow::closeEvent(event);
}

void TForm1::openAtStartUp(const QString &path)
{
    // The caption shows the full path, as after the open-file dialog.
    openFileNameAtStartUp(EncodePath(QFileInfo(path).absoluteFilePath()));
}

void TForm1::openFileNameAtStartUp(const std::string &fileName)
{
    const std::string path = TFileOpening::AbsolutePath(fileName);
    if (m_activated)
        QTimer::singleShot(0, this, [this, path] { OpenFile(path, TFileOrigin::Named); });
    else
        m_startUpLesson = path;
}

bool TForm1::OpenLessonFile(const QString &path)
{
    // The caption shows the full path, as after the open-file dialog.
    return OpenFile(EncodePath(QFileInfo(path).absoluteFilePath()), TFileOrigin::Named);
}

bool TForm1::OpenFile(const std::string &path, TFileOrigin origin, std::optional<TQuestionFormat> chosen)
{
    return RunHandler([&] { m_opening.Open(path, origin, chosen); });
}

QFileDialog *TForm1::ImportDialog()
{
    if (m_importDialog == nullptr) {
        m_importDialog = new QFileDialog(this);
        m_importDialog->setObjectName(QStringLiteral("ImportDialog"));
        m_importDialog->setWindowTitle(tr("Импорт вопросов"));
        m_importDialog->setAcceptMode(QFileDialog::AcceptOpen);
        m_importDialog->setFileMode(QFileDialog::ExistingFile);
        m_importDialog->setNameFilters(ReadFormatFilters(false));
    }
    return m_importDialog;
}

void TForm1::ImportClick()
{
    QFileDialog *dialog = ImportDialog();
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    OpenFile(EncodePath(dialog->selectedFiles().constFirst()), TFileOrigin::Imported,
             FilterFormat(dialog->selectedNameFilter()));
}

bool TForm1::lessonRunning() const
{
    return m_flow.LessonRunning();
}

void TForm1::lessonSaved(const QString &path)
{
    const std::string &lesson = m_flow.LessonPath();
    if (lessonRunning() || lesson.empty())
        return;
    const QFileInfo saved(path);
    const QFileInfo open(DecodePath(lesson));
    if (saved.canonicalFilePath() == open.canonicalFilePath())
        OpenFile(lesson, TFileOrigin::Named);
}

void TForm1::tryLesson(const QString &path)
{
    if (!OpenLessonFile(path))
        return;
    // A teacher checks every question once, in the file's order, whatever the settings say.
    RunFlow([this] { m_flow.StartTryRound(); });
    raise();
    activateWindow();
}

void TForm1::OpenInEditor(const std::string &path)
{
    // After the box that asked has closed, and the file is the window's lesson.
    const QString file = DecodePath(path);
    QMetaObject::invokeMethod(
        this,
        [this, file] {
            if (m_editor == nullptr)
                m_editor = NewEditor(*this);
            m_editor->show();
            m_editor->raise();
            m_editor->activateWindow();
            emit editorFileRequested(file);
        },
        Qt::QueuedConnection);
}

void TForm1::EditorClick()
{
    if (m_editor == nullptr) {
        m_editor = NewEditor(*this);
        if (!m_flow.LessonPath().empty())
            m_editor->openFile(DecodePath(m_flow.LessonPath()));
    }
    m_editor->show();
    m_editor->raise();
    m_editor->activateWindow();
}

void TForm1::N3Click()
{
    close();
}

void TForm1::N4Click()
{
    RunHandler([this] {
        QFileDialog *dialog = OpenDialog();
        if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
            return;
        const QString path = dialog->selectedFiles().constFirst();
        dialog->selectFile(path);
        m_flow.OpenLesson(EncodePath(path));
    });
}

void TForm1::N5Click()
{
    RunHandler([this] {
        // The dialog shows the file as it is now; whichever way it closes, the settings are
        // read again, so an aborted lesson's countdown is back at the configured number.
        // A file that cannot be read is reported, and the dialog opens all the same on what
        // the read reached and the defaults for the rest, so that "Ок" can mend the file.
        TLessonState offered = SettingsOnOffer(State);
        RunHandler([&offered] { ReadFromFile(offered); });
        TForm2 dialog(this, offered);
        dialog.exec();
        ReadFromFile(State);
    });
}

void TForm1::N6Click()
{
    RunFlow([this] { m_flow.StartLesson(); });
}

void TForm1::N7Click()
{
    RunFlow([this] { m_flow.AbortLesson(); });
}

void TForm1::N9Click()
{
    RunHandler([this] {
        TForm4 dialog(this, Questions[State.PrevIndex], Questions.Encoding());
        dialog.exec();
    });
}

void TForm1::N11Click()
{
    RunHandler([this] {
        TForm5 dialog(this);
        dialog.exec();
    });
}

void TForm1::N12Click()
{
    RunHandler([this] {
        TForm6 dialog(this);
        dialog.exec();
    });
}

void TForm1::RepeatMistakesClick()
{
    RunFlow([this] { m_flow.StartRepeatRound(); });
}

void TForm1::ReviewDueClick()
{
    RunFlow([this] {
        const TReviewStart start = m_flow.StartReview();
        // Said once for the same questions left out; the statistics window names their lessons.
        if (start.MissingChanged)
            ShowInformationBox(this, MissingQuestionsText(start.Missing) + UnreadLessonsText(start.Unread));
    });
}

void TForm1::LessonSummaryClick()
{
    if (m_summaryWindow == nullptr) {
        auto *window = new TLessonSummaryDialog(this, m_flow.Summary());
        window->setAttribute(Qt::WA_DeleteOnClose);
        // Its buttons are the menu's commands: on and off with them.
        window->setRepeatEnabled(m_repeatMistakes->isEnabled());
        window->setSaveMistakesEnabled(m_saveMistakes->isEnabled());
        connect(m_repeatMistakes, &QAction::changed, window,
                [this, window] { window->setRepeatEnabled(m_repeatMistakes->isEnabled()); });
        connect(m_saveMistakes, &QAction::changed, window,
                [this, window] { window->setSaveMistakesEnabled(m_saveMistakes->isEnabled()); });
        connect(window, &TLessonSummaryDialog::repeatMistakes, this, &TForm1::RepeatMistakesClick);
        connect(window, &TLessonSummaryDialog::saveMistakes, this, &TForm1::SaveMistakesClick);
        connect(window, &TLessonSummaryDialog::saveReport, this, [this, window](const QString &path) {
            // A file of the user's, written as lessons are: never onto the open lesson.
            if (RunHandler([&] { m_flow.SaveSummaryReport(EncodePath(path), SummaryReportWords()); }))
                window->reportSaved(path);
        });
        m_summaryWindow = window;
    }
    m_summaryWindow->show();
    m_summaryWindow->raise();
    m_summaryWindow->activateWindow();
}

void TForm1::CountDue()
{
    m_dueWatch.Count();
}

bool TForm1::RunFlow(const std::function<void()> &command)
{
    const bool running = m_flow.LessonRunning();
    const bool done = RunHandler(command);
    // What is due is counted again after each lesson: the flow switches the review on then.
    if (running && !m_flow.LessonRunning())
        QTimer::singleShot(0, this, &TForm1::CountDue);
    return done;
}

void TForm1::SaveMistakesClick()
{
    RunHandler([this] {
        QFileDialog dialog(this);
        dialog.setObjectName(QStringLiteral("SaveMistakesDialog"));
        dialog.setWindowTitle(tr("Сохранить ошибки как урок"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("Quenlark files (*.qk)"));
        dialog.setDefaultSuffix(QStringLiteral("qk"));
        // Beside the lesson, under its name: "урок.qk" gives "урок-ошибки.qk".
        const QFileInfo lesson(DecodePath(m_flow.LessonPath()));
        dialog.setDirectory(lesson.absolutePath());
        //: Ends the name offered for the mistakes of a lesson: "урок.qk" gives "урок-ошибки.qk".
        dialog.selectFile(lesson.completeBaseName() + tr("-ошибки.qk"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        const QString path = dialog.selectedFiles().constFirst();
        m_feedback.ShowMistakesSaved(path, m_flow.SaveMistakes(EncodePath(path)));
    });
}

void TForm1::StatisticsClick()
{
    m_statisticsLink.Open();
}

void TForm1::AnswerClick(int slot)
{
    RunFlow([this, slot] { m_flow.AnswerClick(slot); });
}

void TForm1::keyPressEvent(QKeyEvent *event)
{
    if (GroupBox2->pressKey(*event)) {
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls() && event->mimeData()->urls().constFirst().isLocalFile())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event)
{
    const QString path = event->mimeData()->urls().constFirst().toLocalFile();
    event->acceptProposedAction();
    // GIFT and Aiken files open by their content; the door refuses what is no lesson.
    OpenFile(EncodePath(QFileInfo(path).absoluteFilePath()), TFileOrigin::Dropped);
}

} // namespace quenlark
