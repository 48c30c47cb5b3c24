// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Unit1.h"

#include "formats/QuestionFormats.h"
#include "runtime/FileSource.h"
#include "runtime/TextFile.h"
#include "settings/Settings.h"
#include "ui/AnswerPanel.h"
#include "ui/AutoLabel.h"
#include "ui/CaptionLabel.h"
#include "ui/ErrorHandler.h"
#include "ui/Fonts.h"
#include "ui/GroupFrame.h"
#include "ui/LanguageMenu.h"
#include "ui/LessonEditor.h"
#include "ui/LessonSummaryDialog.h"
#include "ui/LessonSummaryModel.h"
#include "ui/Messages.h"
#include "ui/PredictionQualityPanel.h"
#include "ui/StatisticsDialog.h"
#include "ui/SystemLook.h"
#include "ui/TextCodec.h"
#include "ui/Unit2.h"
#include "ui/Unit4.h"
#include "ui/Unit5.h"
#include "ui/Unit6.h"
#include "ui/WindowSettings.h"
#include "ui/WordListDialog.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QCloseEvent>
#include <QCompleter>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <system_error>
#include <utility>

namespace quenlark {

namespace {

const QColor kBackground(0x00, 0x40, 0x80);
const QColor kCaptionColour(0xC4, 0xCB, 0x34);
constexpr int kLabelHeight = 13;
/// How long a notice that goes by itself (after an import, at start-up) stays, in milliseconds.
constexpr int kImportNoticeTime = 5000;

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

/// How often the window looks whether the clock was set, the machine slept or the zone changed.
constexpr int kClockWatchMs = 60 * 1000;

/// A lesson file by its name: such a file is never read as anything else.
bool IsLessonName(const QString &path)
{
    return IsLessonFileName(EncodePath(path));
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
    , m_dueCounter(*this, m_clock,
                   [this](const std::shared_ptr<TDueCount> &count, const std::exception_ptr &failure) {
                       DueCounted(count, failure);
                   })
    , m_fitter(*this, m_clock,
               [this](const std::shared_ptr<TFitReport> &report, const std::exception_ptr &failure) {
                   ParametersFitted(report, failure);
               })
    , m_clockWatch(m_clock)
{
    m_flow.UseHistory(m_history);
    // The desired retention the learner set in the statistics window.
    {
        TScheduleRule rule = m_history.ScheduleRule();
        rule.DesiredRetention = TWindowSettings::KeptDesiredRetention();
        m_history.SetScheduleRule(rule);
    }
    setObjectName(QStringLiteral("Form1"));
    m_midnightTimer = new QTimer(this);
    m_midnightTimer->setObjectName(QStringLiteral("MidnightTimer"));
    m_midnightTimer->setSingleShot(true);
    // Not a moment before midnight: a coarse timer may fire early.
    m_midnightTimer->setTimerType(Qt::PreciseTimer);
    connect(m_midnightTimer, &QTimer::timeout, this, &TForm1::MidnightPassed);
    m_clockWatchTimer = new QTimer(this);
    m_clockWatchTimer->setObjectName(QStringLiteral("ClockWatchTimer"));
    m_clockWatchTimer->setInterval(kClockWatchMs);
    connect(m_clockWatchTimer, &QTimer::timeout, this, &TForm1::WatchClock);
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
        ShowPassingNotice(QString::fromUtf8("Разбор урока: %1")
                              .arg(actionLessonSummary->shortcut().toString(QKeySequence::NativeText)),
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
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(687, 426);
    client->setFont(Tahoma(11));
    QPalette colours = client->palette();
    colours.setColor(QPalette::Window, kBackground);
    client->setPalette(colours);
    client->setAutoFillBackground(true);
    setCentralWidget(client);

    const QFont bold = Tahoma(11, true);

    new TAutoLabel(client, QStringLiteral("Label1"), {218, 408}, kLabelHeight, bold, QColor(0xC0, 0xC0, 0xC0),
                   kBackground, QString::fromUtf8("Quenlark — тренажёр тестов с выбором ответа, свободная программа"));

    auto *groupBox1 = new TGroupFrame(client, QStringLiteral("GroupBox1"), {4, 2, 679, 133});
    KLabel21 = new TCaptionLabel(groupBox1);
    KLabel21->setObjectName(QStringLiteral("KLabel21"));
    KLabel21->setGeometry(2, 15, 675, 116);
    KLabel21->setFont(Tahoma(15, true));
    QPalette white = KLabel21->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    KLabel21->setPalette(white);
    KLabel21->setText(QStringLiteral("Quenlark V1.0b"));

    GroupBox2 = new TAnswerPanel(client, bold, kBackground, kLabelHeight);
    connect(GroupBox2, &TAnswerPanel::answered, this, &TForm1::AnswerClick);

    auto *groupBox3 = new TGroupFrame(client, QStringLiteral("GroupBox3"), {6, 344, 207, 79});
    const auto caption = [&](const char *name, int top, const char *text) {
        new TAutoLabel(groupBox3, QLatin1String(name), {6, top}, kLabelHeight, bold, kCaptionColour, kBackground,
                       QString::fromUtf8(text));
    };
    caption("Label2", 10, "Правильно:");
    caption("Label3", 24, "Неправильно:");
    caption("Label4", 38, "Всего попыток:");
    caption("Label9", 52, "Всего вопросов осталось:");
    const auto value = [&](const char *name, int top, const QColor &colour, const char *spoken) {
        auto *label = new TAutoLabel(groupBox3, QLatin1String(name), {162, top}, kLabelHeight, bold, colour,
                                     kBackground, QLatin1String(name));
        // A screen reader hears the value with its caption, which is a label of its own.
        label->setSpokenCaption(QString::fromUtf8(spoken));
        return label;
    };
    Label6 = value("Label6", 10, QColor(0x00, 0xFF, 0x00), "Правильно:");
    Label7 = value("Label7", 24, QColor(0xFF, 0x00, 0x00), "Неправильно:");
    Label8 = value("Label8", 38, QColor(0xFF, 0xFF, 0x00), "Всего попыток:");
    Label10 = value("Label10", 52, QColor(0xFF, 0xFF, 0x00), "Всего вопросов осталось:");

    auto *groupBox4 = new TGroupFrame(client, QStringLiteral("GroupBox4"), {216, 344, 465, 63});
    groupBox4->setFont(bold);
    // A review tells in the empty frame that it is one, and where its question comes from.
    ReviewPosition = new QLabel(groupBox4);
    ReviewPosition->setObjectName(QStringLiteral("ReviewPosition"));
    ReviewPosition->setTextFormat(Qt::PlainText);
    ReviewPosition->setGeometry(8, 16, 465 - 16, 63 - 24);
    ReviewPosition->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ReviewPosition->setWordWrap(true);
    ReviewPosition->setFont(bold);
    QPalette positionColours = ReviewPosition->palette();
    positionColours.setColor(QPalette::WindowText, Qt::white);
    ReviewPosition->setPalette(positionColours);
}

void TForm1::BuildMenu()
{
    QMenuBar *mainMenu = menuBar();
    mainMenu->setObjectName(QStringLiteral("MainMenu1"));

    QMenu *n1 = mainMenu->addMenu(QString::fromUtf8("Файл   "));
    n1->setObjectName(QStringLiteral("N1"));
    N4 = n1->addAction(QString::fromUtf8("Открыть"), this, &TForm1::N4Click);
    N4->setObjectName(QStringLiteral("N4"));
    N5 = n1->addAction(QString::fromUtf8("Параметры"), this, &TForm1::N5Click);
    N5->setObjectName(QStringLiteral("N5"));
    n1->addSeparator()->setObjectName(QStringLiteral("N2"));
    QAction *n3 = n1->addAction(QString::fromUtf8("Выход"), this, &TForm1::N3Click);
    n3->setObjectName(QStringLiteral("N3"));
    n3->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    n1->addSeparator();
    actionImport = n1->addAction(QString::fromUtf8("Импорт…"), this, &TForm1::ImportClick);
    actionImport->setObjectName(QStringLiteral("actionImport"));
    m_saveMistakes = n1->addAction(QString::fromUtf8("Сохранить ошибки как урок…"), this, &TForm1::SaveMistakesClick);
    m_saveMistakes->setObjectName(QStringLiteral("actionSaveMistakes"));
    actionEditor = n1->addAction(QString::fromUtf8("Редактор уроков"), this, &TForm1::EditorClick);
    actionEditor->setObjectName(QStringLiteral("actionEditor"));
    n1->addMenu(new TLanguageMenu(n1));

    QMenu *n8 = mainMenu->addMenu(QString::fromUtf8("Урок"));
    n8->setObjectName(QStringLiteral("N8"));
    N6 = n8->addAction(QString::fromUtf8("Начать урок"), this, &TForm1::N6Click);
    N6->setObjectName(QStringLiteral("N6"));
    N7 = n8->addAction(QString::fromUtf8("Прервать урок"), this, &TForm1::N7Click);
    N7->setObjectName(QStringLiteral("N7"));
    N9 = n8->addAction(QString::fromUtf8("Предыдущий ответ"), this, &TForm1::N9Click);
    N9->setObjectName(QStringLiteral("N9"));
    m_repeatMistakes = n8->addAction(QString::fromUtf8("Повторить ошибки"), this, &TForm1::RepeatMistakesClick);
    m_repeatMistakes->setObjectName(QStringLiteral("actionRepeatMistakes"));
    m_statistics = n8->addAction(QString::fromUtf8("Статистика"), this, &TForm1::StatisticsClick);
    m_statistics->setObjectName(QStringLiteral("actionStatistics"));
    m_reviewDue = n8->addAction(QString::fromUtf8("Повторить сегодня"), this, &TForm1::ReviewDueClick);
    m_reviewDue->setObjectName(QStringLiteral("actionReviewDue"));
    // A key of its own, beside those of the original commands: the notice at start-up names it.
    m_reviewDue->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    m_reviewDue->setEnabled(false);
    // The flow switches the review on and off; what is due is counted again after each lesson
    // (Abort is off exactly then).
    connect(N7, &QAction::changed, this, [this] {
        if (!N7->isEnabled())
            QTimer::singleShot(0, this, &TForm1::CountDue);
    });

    actionLessonSummary = n8->addAction(QString::fromUtf8("Разбор урока"), this, &TForm1::LessonSummaryClick);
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
    QAction *n11 = n10->addAction(QString::fromUtf8("Формат файла с уроком"), this, &TForm1::N11Click);
    n11->setObjectName(QStringLiteral("N11"));

    QAction *n12 = mainMenu->addAction(QString::fromUtf8("О программе"), this, &TForm1::N12Click);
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
        QTimer::singleShot(0, this, [this, path = m_startUpLesson] { OpenLessonBytes(path); });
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
        QTimer::singleShot(0, this, &TForm1::CountDue);
        // From then on the count follows the clock: at midnight, and whenever the clock moves
        // other than by running.
        m_clockWatch.Reset();
        ArmMidnight();
        m_clockWatchTimer->start();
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
    // Made absolute in bytes: a QString would turn a name that is no valid UTF-8 into
    // replacement characters, and no such file exists.
    std::string path = fileName;
    std::error_code error;
    if (const std::filesystem::path name(fileName); name.is_relative()) {
        if (const std::filesystem::path folder = std::filesystem::current_path(error); !error)
            path = (folder / name).lexically_normal().string();
    }
    if (m_activated)
        QTimer::singleShot(0, this, [this, path] { OpenLessonBytes(path); });
    else
        m_startUpLesson = path;
}

bool TForm1::OpenLessonFile(const QString &path)
{
    // The caption shows the full path, as after the open-file dialog.
    return OpenLessonBytes(EncodePath(QFileInfo(path).absoluteFilePath()));
}

bool TForm1::OpenLessonBytes(const std::string &file)
{
    return RunHandler([&] {
        if (!OpenQuestionFile(file))
            m_flow.OpenLesson(file);
    });
}

bool TForm1::OpenQuestionFile(const std::string &path)
{
    TWordListOptions wordList;
    {
        TFileSource source(path);
        const std::optional<TQuestionFormat> format = QuestionBankFormat(path, source);
        if (!format)
            return false;
        if (IsWordList(*format)) {
            const std::optional<TWordListOptions> chosen = AskWordListOptions(path, source, *format);
            // Given up: nothing opens, and the lesson open stays.
            if (!chosen)
                return true;
            wordList = *chosen;
        }
    }
    std::optional<TImportResult> bank = ReadQuestionBankFile(path, ImportedTrueFalseWords(), wordList);
    if (!bank)
        return false;
    OpenImported(path, std::move(*bank));
    return true;
}

std::optional<TWordListOptions> TForm1::AskWordListOptions(const std::string &path, TByteSource &source,
                                                           TQuestionFormat format)
{
    TWindowSettings settings;
    if (const std::optional<TWordListOptions> kept = settings.WordListOptions())
        return kept;
    // The problems of the list are told when it is read for the lesson.
    class TNoProblems final : public TImportSink
    {
    public:
        void Question(TLessonQuestion &&, std::int64_t) override {}
        void Problem(TImportProblem &&) override {}
        void Restart() override {}
    } noProblems;
    const TWordList list = ReadWordList(source, format, noProblems);
    source.Rewind();
    const auto preview = [&list](const TWordListOptions &options) -> std::optional<TWordQuestion> {
        std::optional<TWordQuestion> first;
        MakeQuestions(list.Entries, options.Direction, options.Answers, list.Seed, [&](TWordQuestion &&question) {
            if (!first)
                first = std::move(question);
        });
        return first;
    };
    TWordListDialog dialog(this, QFileInfo(DecodePath(path)).fileName(), {}, preview);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    settings.SetWordListOptions(dialog.Options());
    return dialog.Options();
}

void TForm1::OpenImported(const std::string &path, TImportResult imported)
{
    // The lesson opens without the flow's box of problems: the window tells of them its own way.
    imported.Problems = m_flow.OpenImportedLesson(path, imported, false);
    ShowImportNotice(static_cast<qsizetype>(imported.Questions.size()));
    if (!imported.Problems.empty())
        ShowImportProblems(path, imported);
}

void TForm1::ShowImportNotice(qsizetype questions)
{
    ShowPassingNotice(QString::fromUtf8("Прочитано вопросов: %1").arg(questions), QStringLiteral("ImportNotice"));
}

void TForm1::ShowPassingNotice(const QString &text, const QString &name)
{
    if (m_importNotice != nullptr)
        m_importNotice->close();
    // A window of its own over the trainer's: the layout and the caption stay, nothing waits for a click.
    auto *notice = new QLabel(text, this, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    notice->setObjectName(name);
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setAttribute(Qt::WA_ShowWithoutActivating);
    notice->setAccessibleName(notice->text());
    notice->setFrameShape(QFrame::Box);
    notice->setMargin(12);
    notice->setFont(Tahoma(11, true));
    notice->setAutoFillBackground(true);
    notice->setPalette(QToolTip::palette());
    notice->adjustSize();
    const QRect client = geometry();
    notice->move(client.center().x() - notice->width() / 2, client.bottom() - notice->height() - 24);
    notice->show();
    QAccessibleEvent alert(notice, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    QTimer::singleShot(kImportNoticeTime, notice, &QWidget::close);
    m_importNotice = notice;
}

void TForm1::ShowImportProblems(const std::string &path, const TImportResult &imported)
{
    QDialog box(this);
    box.setObjectName(QStringLiteral("ImportProblemsBox"));
    box.setWindowTitle(QString::fromUtf8("Импорт вопросов"));
    auto *layout = new QVBoxLayout(&box);
    auto *summary = new QLabel(QString::fromUtf8("Прочитано вопросов: %1. Не вошло в урок как есть: %2.")
                                   .arg(imported.Questions.size())
                                   .arg(imported.Problems.size()),
                               &box);
    auto *list = new QListWidget(&box);
    list->setObjectName(QStringLiteral("ImportProblemList"));
    list->setAccessibleName(QString::fromUtf8("Что не вошло в урок"));
    summary->setBuddy(list);
    QStringList lines;
    for (const TImportProblem &problem : imported.Problems)
        lines << ImportProblemLine(problem);
    list->addItems(lines);
    list->setMinimumSize(560, 240);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QPushButton *save = buttons->addButton(QString::fromUtf8("Сохранить отчёт…"), QDialogButtonBox::ActionRole);
    save->setObjectName(QStringLiteral("SaveImportReport"));
    QPushButton *edit = buttons->addButton(QString::fromUtf8("Открыть в редакторе"), QDialogButtonBox::ActionRole);
    edit->setObjectName(QStringLiteral("OpenInEditor"));
    connect(edit, &QPushButton::clicked, &box, [this, &box, path] {
        box.accept();
        OpenInEditor(path);
    });
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    layout->addWidget(summary);
    layout->addWidget(list, 1);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    connect(save, &QPushButton::clicked, &box, [this, &box, &lines, &summary] {
        RunHandler([&] {
            QFileDialog dialog(&box, QString::fromUtf8("Сохранить отчёт"));
            dialog.setObjectName(QStringLiteral("SaveReportDialog"));
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setNameFilter(QString::fromUtf8("Текст (*.txt)"));
            dialog.setDefaultSuffix(QStringLiteral("txt"));
            if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
                return;
            const QString report = summary->text() + u'\n' + lines.join(u'\n') + u'\n';
            // A file of the user's, written as lessons are: never onto the open bank, whatever
            // the dialog asked, and never through a link to nowhere or over a pipe or device.
            m_flow.SaveReport(EncodePath(dialog.selectedFiles().constFirst()), report.toStdString());
        });
    });
    box.exec();
}

QFileDialog *TForm1::ImportDialog()
{
    if (m_importDialog == nullptr) {
        m_importDialog = new QFileDialog(this);
        m_importDialog->setObjectName(QStringLiteral("ImportDialog"));
        m_importDialog->setWindowTitle(QString::fromUtf8("Импорт вопросов"));
        m_importDialog->setAcceptMode(QFileDialog::AcceptOpen);
        m_importDialog->setFileMode(QFileDialog::ExistingFile);
        m_importDialog->setNameFilters(ReadFormatFilters(false));
    }
    return m_importDialog;
}

void TForm1::ImportClick()
{
    RunHandler([this] {
        QFileDialog *dialog = ImportDialog();
        if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
            return;
        const QString chosen = dialog->selectedFiles().constFirst();
        const std::string path = EncodePath(chosen);
        if (OpenQuestionFile(path))
            return;
        // Content that shows no format is read as the filter chosen says; with all files
        // shown, as a lesson.
        const std::optional<TQuestionFormat> filtered = FilterFormat(dialog->selectedNameFilter());
        if (IsLessonName(chosen) || !filtered || *filtered == TQuestionFormat::Lesson) {
            m_flow.OpenLesson(path);
            return;
        }
        const TQuestionFormat format = *filtered;
        // Read in pieces: only the questions are kept.
        TFileSource source(path);
        TWordListOptions wordList;
        if (IsWordList(format)) {
            const std::optional<TWordListOptions> chosen = AskWordListOptions(path, source, format);
            if (!chosen)
                return;
            wordList = *chosen;
        }
        TImportResult result;
        TImportCollector collector(result);
        SetFacts(result, ReadImport(source, format, collector, ImportedTrueFalseWords(), false, wordList));
        OpenImported(path, std::move(result));
    });
}

bool TForm1::lessonRunning() const
{
    return !N4->isEnabled();
}

void TForm1::lessonSaved(const QString &path)
{
    const std::string &lesson = m_flow.LessonPath();
    if (lessonRunning() || lesson.empty())
        return;
    const QFileInfo saved(path);
    const QFileInfo open(DecodePath(lesson));
    if (saved.canonicalFilePath() == open.canonicalFilePath())
        OpenLessonBytes(lesson);
}

void TForm1::tryLesson(const QString &path)
{
    if (!OpenLessonFile(path))
        return;
    // A teacher checks every question once, in the file's order, whatever the settings say.
    RunHandler([this] { m_flow.StartTryRound(); });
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
    RunHandler([this] { m_flow.StartLesson(); });
}

void TForm1::N7Click()
{
    RunHandler([this] { m_flow.AbortLesson(); });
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
    RunHandler([this] { m_flow.StartRepeatRound(); });
}

void TForm1::ReviewDueClick()
{
    RunHandler([this] {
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
    // The review is off while a lesson runs; its end counts again.
    if (m_flow.LessonRunning())
        return;
    // Before the first paint nothing is counted: the paint starts the first count.
    if (!m_painted)
        return;
    if (m_counting) {
        m_countAgain = true;
        return;
    }
    m_counting = true;
    // The window's schedule goes with the count: a lesson recorded since has carried it forward,
    // so the count need not replay every answer again.
    m_dueCounter.Start(m_history.Path(), m_history.KeptSchedule());
    // With every count, the fit: once the history has grown enough the parameters are fitted
    // again, and the statistics window's figures follow the history and the rule.
    m_fitter.Start(m_history.Path(), m_history.ScheduleRule());
}

void TForm1::ParametersFitted(const std::shared_ptr<TFitReport> &report, const std::exception_ptr &failure)
{
    if (failure) {
        RunHandler([&failure] { std::rethrow_exception(failure); });
        return;
    }
    if (report->Failure)
        m_history.KeepFailure(*report->Failure);
    m_quality = report->Quality;
    // The schedule uses the parameters fitted last from then on; a change replays it.
    if (report->Fit && report->Fit->Parameters != m_history.ScheduleRule().Parameters) {
        TScheduleRule rule = m_history.ScheduleRule();
        rule.Parameters = report->Fit->Parameters;
        m_history.SetScheduleRule(rule);
        CountDue();
    }
}

void TForm1::ArmMidnight()
{
    // The timer runs on the monotonic clock: a wall clock set meanwhile is the watch's to see.
    const std::int64_t now = m_clock.Now();
    const std::int64_t seconds = m_clock.NextLocalMidnight(now) - now;
    m_midnightTimer->start(static_cast<int>(std::clamp<std::int64_t>(seconds * 1000, 0, 30LL * 3600 * 1000)));
}

void TForm1::MidnightPassed()
{
    // A timer that fires a little early finds the same day still: it is armed again for the rest.
    ArmMidnight();
    CountDue();
}

void TForm1::WatchClock()
{
    if (m_clockWatch.Look() == TClockChange::None)
        return;
    ArmMidnight();
    CountDue();
}

void TForm1::DueCounted(const std::shared_ptr<TDueCount> &count, const std::exception_ptr &failure)
{
    m_counting = false;
    if (std::exchange(m_countAgain, false)) {
        CountDue();
        return;
    }
    if (failure) {
        RunHandler([&failure] { std::rethrow_exception(failure); });
        if (m_statisticsDialog)
            RunHandler([this] { m_statisticsDialog->ShowStatistics(m_flow.Statistics(true)); });
        return;
    }
    // A failure of the history is told at the end of the next lesson, as for a lesson that could
    // not be recorded: counting, done unasked, shows no box.
    if (count->Failure)
        m_history.KeepFailure(*count->Failure);
    // The window's history gives this schedule again until the history changes.
    m_history.AdoptSchedule(std::move(count->Schedule));
    m_reviewDue->setText(count->Due > 0 ? QString::fromUtf8("Повторить сегодня (%1)").arg(count->Due)
                                        : QString::fromUtf8("Повторить сегодня"));
    m_flow.DueCounted(count->Due);
    // The first count after start-up says what today holds, when it holds anything.
    if (!std::exchange(m_dueTold, true) && count->Due > 0 && !m_flow.LessonRunning())
        ShowPassingNotice(DueTodayText(count->Due), QStringLiteral("DueNotice"));
    // The statistics window open meanwhile shows what it waited for.
    if (m_statisticsDialog)
        RunHandler([this] { m_statisticsDialog->ShowStatistics(m_flow.Statistics(true)); });
}

void TForm1::SaveMistakesClick()
{
    RunHandler([this] {
        QFileDialog dialog(this);
        dialog.setObjectName(QStringLiteral("SaveMistakesDialog"));
        dialog.setWindowTitle(QString::fromUtf8("Сохранить ошибки как урок"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("Quenlark files (*.qk)"));
        dialog.setDefaultSuffix(QStringLiteral("qk"));
        // Beside the lesson, under its name: "урок.qk" gives "урок-ошибки.qk".
        const QFileInfo lesson(DecodePath(m_flow.LessonPath()));
        dialog.setDirectory(lesson.absolutePath());
        dialog.selectFile(lesson.completeBaseName() + QString::fromUtf8("-ошибки.qk"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        const QString path = dialog.selectedFiles().constFirst();
        ShowMistakesSaved(path, m_flow.SaveMistakes(EncodePath(path)));
    });
}

void TForm1::ShowMistakesSaved(const QString &path, std::int64_t slashes)
{
    // The learner goes on without a click: the notice stays beside the window until closed,
    // and the next one takes its place.
    if (auto *previous = findChild<QMessageBox *>(QStringLiteral("MistakesSavedNotice")))
        previous->close();
    auto *notice =
        new QMessageBox(QMessageBox::Information, QStringLiteral("Information"),
                        QString::fromUtf8("Ошибки сохранены как урок:\n%1").arg(QDir::toNativeSeparators(path))
                            + MistakesSlashesText(slashes),
                        QMessageBox::NoButton, this);
    notice->setObjectName(QStringLiteral("MistakesSavedNotice"));
    notice->setTextFormat(Qt::PlainText);
    notice->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    notice->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    notice->setWindowModality(Qt::NonModal);
    notice->setAttribute(Qt::WA_DeleteOnClose);
    FitMessageBox(*notice);
    notice->show();
}

void TForm1::StatisticsClick()
{
    // The window never waits for a count: it opens with what is known, and the count under way
    // (or one started now, when the schedule is to be replayed) fills in the rest as it ends.
    if (!m_counting && !m_flow.ScheduleCurrent())
        CountDue();
    const bool counted = !m_counting;
    TLessonStatistics statistics;
    RunHandler([&] { statistics = m_flow.Statistics(counted); });
    // A history that cannot be read is reported before the window says what it can.
    RunHandler([this] { m_flow.ReportHistoryFailure(); });
    TStatisticsDialog dialog(this, statistics);
    const double retention = m_history.ScheduleRule().DesiredRetention;
    dialog.AddDesiredRetention(retention);
    m_statisticsDialog = &dialog;
    // What the window asks for runs once it is closed.
    std::function<void()> next;
    connect(&dialog, &TStatisticsDialog::reviewRequested, &dialog, [&] {
        next = [this] { ReviewDueClick(); };
        dialog.accept();
    });
    connect(&dialog, &TStatisticsDialog::lessonChosen, &dialog, [&](const QByteArray &path) {
        next = [this, path = path.toStdString()] { OpenLessonBytes(path); };
        dialog.accept();
    });
    connect(&dialog, &TStatisticsDialog::lessonFileChosen, &dialog,
            [this](const QByteArray &from, const QByteArray &to) { LessonFileChosen(from, to); });
    TPredictionQualityPanel::AddTo(dialog, m_quality);
    const int outcome = dialog.exec();
    m_statisticsDialog = nullptr;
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

void TForm1::LessonFileChosen(const QByteArray &from, const QByteArray &to)
{
    RunHandler([&] {
        if (m_flow.RelocateLesson(from.toStdString(), to.toStdString()) == TRelocation::NotTheLesson) {
            ShowInformationBox(m_statisticsDialog,
                               QString::fromUtf8("В файле «%1» нет ни урока «%2», ни одного из его вопросов. История "
                                                 "урока осталась как была.")
                                   .arg(QDir::toNativeSeparators(DecodePath(to.toStdString())),
                                        QFileInfo(DecodePath(from.toStdString())).fileName()));
            return;
        }
        // The schedule follows the file now: it is counted again, and the window shows it then.
        CountDue();
        if (m_statisticsDialog)
            m_statisticsDialog->ShowStatistics(m_flow.Statistics(!m_counting));
    });
}

void TForm1::SetDesiredRetention(double retention)
{
    TScheduleRule rule = m_history.ScheduleRule();
    rule.DesiredRetention = retention;
    m_history.SetScheduleRule(rule);
    // The count of what is due follows the new rule.
    CountDue();
    TWindowSettings().SetDesiredRetention(retention);
}

void TForm1::AnswerClick(int slot)
{
    RunHandler([this, slot] { m_flow.AnswerClick(slot); });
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
    if (!N4->isEnabled()) {
        ShowInformationBox(
            this, QString::fromUtf8("Идёт урок. Откройте файл после того, как урок закончится или будет прерван."));
        return;
    }
    const QFileInfo file(path);
    if (file.isDir()) {
        ShowInformationBox(this, QString::fromUtf8("«%1» — это папка, а не файл урока.").arg(path));
        return;
    }
    if (!IsLessonName(path)) {
        // GIFT and Aiken files open by their content.
        bool opened = true;
        RunHandler([&] { opened = OpenQuestionFile(EncodePath(file.absoluteFilePath())); });
        if (!opened)
            ShowInformationBox(this,
                               QString::fromUtf8("«%1» — не файл урока: у файлов уроков расширение .qk.").arg(path));
        return;
    }
    OpenLessonFile(path);
}

} // namespace quenlark
