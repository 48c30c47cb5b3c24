// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/LessonEditor.h"

#include "content/QuestionTable.h"
#include "editor/QuestionRows.h"
#include "formats/QuestionFormats.h"

#include "ui/AnswerFit.h"
#include "ui/AnswerPanel.h"
#include "ui/EditorCommands.h"
#include "ui/EditorProblems.h"
#include "ui/ErrorHandler.h"
#include "ui/Fonts.h"
#include "ui/Messages.h"
#include "ui/ProblemListModel.h"
#include "ui/QuestionForm.h"
#include "ui/QuestionListModel.h"
#include "ui/TextCodec.h"
#include "ui/Unit1.h"
#include "ui/WindowSettings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace quenlark {

namespace {

constexpr std::size_t kProblemsNamed = 10;

} // namespace

TLessonEditor::TLessonEditor(TForm1 &trainer)
    : QMainWindow(&trainer, Qt::Window)
    , m_trainer(trainer)
    , m_model(new TQuestionListModel(style()->standardIcon(QStyle::SP_MessageBoxWarning), this))
    , m_undo(new QUndoStack(this))
{
    setObjectName(QStringLiteral("LessonEditor"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The trainer shows an answer on one row in its answer font, cut at the panel's edge.
    // Fonts may be measured in any thread, each with metrics of its own.
    m_model->setAnswerFitsMaker([font = Tahoma(11, true)]() -> std::function<bool(std::string_view)> {
        return TAnswerFit(font, TAnswerPanel::kAnswerRowWidth);
    });
    BuildWindow();
    BuildActions();
    connect(m_undo, &QUndoStack::cleanChanged, this, [this] { ShowTitle(); });
    NewLesson();
    resize(960, 660);
    // Over the trainer's window, kept on its screen.
    QRect frame(QPoint(), size());
    frame.moveCenter(trainer.frameGeometry().center());
    if (const QScreen *screen = trainer.screen(); screen != nullptr) {
        const QRect available = screen->availableGeometry();
        frame.moveLeft(
            std::clamp(frame.left(), available.left(), std::max(available.left(), available.right() - frame.width())));
        frame.moveTop(
            std::clamp(frame.top(), available.top(), std::max(available.top(), available.bottom() - frame.height())));
    }
    move(frame.topLeft());
}

const TLessonDocument &TLessonEditor::document() const
{
    return m_model->document();
}

TLessonEditor::~TLessonEditor()
{
    // The stack goes with the window's children, after the members the title is made of; it
    // tells of its clean state as it goes. The model goes before the list that shows it.
    disconnect(m_undo, nullptr, this, nullptr);
    disconnect(m_model, nullptr, this, nullptr);
    disconnect(m_questionList->selectionModel(), nullptr, this, nullptr);
}

void TLessonEditor::BuildWindow()
{
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("EditorSplitter"));
    setCentralWidget(splitter);

    m_questionList = new QListView(splitter);
    m_questionList->setObjectName(QStringLiteral("QuestionList"));
    m_questionList->setAccessibleName(QString::fromUtf8("Вопросы урока"));
    m_questionList->setUniformItemSizes(true);
    m_questionList->setModel(m_model);
    connect(m_questionList->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        // A new question is judged once the teacher leaves it.
        if (Current() != m_model->unjudged())
            m_model->setUnjudged(-1);
        ShowQuestion();
    });
    // The form shows the current question as the lesson holds it, whatever changed it.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &first, const QModelIndex &last) {
        if (first.row() <= Current() && Current() <= last.row())
            ShowQuestion();
    });
    // A problems box of the trainer asks for its file here.
    connect(&m_trainer, &TForm1::editorFileRequested, this, [this](const QString &path) { openFile(path); });

    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    m_form = new TQuestionForm(right);
    connect(m_form, &TQuestionForm::questionEdited, this, &TLessonEditor::QuestionEdited);
    connect(m_form, &TQuestionForm::answerEdited, this, &TLessonEditor::AnswerEdited);
    connect(m_form, &TQuestionForm::markClicked, this, &TLessonEditor::MarkRight);
    rightLayout->addWidget(m_form);

    auto *problemsLabel = new QLabel(QString::fromUtf8("Ош&ибки урока:"), right);
    m_problemList = new QListView(right);
    m_problemList->setObjectName(QStringLiteral("ProblemList"));
    // One line a problem: a lesson of thousands of questions lists tens of thousands, which are
    // neither measured nor laid out one by one.
    m_problemList->setUniformItemSizes(true);
    m_problemList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_problemList->setModel(new TProblemListModel(*m_model, m_problemList));
    m_problemList->setAccessibleName(QString::fromUtf8("Ошибки урока"));
    problemsLabel->setBuddy(m_problemList);
    rightLayout->addWidget(problemsLabel);
    rightLayout->addWidget(m_problemList, 1);
    const auto goToProblem = [this](const QModelIndex &problem) {
        if (problem.isValid())
            selectQuestion(problem.data(TProblemListModel::QuestionRole).toInt());
    };
    connect(m_problemList, &QListView::clicked, this, goToProblem);
    connect(m_problemList, &QListView::activated, this, goToProblem);

    splitter->addWidget(m_questionList);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({260, 700});

    // The list, the form, then the problems.
    setTabOrder(m_questionList, m_form->firstField());
    setTabOrder(m_form->lastField(), m_problemList);
}

