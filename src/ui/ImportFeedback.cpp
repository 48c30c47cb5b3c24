// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ImportFeedback.h"

#include "flow/LessonFlow.h"
#include "formats/WrongAnswers.h"
#include "ui/ErrorHandler.h"
#include "ui/Fonts.h"
#include "ui/Messages.h"
#include "ui/SystemLook.h"
#include "ui/TextCodec.h"
#include "ui/TrainerDisplay.h"
#include "ui/WindowSettings.h"
#include "ui/WordListDialog.h"

#include <QAccessible>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <utility>

namespace quenlark {

namespace {

/// How long a notice that goes by itself (after an import, at start-up) stays, in milliseconds.
constexpr int kNoticeTime = 5000;

} // namespace

// The window is the QObject parent, so it deletes this object with itself. The flow is held by
// reference and must live as long as the window's feedback does. openInEditor must hold a
// callable, since the problems box calls it without a check.
TImportFeedback::TImportFeedback(QWidget &window, const TLessonFlow &flow,
                                 std::function<void(const std::string &)> openInEditor)
    : QObject(&window)
    , m_window(window)
    , m_flow(flow)
    , m_openInEditor(std::move(openInEditor))
{}

// The answer comes from the settings or, when none is kept there, from the dialog. An empty result
// means the teacher cancelled.
std::optional<TWordListOptions> TImportFeedback::ChooseWordList(const std::string &path,
                                                                const std::function<TWordList()> &list)
{
    TWindowSettings settings;
    // A kept answer returns before list() is called, so the words are read only when there is a
    // question to ask.
    if (const std::optional<TWordListOptions> kept = settings.WordListOptions())
        return kept;
    const TWordList words = list();
    // The preview is the first question the options yield, or nothing when they yield none. It
    // refers to words by reference, so words has to outlive the dialog declared after it.
    const auto preview = [&words](const TWordListOptions &options) -> std::optional<TWordQuestion> {
        std::optional<TWordQuestion> first;
        // MakeQuestions hands its questions to the callback, which moves out the first and passes
        // over the later ones.
        MakeQuestions(words.Entries, options.Direction, options.Answers, words.Seed, [&](TWordQuestion &&question) {
            if (!first)
                first = std::move(question);
        });
        return first;
    };
    TWordListDialog dialog(&m_window, QFileInfo(DecodePath(path)).fileName(), {}, preview);
    // Cancelling leaves the settings untouched, so the next word list asks again.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    settings.SetWordListOptions(dialog.Options());
    return dialog.Options();
}

// The notice comes first because it does not block, while the problems box holds this call until
// it is closed. The notice's timer runs on in the box's event loop, so it can go while the box is
// still open.
void TImportFeedback::BankOpened(const std::string &path, const TImportResult &imported)
{
    //: A notice after a question bank was opened: how many questions it brought.
    ShowPassingNotice(tr("Прочитано вопросов: %1").arg(static_cast<qsizetype>(imported.Questions.size())),
                      QStringLiteral("ImportNotice"));
    if (!imported.Problems.empty())
        ShowImportProblems(path, imported);
}

void TImportFeedback::FileRefused(const std::string &path, TFileRefusal refusal)
{
    const QString name = DecodePath(path);
    // There is no default label, so a compiler that checks enum switches can point out a refusal
    // added later; without a case of its own it would show nothing.
    switch (refusal) {
    case TFileRefusal::LessonRunning:
        ShowInformationBox(&m_window,
                           tr("Идёт урок. Откройте файл после того, как урок закончится или будет прерван."));
        return;
    case TFileRefusal::Folder:
        ShowInformationBox(&m_window, tr("«%1» — это папка, а не файл урока.").arg(name));
        return;
    case TFileRefusal::NotALesson:
        ShowInformationBox(&m_window, tr("«%1» — не файл урока: у файлов уроков расширение .qk.").arg(name));
        return;
    }
}

void TImportFeedback::ShowPassingNotice(const QString &text, const QString &name)
{
    // The notice deletes itself on closing, and the QPointer then turns null, so this check also
    // covers one that its timer has already closed.
    if (m_notice != nullptr)
        m_notice->close();
    // A window of its own over the trainer's: the layout and the caption stay, nothing waits for a click.
    auto *notice = new QLabel(text, &m_window, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    notice->setObjectName(name);
    notice->setAttribute(Qt::WA_DeleteOnClose);
    // Keyboard focus stays in the trainer, so typing is not interrupted when the notice appears.
    notice->setAttribute(Qt::WA_ShowWithoutActivating);
    notice->setAccessibleName(notice->text());
    notice->setFrameShape(QFrame::Box);
    notice->setMargin(12);
    notice->setFont(Tahoma(11, true));
    notice->setAutoFillBackground(true);
    notice->setPalette(QToolTip::palette());
    // The size has to be settled after the text, font and margin and before the move, which counts
    // from the notice's width and height.
    notice->adjustSize();
    const QRect client = m_window.geometry();
    // Centred across the client area and 24 pixels above its bottom edge. For a client at (100,
    // 50) of 800 by 600, the centre is x 499 and the bottom 649, so a notice of 200 by 40 goes to
    // (399, 585).
    notice->move(client.center().x() - notice->width() / 2, client.bottom() - notice->height() - 24);
    notice->show();
    // The notice never takes focus, so a screen reader is told of it by this alert.
    QAccessibleEvent alert(notice, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    // A child of the notice, named so that a test can see its time and fire it.
    auto *timer = new QTimer(notice);
    timer->setObjectName(QStringLiteral("NoticeTimer"));
    timer->setSingleShot(true);
    // The timer dies with its notice, so one replaced early cannot close its successor.
    QObject::connect(timer, &QTimer::timeout, notice, &QWidget::close);
    timer->start(kNoticeTime);
    m_notice = notice;
}

void TImportFeedback::ShowImportProblems(const std::string &path, const TImportResult &imported)
{
    QDialog box(&m_window);
    box.setObjectName(QStringLiteral("ImportProblemsBox"));
    box.setWindowTitle(tr("Импорт вопросов"));
    auto *layout = new QVBoxLayout(&box);
    auto *summary = new QLabel(tr("Прочитано вопросов: %1. Не вошло в урок как есть: %2.")
                                   .arg(imported.Questions.size())
                                   .arg(imported.Problems.size()),
                               &box);
    auto *list = new QListWidget(&box);
    list->setObjectName(QStringLiteral("ImportProblemList"));
    list->setAccessibleName(tr("Что не вошло в урок"));
    summary->setBuddy(list);
    // The same lines fill the list and the saved report, so the two agree.
    QStringList lines;
    for (const TImportProblem &problem : imported.Problems)
        lines << ImportProblemLine(problem);
    list->addItems(lines);
    // A long problem wraps within the box's width rather than running past its edge.
    list->setWordWrap(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setResizeMode(QListView::Adjust);
    list->setSpacing(2);
    list->setMinimumSize(560, 240);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    // Named as the trainer's other dialogs name it.
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Ок"));
    // A button of ActionRole does not accept the dialog, so the box stays open after a report is
    // saved or its dialog cancelled.
    QPushButton *save = buttons->addButton(tr("Сохранить отчёт…"), QDialogButtonBox::ActionRole);
    save->setObjectName(QStringLiteral("SaveImportReport"));
    QPushButton *edit = buttons->addButton(tr("Открыть в редакторе"), QDialogButtonBox::ActionRole);
    edit->setObjectName(QStringLiteral("OpenInEditor"));
    // accept() hides the box, but exec() returns only after this handler ends, so the editor opens
    // with the modal box out of its way.
    connect(edit, &QPushButton::clicked, &box, [this, &box, path] {
        box.accept();
        m_openInEditor(path);
    });
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    layout->addWidget(summary);
    layout->addWidget(list, 1);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    connect(save, &QPushButton::clicked, &box, [this, &box, &lines, &summary] {
        // A failed write ends in an error box instead of an exception passing through Qt's event
        // loop. The problems box stays open for another try.
        RunHandler([&] {
            QFileDialog dialog(&box, tr("Сохранить отчёт"));
            dialog.setObjectName(QStringLiteral("SaveReportDialog"));
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setNameFilter(tr("Текст (*.txt)"));
            dialog.setDefaultSuffix(QStringLiteral("txt"));
            if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
                return;
            // The summary, then the problems in the list's order, with a line break at the end:
            // three problems give the summary and three entries.
            const QString report = summary->text() + u'\n' + lines.join(u'\n') + u'\n';
            // A file of the user's, written as lessons are: never onto the open bank, whatever
            // the dialog asked, and never through a link to nowhere or over a pipe or device.
            m_flow.SaveReport(EncodePath(dialog.selectedFiles().constFirst()), report.toStdString());
        });
    });
    // exec() returns only once the box is closed, which keeps the locals that the handlers capture
    // by reference alive while they can run.
    box.exec();
}

void TImportFeedback::ShowMistakesSaved(const QString &path, std::int64_t slashes)
{
    // The learner goes on without a click: the notice stays beside the window until closed,
    // and the next one takes its place.
    if (auto *previous = m_window.findChild<QMessageBox *>(QStringLiteral("MistakesSavedNotice")))
        previous->close();
    auto *notice = new QMessageBox(QMessageBox::Information, QStringLiteral("Information"),
                                   tr("Ошибки сохранены как урок:\n%1").arg(QDir::toNativeSeparators(path))
                                       + MistakesSlashesText(slashes),
                                   QMessageBox::NoButton, &m_window);
    // The search for a previous notice goes by this name, so the two must stay the same.
    notice->setObjectName(QStringLiteral("MistakesSavedNotice"));
    // As plain text, a path with characters such as "<" or "&" is shown as it is and not read as
    // markup.
    notice->setTextFormat(Qt::PlainText);
    notice->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    notice->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    notice->setWindowModality(Qt::NonModal);
    // Nothing waits for this box or keeps a pointer to it, so it has to free itself when closed.
    notice->setAttribute(Qt::WA_DeleteOnClose);
    FitMessageBox(*notice);
    notice->show();
}

} // namespace quenlark