void TLessonEditor::BuildActions()
{
    const auto action = [this](const char *name, const char *text, const QKeySequence &shortcut, auto slot) {
        auto *created = new QAction(QString::fromUtf8(text), this);
        created->setObjectName(QLatin1String(name));
        created->setShortcut(shortcut);
        connect(created, &QAction::triggered, this, slot);
        m_shortcutActions << created;
        return created;
    };

    QAction *newLesson = action("actionNewLesson", "Новый", QKeySequence(Qt::CTRL | Qt::Key_N), [this] {
        if (MayDiscard())
            NewLesson();
    });
    QAction *open = action("actionOpenLesson", "Открыть…", QKeySequence(Qt::CTRL | Qt::Key_O), [this] { OpenClick(); });
    QAction *save = action("actionSaveLesson", "Сохранить", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { Save(); });
    QAction *saveAs = action("actionSaveLessonAs", "Сохранить как…", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                             [this] { SaveAs(); });
    QAction *close =
        action("actionCloseEditor", "Закрыть", QKeySequence(Qt::CTRL | Qt::Key_W), [this] { this->close(); });

    // Fixed labels, so that the toolbar keeps its width; the tooltip names what they would undo.
    QAction *undo = action("actionUndo", "Отменить", QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { m_undo->undo(); });
    QAction *redo =
        action("actionRedo", "Повторить", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] { m_undo->redo(); });
    undo->setEnabled(false);
    redo->setEnabled(false);
    connect(m_undo, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(m_undo, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    const auto nameIn = [](QAction *command, const QString &verb) {
        return [command, verb](const QString &what) {
            const QString keys = command->shortcut().toString(QKeySequence::NativeText);
            command->setToolTip(what.isEmpty() ? QStringLiteral("%1 (%2)").arg(verb, keys)
                                               : QStringLiteral("%1: %2 (%3)").arg(verb, what, keys));
        };
    };
    connect(m_undo, &QUndoStack::undoTextChanged, undo, nameIn(undo, undo->text()));
    connect(m_undo, &QUndoStack::redoTextChanged, redo, nameIn(redo, redo->text()));
    nameIn(undo, undo->text())(QString());
    nameIn(redo, redo->text())(QString());

    QAction *add = action("actionAddQuestion", "Добавить вопрос", QKeySequence(Qt::CTRL | Qt::Key_Return),
                          [this] { AddQuestion(); });
    QAction *remove = m_deleteQuestion =
        action("actionDeleteQuestion", "Удалить вопрос", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete),
               [this] { DeleteQuestion(); });
    QAction *up = m_moveUp = action("actionMoveQuestionUp", "Вопрос выше", QKeySequence(Qt::CTRL | Qt::Key_Up),
                                    [this] { MoveQuestion(-1); });
    QAction *down = m_moveDown = action("actionMoveQuestionDown", "Вопрос ниже", QKeySequence(Qt::CTRL | Qt::Key_Down),
                                        [this] { MoveQuestion(1); });
    QList<QAction *> marks;
    for (int slot = 1; slot <= 5; ++slot) {
        QAction *mark = action("", "", QKeySequence(Qt::ALT | (Qt::Key_0 + slot)), [this, slot] { MarkRight(slot); });
        mark->setObjectName(QStringLiteral("actionRightAnswer%1").arg(slot));
        mark->setText(QString::fromUtf8("Ответ %1 правильный").arg(slot));
        marks << mark;
    }
    // Ctrl+V pastes rows into the list only: in a field it pastes text, as it always does.
    QAction *pasteRows = new QAction(QString::fromUtf8("Вставить строки таблицы"), this);
    pasteRows->setObjectName(QStringLiteral("actionPasteRows"));
    pasteRows->setToolTip(QString::fromUtf8("Вставить строки таблицы как вопросы: вопрос, правильный ответ и до "
                                            "четырёх неверных через табуляцию (%1 в списке вопросов)")
                              .arg(QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText)));
    connect(pasteRows, &QAction::triggered, this, [this] { PasteRows(); });
    auto *listPaste = new QAction(m_questionList);
    listPaste->setShortcut(QKeySequence::Paste);
    listPaste->setShortcutContext(Qt::WidgetShortcut);
    connect(listPaste, &QAction::triggered, this, [this] { PasteRows(); });
    m_questionList->addAction(listPaste);
    QAction *tryLesson =
        action("actionTryLesson", "Проверить в тренажёре", QKeySequence(Qt::Key_F5), [this] { TryLesson(); });

    QMenu *file = menuBar()->addMenu(QString::fromUtf8("&Файл"));
    file->setObjectName(QStringLiteral("EditorFileMenu"));
    file->addActions({newLesson, open, save, saveAs});
    file->addSeparator();
    file->addAction(close);
    QMenu *edit = menuBar()->addMenu(QString::fromUtf8("&Правка"));
    edit->setObjectName(QStringLiteral("EditorEditMenu"));
    edit->addActions({undo, redo});
    edit->addSeparator();
    edit->addActions({add, remove, up, down});
    edit->addAction(pasteRows);
    edit->addSeparator();
    edit->addActions(marks);
    QMenu *lesson = menuBar()->addMenu(QString::fromUtf8("&Урок"));
    lesson->setObjectName(QStringLiteral("EditorLessonMenu"));
    lesson->addAction(tryLesson);

    QToolBar *tools = addToolBar(QString::fromUtf8("Панель редактора"));
    tools->setObjectName(QStringLiteral("EditorToolBar"));
    tools->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tools->setMovable(false);
    tools->addActions({newLesson, open, save});
    tools->addSeparator();
    tools->addActions({undo, redo});
    tools->addSeparator();
    tools->addActions({add, remove, up, down});
    tools->addSeparator();
    tools->addAction(tryLesson);
    // The toolbar's buttons say it short; the menus and the tooltips say it in full.
    add->setIconText(QString::fromUtf8("Добавить"));
    remove->setIconText(QString::fromUtf8("Удалить"));
    up->setIconText(QString::fromUtf8("Выше"));
    down->setIconText(QString::fromUtf8("Ниже"));
    open->setIconText(QString::fromUtf8("Открыть"));
    // Icons of the desktop's theme; where it has none, the style's own.
    const auto icon = [this](QAction *command, const char *theme, QStyle::StandardPixmap fallback) {
        command->setIcon(QIcon::fromTheme(QLatin1String(theme), style()->standardIcon(fallback)));
    };
    icon(newLesson, "document-new", QStyle::SP_FileIcon);
    icon(open, "document-open", QStyle::SP_DialogOpenButton);
    icon(save, "document-save", QStyle::SP_DialogSaveButton);
    icon(undo, "edit-undo", QStyle::SP_ArrowBack);
    icon(redo, "edit-redo", QStyle::SP_ArrowForward);
    icon(add, "list-add", QStyle::SP_FileDialogNewFolder);
    icon(remove, "list-remove", QStyle::SP_TrashIcon);
    icon(up, "go-up", QStyle::SP_ArrowUp);
    icon(down, "go-down", QStyle::SP_ArrowDown);
    icon(tryLesson, "media-playback-start", QStyle::SP_MediaPlay);
    for (QAction *command : std::as_const(m_shortcutActions)) {
        if (!command->shortcut().isEmpty() && command != undo && command != redo)
            command->setToolTip(
                QStringLiteral("%1 (%2)").arg(command->text(), command->shortcut().toString(QKeySequence::NativeText)));
    }
    // The editor's shortcuts win over those of the form's fields.
    m_form->setCommands(m_shortcutActions);
}

void TLessonEditor::Load(TLessonDocument document, const QString &path, std::optional<TFileStamp> stamp)
{
    m_path = path;
    m_stamp = path.isEmpty() ? std::nullopt : stamp;
    m_undo->clear();
    m_model->setDocument(std::move(document));
    Select(0);
    ShowTitle();
}

void TLessonEditor::NewLesson()
{
    TLessonDocument lesson;
    lesson.Insert(0, NewQuestion());
    Load(std::move(lesson), {});
    m_model->setUnjudged(0);
    m_form->focusQuestion();
}

bool TLessonEditor::openFile(const QString &path)
{
    return MayDiscard() && OpenFile(path);
}

bool TLessonEditor::OpenFile(const QString &path)
{
    bool opened = false;
    RunHandler([&] {
        std::vector<TImportProblem> imported;
        TOpenedLesson lesson = OpenLessonDocument(EncodePath(path), ImportedTrueFalseWords(), &imported);
        const QString absolute = QFileInfo(path).absoluteFilePath();
        Load(std::move(lesson.Document), IsLessonFileName(EncodePath(path)) ? absolute : QString(), lesson.Stamp);
        const std::vector<TLessonProblem> changes = m_model->changesOnWrite();
        opened = true;
        if (!imported.empty()) {
            // A bank's questions came in changed or not at all: each is named with its line.
            QMessageBox box(QMessageBox::Information, windowTitle(),
                            ImportChangesText(QFileInfo(path).fileName(), imported, kProblemsNamed), QMessageBox::Ok,
                            this);
            box.setObjectName(QStringLiteral("ImportChangesBox"));
            box.setTextFormat(Qt::PlainText);
            box.exec();
        }
        if (!changes.empty()) {
            QMessageBox box(QMessageBox::Information, windowTitle(),
                            QString::fromUtf8("Файл «%1» оформлен не по правилам. Сохранение изменит его:\n\n%2")
                                .arg(QFileInfo(path).fileName(), WriteChangesRu(changes, kProblemsNamed)),
                            QMessageBox::Ok, this);
            box.setObjectName(QStringLiteral("WriteChangesBox"));
            box.setTextFormat(Qt::PlainText);
            box.exec();
        }
    });
    return opened;
}

void TLessonEditor::OpenClick()
{
    if (!MayDiscard())
        return;
    QFileDialog dialog(this, QString::fromUtf8("Открыть урок"));
    dialog.setObjectName(QStringLiteral("OpenLessonDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(ReadFormatFilters(true));
    if (!m_path.isEmpty())
        dialog.setDirectory(QFileInfo(m_path).absolutePath());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The changes were saved or given up already.
    OpenFile(dialog.selectedFiles().constFirst());
}

bool TLessonEditor::Save()
{
    if (!MaySaveWithProblems())
        return false;
    if (m_path.isEmpty())
        return AskPathAndWrite();
    return WriteTo(m_path);
}

bool TLessonEditor::SaveAs()
{
    return MaySaveWithProblems() && AskPathAndWrite();
}

bool TLessonEditor::MaySaveWithProblems()
{
    // Saving judges every question, a new one too.
    m_model->setUnjudged(-1);
    // The first problems are named, the others only counted.
    QStringList named;
    qsizetype count = 0;
    int first = -1;
    const auto name = [&](auto text) {
        if (++count <= static_cast<qsizetype>(kProblemsNamed))
            named << text();
    };
    const std::vector<std::vector<TLessonProblem>> &problems = m_model->problems();
    for (std::size_t row = 0; row < problems.size(); ++row) {
        const auto question = static_cast<std::int64_t>(row + 1);
        // Characters outside the file's encoding are asked about on their own, once the file is known.
        for (const TLessonProblem &problem : problems[row]) {
            if (problem.Kind != TProblemKind::NotInEncoding)
                name([&] { return EditorProblemText(problem); });
        }
        for (const int slot : m_model->wideAnswers()[row])
            name([&] { return WideAnswerText(question, slot); });
        if (first < 0 && count > 0)
            first = static_cast<int>(row);
    }
    if (count == 0)
        return true;
    if (count > static_cast<qsizetype>(kProblemsNamed))
        named << QString::fromUtf8("…и ещё %1").arg(count - static_cast<qsizetype>(kProblemsNamed));
    QString text = QString::fromUtf8("В уроке есть ошибки (%1):\n\n%2\n").arg(count).arg(named.join(u'\n'));
    const std::vector<TLessonProblem> changes = m_model->changesOnWrite();
    if (!changes.empty())
        text += QString::fromUtf8("\nСохранение изменит файл:\n%1").arg(WriteChangesRu(changes, kProblemsNamed));
    text += QString::fromUtf8("\nВернуться к правке или сохранить урок с ними?");
    QMessageBox box(QMessageBox::Warning, windowTitle(), text, QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("ProblemsBox"));
    box.setTextFormat(Qt::PlainText);
    QPushButton *back = box.addButton(QString::fromUtf8("Вернуться к правке"), QMessageBox::RejectRole);
    QPushButton *save = box.addButton(QString::fromUtf8("Сохранить с ошибками"), QMessageBox::AcceptRole);
    box.setDefaultButton(back);
    box.setEscapeButton(back);
    box.exec();
    if (box.clickedButton() == save)
        return true;
    // Back to the first question with a problem.
    selectQuestion(first);
    return false;
}

bool TLessonEditor::AskPathAndWrite()
{
    QFileDialog dialog(this, QString::fromUtf8("Сохранить урок"));
    dialog.setObjectName(QStringLiteral("SaveLessonDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QString::fromUtf8("Уроки (*.qk)"));
    dialog.setDefaultSuffix(QStringLiteral("qk"));
    if (!m_path.isEmpty())
        dialog.selectFile(m_path);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    return WriteTo(dialog.selectedFiles().constFirst());
}

bool TLessonEditor::AskYesNo(const QString &name, const QString &text, const QString &yes)
{
    QMessageBox box(QMessageBox::Question, windowTitle(), text, QMessageBox::NoButton, this);
    box.setObjectName(name);
    box.setTextFormat(Qt::PlainText);
    QPushButton *accept = box.addButton(yes, QMessageBox::AcceptRole);
    box.addButton(QString::fromUtf8("Отмена"), QMessageBox::RejectRole);
    box.setDefaultButton(accept);
    box.exec();
    return box.clickedButton() == accept;
}

bool TLessonEditor::WriteTo(const QString &path)
{
    const TLessonDocument &held = m_model->document();
    // A copy only when the file is to hold other than the model does.
    std::optional<TLessonDocument> converted;
    if (!held.FitsEncoding()) {
        if (!AskYesNo(QStringLiteral("EncodingBox"),
                      QString::fromUtf8("В кодировке Windows-1251 нет некоторых знаков урока. Сохранить урок в UTF-8 "
                                        "с меткой порядка байтов? Так его прочтёт этот тренажёр, но не программы, "
                                        "которые знают только Windows-1251."),
                      QString::fromUtf8("Сохранить в UTF-8")))
            return false;
        converted.emplace(held);
        converted->ConvertToUtf8();
    }
    const TLessonDocument &written = converted ? *converted : held;
    // Without a cut text, a short question or another encoding the file gets the bytes the model
    // holds, and the model stays; otherwise it is read from the bytes written.
    const bool asHeld = !converted && m_model->changesOnWrite().empty();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const std::string name = EncodePath(path);
    const int current = Current();
    // Saving onto the open file, by its name or another (Save As, a link), expects it as the
    // editor left it.
    std::optional<TFileStamp> expected;
    if (m_stamp && absolute == m_path)
        expected = m_stamp;
    if (m_stamp && !expected && !RunHandler([&] {
            if (const auto identity = FileIdentity(name);
                identity && identity->first == TFileIdentity {m_stamp->Device, m_stamp->Inode})
                expected = m_stamp;
        }))
        return false;
    bool saved = false;
    std::optional<TFileChange> changed;
    for (;;) {
        RunHandler([&] {
            const std::string bytes = written.Bytes();
            const TSaveResult result = SaveLessonFile(name, bytes, expected);
            if (!result.Saved()) {
                changed = result.Found;
                return;
            }
            // The model now holds what the file does: cut texts cut, a short question completed.
            if (!asHeld)
                m_model->setDocument(TLessonDocument::Read(bytes));
            m_path = absolute;
            m_stamp = result.Stamp;
            m_undo->setClean();
            saved = true;
        });
        if (!changed)
            break;
        const TFileChange found = *changed;
        changed.reset();
        switch (AskAboutChangedFile(absolute, found)) {
        case TChangedFileChoice::BackToEditing: return false;
        case TChangedFileChoice::SaveOver: expected.reset(); continue;
        case TChangedFileChoice::SaveElsewhere: return AskPathAndWrite();
        case TChangedFileChoice::Reload: Reload(); return false;
        }
    }
    if (!saved)
        return false;
    Select(current);
    ShowTitle();
    m_trainer.lessonSaved(m_path);
    return true;
}

TLessonEditor::TChangedFileChoice TLessonEditor::AskAboutChangedFile(const QString &path, TFileChange found)
{
    const QFileInfo file(path);
    const bool removed = found == TFileChange::Removed;
    const QString what =
        removed ? QString::fromUtf8("Пока урок был открыт в редакторе, файл «%1» удалила или переименовала другая "
                                    "программа.")
                      .arg(file.fileName())
                : QString::fromUtf8("Пока урок был открыт в редакторе, файл «%1» изменила другая программа. Если "
                                    "сохранить урок поверх, её изменения пропадут: до следующего сохранения они "
                                    "останутся только в резервной копии «%1~».")
                      .arg(file.fileName());
    QMessageBox box(QMessageBox::Warning, windowTitle(),
                    QString::fromUtf8("%1\n\nПапка: %2").arg(what, QDir::toNativeSeparators(file.absolutePath())),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("FileChangedBox"));
    box.setTextFormat(Qt::PlainText);
    QPushButton *back = box.addButton(QString::fromUtf8("Вернуться к правке"), QMessageBox::RejectRole);
    QPushButton *over = box.addButton(removed ? QString::fromUtf8("Сохранить") : QString::fromUtf8("Сохранить поверх"),
                                      QMessageBox::AcceptRole);
    QPushButton *elsewhere = box.addButton(QString::fromUtf8("Сохранить как…"), QMessageBox::ActionRole);
    QPushButton *reload =
        removed ? nullptr : box.addButton(QString::fromUtf8("Открыть файл заново"), QMessageBox::ResetRole);
    box.setDefaultButton(back);
    box.setEscapeButton(back);
    box.exec();
    if (box.clickedButton() == over)
        return TChangedFileChoice::SaveOver;
    if (box.clickedButton() == elsewhere)
        return TChangedFileChoice::SaveElsewhere;
    if (reload != nullptr && box.clickedButton() == reload)
        return TChangedFileChoice::Reload;
    return TChangedFileChoice::BackToEditing;
}

void TLessonEditor::Reload()
{
    if (!m_undo->isClean()) {
        QMessageBox box(QMessageBox::Question, windowTitle(),
                        QString::fromUtf8("Открыть «%1» заново? Правки, сделанные после последнего сохранения, "
                                          "пропадут.")
                            .arg(LessonName()),
                        QMessageBox::NoButton, this);
        box.setObjectName(QStringLiteral("ReloadBox"));
        box.setTextFormat(Qt::PlainText);
        QPushButton *keep = box.addButton(QString::fromUtf8("Оставить правки"), QMessageBox::RejectRole);
        QPushButton *discard = box.addButton(QString::fromUtf8("Отказаться от правок"), QMessageBox::DestructiveRole);
        box.setDefaultButton(keep);
        box.setEscapeButton(keep);
        box.exec();
        if (box.clickedButton() != discard)
            return;
    }
    // A copy: opening sets m_path.
    OpenFile(QString(m_path));
}

void TLessonEditor::TryLesson()
{
    if (m_trainer.lessonRunning()) {
        QMessageBox box(QMessageBox::Information, windowTitle(),
                        QString::fromUtf8("В тренажёре идёт урок. Проверьте этот урок после того, как тот закончится "
                                          "или будет прерван."),
                        QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("LessonRunningBox"));
        box.exec();
        return;
    }
    if (!Save())
        return;
    m_trainer.tryLesson(m_path);
}

bool TLessonEditor::MayDiscard()
{
    if (m_undo->isClean())
        return true;
    QMessageBox box(QMessageBox::Question, windowTitle(),
                    QString::fromUtf8("Урок «%1» изменён. Сохранить изменения?").arg(LessonName()),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("UnsavedChangesBox"));
    QPushButton *save = box.addButton(QString::fromUtf8("Сохранить"), QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(QString::fromUtf8("Не сохранять"), QMessageBox::DestructiveRole);
    box.addButton(QString::fromUtf8("Отмена"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.exec();
    if (box.clickedButton() == save)
        return Save();
    return box.clickedButton() == discard;
}

void TLessonEditor::closeEvent(QCloseEvent *event)
{
    if (MayDiscard())
        event->accept();
    else
        event->ignore();
}

void TLessonEditor::Push(QUndoCommand *command)
{
    m_undo->push(command);
}

void TLessonEditor::AddQuestion()
{
    Push(TEditorCommand::AddQuestion(*m_model, ShowAfterEdit(), static_cast<std::size_t>(Current() + 1)));
    m_model->setUnjudged(Current());
    m_form->focusQuestion();
}

void TLessonEditor::PasteRows()
{
    // Rows of a word and its translation become questions as the last word list did.
    TWordListOptions options;
    if (!RunHandler([&] { options = TWindowSettings().WordListOptions().value_or(TWordListOptions {}); }))
        return;
    const TQuestionRows rows = QuestionsFromRows(QGuiApplication::clipboard()->text().toStdString(), options);
    if (rows.Questions.empty()) {
        statusBar()->showMessage(QString::fromUtf8("В буфере обмена нет строк таблицы"), 8000);
        return;
    }
    const auto count = static_cast<qsizetype>(rows.Questions.size());
    Push(TEditorCommand::InsertQuestions(*m_model, ShowAfterEdit(), static_cast<std::size_t>(Current() + 1),
                                         rows.Questions));
    QString told = QString::fromUtf8("Вставлено вопросов: %1").arg(count);
    if (!rows.LongRows.empty()) {
        QStringList numbers;
        for (const std::int64_t row : rows.LongRows)
            numbers << QString::number(row);
        told += QString::fromUtf8("; в строках %1 больше шести ячеек, лишние не вставлены").arg(numbers.join(u", "));
    }
    statusBar()->showMessage(told, 8000);
}

void TLessonEditor::DeleteQuestion()
{
    if (Current() < 0)
        return;
    Push(TEditorCommand::DeleteQuestion(*m_model, ShowAfterEdit(), static_cast<std::size_t>(Current())));
}

void TLessonEditor::MoveQuestion(int by)
{
    const int current = Current();
    const int to = current + by;
    if (current < 0 || to < 0 || to >= m_model->rowCount())
        return;
    Push(TEditorCommand::MoveQuestion(*m_model, ShowAfterEdit(), static_cast<std::size_t>(current),
                                      static_cast<std::size_t>(to)));
}

void TLessonEditor::MarkRight(int slot)
{
    if (Current() < 0)
        return;
    const auto index = static_cast<std::size_t>(Current());
    TEditorQuestion before = m_model->document().Question(index);
    const bool changed = m_model->setRightAnswer(index, slot);
    TextEdited(QString::fromUtf8("правильный ответ"), -1, std::move(before), changed);
}

void TLessonEditor::QuestionEdited(const QString &text)
{
    if (Current() < 0)
        return;
    const auto index = static_cast<std::size_t>(Current());
    TEditorQuestion before = m_model->document().Question(index);
    const std::string typed = text.toStdString();
    const bool changed = m_model->setQuestionText(index, typed);
    if (EncodedLength(typed, m_model->document().Encoding()) > kMaxTextLength)
        TellRefused(QString::fromUtf8("текст вопроса"));
    TextEdited(QString::fromUtf8("правку вопроса"), 0, std::move(before), changed);
}

void TLessonEditor::AnswerEdited(int slot, const QString &text)
{
    if (Current() < 0)
        return;
    const auto index = static_cast<std::size_t>(Current());
    TEditorQuestion before = m_model->document().Question(index);
    const std::string typed = text.toStdString();
    const bool changed = m_model->setAnswerText(index, slot, typed);
    // The mark takes a byte of the line too.
    const bool marked =
        IsMarked(m_model->document().Question(index).Text.Answers.at(static_cast<std::size_t>(slot - 1)));
    if (EncodedLength(typed, m_model->document().Encoding()) + (marked ? 1 : 0) > kMaxTextLength)
        TellRefused(QString::fromUtf8("ответ %1").arg(slot));
    TextEdited(QString::fromUtf8("правку ответа"), slot, std::move(before), changed);
}

void TLessonEditor::TextEdited(const QString &text, int field, TEditorQuestion before, bool changed)
{
    // A field that shows what the lesson cannot hold (a mark clicked off, a text past the
    // limit) shows the lesson again.
    if (!changed) {
        ShowQuestion();
        return;
    }
    Push(TEditorCommand::TextEdit(*m_model, ShowAfterEdit(), text, static_cast<std::size_t>(Current()), field,
                                  std::move(before)));
}

void TLessonEditor::TellRefused(const QString &field)
{
    QApplication::beep();
    statusBar()->showMessage(
        QString::fromUtf8("Вопрос %1: %2 не помещается в урок, лишнее не принято").arg(Current() + 1).arg(field), 8000);
}

std::function<void(int)> TLessonEditor::ShowAfterEdit()
{
    return [this](int index) { Select(index); };
}

void TLessonEditor::selectQuestion(int index)
{
    if (index < 0 || index >= m_model->rowCount())
        return;
    Select(index);
    m_form->focusQuestion();
}

void TLessonEditor::Select(int index)
{
    const int count = m_model->rowCount();
    const int current = count == 0 ? -1 : std::clamp(index, 0, count - 1);
    // The form follows the selection; it shows the question again when the selection stays, as
    // after an edit of the current question.
    m_questionList->selectionModel()->setCurrentIndex(m_model->index(current), QItemSelectionModel::ClearAndSelect);
    ShowQuestion();
}

int TLessonEditor::Current() const
{
    return m_questionList->currentIndex().row();
}

void TLessonEditor::ShowQuestion()
{
    const int current = Current();
    const int count = m_model->rowCount();
    m_deleteQuestion->setEnabled(current >= 0);
    m_moveUp->setEnabled(current > 0);
    m_moveDown->setEnabled(current >= 0 && current + 1 < count);
    const TLessonDocument &lesson = m_model->document();
    m_form->showQuestion(current >= 0 ? &lesson.Question(static_cast<std::size_t>(current)) : nullptr,
                         lesson.Encoding());
}

void TLessonEditor::ShowTitle()
{
    setWindowTitle(QString::fromUtf8("Редактор уроков — %1[*]").arg(LessonName()));
    setWindowModified(!m_undo->isClean());
}

QString TLessonEditor::LessonName() const
{
    return m_path.isEmpty() ? QString::fromUtf8("новый урок") : QFileInfo(m_path).fileName();
}

} // namespace quenlark
