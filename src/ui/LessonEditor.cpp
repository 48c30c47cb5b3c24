// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/LessonEditor.h"

#include "content/QuestionTable.h"
#include "editor/QuestionRows.h"
#include "formats/QuestionFormats.h"

#include "ui/AnswerFit.h"
#include "ui/AnswerPanel.h"
#include "ui/EditorActions.h"
#include "ui/EditorBoxes.h"
#include "ui/EditorCommands.h"
#include "ui/EditorProblems.h"
#include "ui/ErrorHandler.h"
#include "ui/FileFilters.h"
#include "ui/Fonts.h"
#include "ui/Messages.h"
#include "ui/ProblemListModel.h"
#include "ui/QuestionForm.h"
#include "ui/QuestionListModel.h"
#include "ui/TextCodec.h"
#include "ui/WindowSettings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace quenlark {

namespace {

// Edits a lesson's questions in a window that shows one document, held by the model, as a list, a
// form and a list of problems. Typing in the form changes the model first and is then pushed as an
// undo command; adding, pasting, deleting and moving go straight through commands. The current
// question is the list's current row, and Select and ShowQuestion bring the form back in step with
// it. The undo stack's clean state stands for a saved lesson, while m_path and m_stamp tie the
// document to its file. Saving passes MaySaveWithProblems before WriteTo, and MayDiscard guards
// the steps that would replace or close an edited lesson.
constexpr std::size_t kProblemsNamed = 10;

} // namespace

TLessonEditor::TLessonEditor(QWidget *parent, std::function<bool()> lessonRunning)
    : QMainWindow(parent, Qt::Window)
    , m_lessonRunning(std::move(lessonRunning))
    , m_model(new TQuestionListModel(style()->standardIcon(QStyle::SP_MessageBoxWarning), this))
    , m_undo(new QUndoStack(this))
{
    setObjectName(QStringLiteral("LessonEditor"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The trainer shows an answer on one row in its answer font, cut at the panel's edge. Text
    // may be measured in any thread with a font and metrics made in it, which share nothing with
    // another thread's.
    m_model->setAnswerFitsMaker([]() -> std::function<bool(std::string_view)> {
        return TAnswerFit(Tahoma(11, true), TAnswerPanel::kAnswerRowWidth);
    });
    BuildWindow();
    m_actions = std::make_unique<TEditorActions>(*this, *m_undo, *m_questionList);
    ConnectActions();
    connect(m_undo, &QUndoStack::cleanChanged, this, [this] { ShowTitle(); });
    NewLesson();
    resize(960, 660);
    if (parent == nullptr)
        return;
    // Over the trainer's window, kept on its screen.
    QRect frame(QPoint(), size());
    frame.moveCenter(parent->frameGeometry().center());
    if (const QScreen *screen = parent->screen(); screen != nullptr) {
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

QString TLessonEditor::filePath() const
{
    return DecodePath(m_file.Path());
}

TLessonEditor::~TLessonEditor()
{
    // The stack goes with the window's children, after the members the title is made of; it
    // tells of its clean state as it goes. The model goes before the list that shows it.
    disconnect(m_undo, nullptr, this, nullptr);
    disconnect(m_model, nullptr, this, nullptr);
    // The handler of the current row reads the model and fills the form, and either may be gone
    // already when the base class deletes the children.
    disconnect(m_questionList->selectionModel(), nullptr, this, nullptr);
}

void TLessonEditor::BuildWindow()
{
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("EditorSplitter"));
    setCentralWidget(splitter);

    m_questionList = new QListView(splitter);
    m_questionList->setObjectName(QStringLiteral("QuestionList"));
    m_questionList->setAccessibleName(tr("Вопросы урока"));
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
    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    m_form = new TQuestionForm(right);
    connect(m_form, &TQuestionForm::questionEdited, this, &TLessonEditor::QuestionEdited);
    connect(m_form, &TQuestionForm::answerEdited, this, &TLessonEditor::AnswerEdited);
    connect(m_form, &TQuestionForm::markClicked, this, &TLessonEditor::MarkRight);
    rightLayout->addWidget(m_form);

    auto *problemsLabel = new QLabel(tr("Ош&ибки урока:"), right);
    m_problemList = new QListView(right);
    m_problemList->setObjectName(QStringLiteral("ProblemList"));
    // One line a problem: a lesson of thousands of questions lists tens of thousands, which are
    // neither measured nor laid out one by one.
    m_problemList->setUniformItemSizes(true);
    m_problemList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_problemList->setModel(new TProblemListModel(*m_model, m_problemList));
    m_problemList->setAccessibleName(tr("Ошибки урока"));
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

void TLessonEditor::ConnectActions()
{
    const TEditorActions &actions = *m_actions;
    connect(actions.NewLesson, &QAction::triggered, this, [this] {
        if (MayDiscard())
            NewLesson();
    });
    connect(actions.Open, &QAction::triggered, this, [this] { OpenClick(); });
    connect(actions.Save, &QAction::triggered, this, [this] { Save(); });
    connect(actions.SaveAs, &QAction::triggered, this, [this] { SaveAs(); });
    connect(actions.Close, &QAction::triggered, this, [this] { close(); });
    connect(actions.AddQuestion, &QAction::triggered, this, [this] { AddQuestion(); });
    connect(actions.DeleteQuestion, &QAction::triggered, this, [this] { DeleteQuestion(); });
    connect(actions.MoveUp, &QAction::triggered, this, [this] { MoveQuestion(-1); });
    connect(actions.MoveDown, &QAction::triggered, this, [this] { MoveQuestion(1); });
    for (int slot = 1; slot <= 5; ++slot) {
        connect(actions.Marks[static_cast<std::size_t>(slot - 1)], &QAction::triggered, this,
                [this, slot] { MarkRight(slot); });
    }
    connect(actions.PasteRows, &QAction::triggered, this, [this] { PasteRows(); });
    connect(actions.ListPaste, &QAction::triggered, this, [this] { PasteRows(); });
    connect(actions.TryLesson, &QAction::triggered, this, [this] { TryLesson(); });
    // The editor's shortcuts win over those of the form's fields.
    m_form->setCommands(actions.Shortcuts);
}

void TLessonEditor::Load(TLessonDocument document)
{
    m_undo->clear();
    m_model->setDocument(std::move(document));
    Select(0);
    ShowTitle();
}

void TLessonEditor::NewLesson()
{
    TLessonDocument lesson;
    lesson.Insert(0, NewQuestion());
    m_file.Forget();
    Load(std::move(lesson));
    m_model->setUnjudged(0);
    m_form->focusQuestion();
}

// Returns false both when the teacher keeps the current lesson and when the file could not be
// opened.
bool TLessonEditor::openFile(const QString &path)
{
    return MayDiscard() && OpenFile(path);
}

bool TLessonEditor::OpenFile(const QString &path)
{
    bool opened = false;
    RunHandler([&] {
        TEditedFile::TOpened lesson =
            m_file.Open(EncodePath(QFileInfo(path).absoluteFilePath()), ImportedTrueFalseWords());
        Load(std::move(lesson.Document));
        const std::vector<TLessonProblem> changes = m_model->changesOnWrite();
        opened = true;
        // A bank's questions came in changed or not at all: each is named with its line.
        if (!lesson.Imported.empty())
            TEditorBoxes::TellImportChanges(
                this, ImportChangesText(QFileInfo(path).fileName(), lesson.Imported, kProblemsNamed));
        if (!changes.empty())
            TEditorBoxes::TellWriteChanges(this, QFileInfo(path).fileName(), WriteChangesRu(changes, kProblemsNamed));
    });
    return opened;
}

void TLessonEditor::OpenClick()
{
    if (!MayDiscard())
        return;
    QFileDialog dialog(this, tr("Открыть урок"));
    dialog.setObjectName(QStringLiteral("OpenLessonDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(ReadFormatFilters(true));
    if (!m_file.Path().empty())
        dialog.setDirectory(QFileInfo(filePath()).absolutePath());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The changes were saved or given up already.
    OpenFile(dialog.selectedFiles().constFirst());
}

bool TLessonEditor::Save()
{
    if (!MaySaveWithProblems())
        return false;
    if (m_file.Path().empty())
        return AskPathAndWrite();
    return WriteTo(filePath());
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
        //: %1 is how many more problems there are than those named.
        named << tr("…и ещё %1").arg(count - static_cast<qsizetype>(kProblemsNamed));
    //: %1 is how many problems the lesson has, %2 the first of them, a line each.
    QString text = tr("В уроке есть ошибки (%1):\n\n%2\n").arg(count).arg(named.join(u'\n'));
    const std::vector<TLessonProblem> changes = m_model->changesOnWrite();
    if (!changes.empty())
        text += tr("\nСохранение изменит файл:\n%1").arg(WriteChangesRu(changes, kProblemsNamed));
    text += tr("\nВернуться к правке или сохранить урок с ними?");
    if (TEditorBoxes::AskToSaveWithProblems(this, text))
        return true;
    // Back to the first question with a problem.
    selectQuestion(first);
    return false;
}

bool TLessonEditor::AskPathAndWrite()
{
    QFileDialog dialog(this, tr("Сохранить урок"));
    dialog.setObjectName(QStringLiteral("SaveLessonDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(tr("Уроки (*.qk)"));
    dialog.setDefaultSuffix(QStringLiteral("qk"));
    if (!m_file.Path().empty())
        dialog.selectFile(filePath());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    return WriteTo(dialog.selectedFiles().constFirst());
}

bool TLessonEditor::WriteTo(const QString &path)
{
    const TLessonDocument &held = m_model->document();
    // A copy only when the file is to hold other than the model does.
    std::optional<TLessonDocument> converted;
    if (!held.FitsEncoding()) {
        if (!TEditorBoxes::AskToSaveInUtf8(this))
            return false;
        converted.emplace(held);
        converted->ConvertToUtf8();
    }
    const TLessonDocument &written = converted ? *converted : held;
    // Without a cut text, a short question or another encoding the file gets the bytes the model
    // holds, and the model stays; otherwise it becomes what was written.
    const bool asHeld = !converted && m_model->changesOnWrite().empty();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const std::string name = EncodePath(absolute);
    const int current = Current();
    bool over = false;
    for (;;) {
        std::optional<TSaveFound> found;
        RunHandler([&] {
            const std::string bytes = written.Bytes();
            found = m_file.Save(name, bytes, over);
            // The model now holds what the file does: cut texts cut, a short question completed.
            if (*found == TSaveFound::Saved && !asHeld)
                m_model->becomeWritten(converted.has_value());
        });
        if (!found)
            return false;
        if (*found == TSaveFound::Saved)
            break;
        switch (TEditorBoxes::AskAboutChangedFile(this, absolute, *found, TEditedFile::Answers(*found))) {
        case TChangedFileAnswer::BackToEditing: return false;
        case TChangedFileAnswer::SaveOver: over = true; continue;
        case TChangedFileAnswer::SaveElsewhere: return AskPathAndWrite();
        case TChangedFileAnswer::Reload: Reload(); return false;
        }
    }
    m_undo->setClean();
    Select(current);
    ShowTitle();
    emit lessonSaved(filePath());
    return true;
}

void TLessonEditor::Reload()
{
    switch (m_file.Reload(!m_undo->isClean())) {
    case TReloadStep::Nothing: return;
    case TReloadStep::AskToDropEdits:
        if (!TEditorBoxes::AskToDropEdits(this, LessonName()))
            return;
        break;
    case TReloadStep::Read: break;
    }
    OpenFile(filePath());
}

void TLessonEditor::TryLesson()
{
    if (m_lessonRunning && m_lessonRunning()) {
        TEditorBoxes::TellLessonRunning(this);
        return;
    }
    if (!Save())
        return;
    emit tryLessonRequested(filePath());
}

bool TLessonEditor::MayDiscard()
{
    if (m_undo->isClean())
        return true;
    switch (TEditorBoxes::AskAboutUnsaved(this, LessonName())) {
    case TEditorBoxes::TUnsaved::Save: return Save();
    case TEditorBoxes::TUnsaved::Discard: return true;
    case TEditorBoxes::TUnsaved::Cancel: break;
    }
    return false;
}

// Ignoring the event keeps the window, and the lesson with it; accepting it leads to the window's
// deletion.
void TLessonEditor::closeEvent(QCloseEvent *event)
{
    if (MayDiscard())
        event->accept();
    else
        event->ignore();
}

// The stack takes ownership and runs the command's redo at once, so the command must not be used
// or deleted by the caller afterwards.
void TLessonEditor::Push(QUndoCommand *command)
{
    m_undo->push(command);
}

// Inserts after the current question: with row 2 current the new one goes to 3. In an empty lesson
// Current is -1, which gives 0.
void TLessonEditor::AddQuestion()
{
    Push(TEditorCommand::AddQuestion(*m_model, ShowAfterEdit(), static_cast<std::size_t>(Current() + 1)));
    // Read after the push, when the command has run and the new question is the current one;
    // before it this would mark the old question.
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
        statusBar()->showMessage(tr("В буфере обмена нет строк таблицы"), 8000);
        return;
    }
    const auto count = static_cast<qsizetype>(rows.Questions.size());
    Push(TEditorCommand::InsertQuestions(*m_model, ShowAfterEdit(), static_cast<std::size_t>(Current() + 1),
                                         rows.Questions));
    QString told = tr("Вставлено вопросов: %1").arg(count);
    if (!rows.LongRows.empty()) {
        QStringList numbers;
        for (const std::int64_t row : rows.LongRows)
            numbers << QString::number(row);
        //: Follows "Вставлено вопросов: N"; %1 lists the numbers of the rows.
        told += tr("; в строках %1 больше шести ячеек, лишние не вставлены").arg(numbers.join(u", "));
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
    // In a lesson of five questions, moving row 4 down gives 5 and row 0 up gives -1; both are
    // refused before a command is made. The shortcut needs this check even though ShowQuestion
    // disables the actions.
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
    //: What Undo names in its tooltip: "Отменить: правильный ответ".
    TextEdited(tr("правильный ответ"), -1, std::move(before), changed);
}

void TLessonEditor::QuestionEdited(const QString &text)
{
    if (Current() < 0)
        return;
    const auto index = static_cast<std::size_t>(Current());
    TEditorQuestion before = m_model->document().Question(index);
    const std::string typed = text.toStdString();
    const bool changed = m_model->setQuestionText(index, typed);
    if (!TakenWhole(typed, m_model->document().Encoding(), false))
        //: Fills %2 of "Вопрос %1: %2 не помещается в урок".
        TellRefused(tr("текст вопроса"));
    //: What Undo names in its tooltip: "Отменить: правку вопроса".
    TextEdited(tr("правку вопроса"), 0, std::move(before), changed);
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
    if (!TakenWhole(typed, m_model->document().Encoding(), marked))
        //: Fills %2 of "Вопрос %1: %2 не помещается в урок"; %1 here is the answer's number.
        TellRefused(tr("ответ %1").arg(slot));
    //: What Undo names in its tooltip: "Отменить: правку ответа".
    TextEdited(tr("правку ответа"), slot, std::move(before), changed);
}

// Finishes an edit the model has already taken. The field is 0 for the question's text, the slot
// for an answer and -1 for the mark, and the former question goes into the command so that it can
// be undone.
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
        //: %1 is the question's number, %2 the field, as "текст вопроса" or "ответ 2".
        tr("Вопрос %1: %2 не помещается в урок, лишнее не принято").arg(Current() + 1).arg(field), 8000);
}

// The callback holds this window, so it must not outlive it; the stack that owns the commands is
// the window's child.
std::function<void(int)> TLessonEditor::ShowAfterEdit()
{
    return [this](int index) { Select(index); };
}

// Ignores a row outside the lesson, where Select would go to the nearest one.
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
    // With three questions an index of 3 becomes 2, so removing the last question lands on the new
    // last one. The empty lesson is handled apart, because clamp may not be given an upper bound
    // of -1 below 0; the row -1 then gives an invalid index and no current question.
    const int current = count == 0 ? -1 : std::clamp(index, 0, count - 1);
    // The form follows the selection; it shows the question again when the selection stays, as
    // after an edit of the current question.
    m_questionList->selectionModel()->setCurrentIndex(m_model->index(current), QItemSelectionModel::ClearAndSelect);
    ShowQuestion();
}

// An invalid index has row -1, so -1 means that no question is current. Callers test for it before
// turning the row into an unsigned index.
int TLessonEditor::Current() const
{
    return m_questionList->currentIndex().row();
}

void TLessonEditor::ShowQuestion()
{
    const int current = Current();
    const int count = m_model->rowCount();
    m_actions->DeleteQuestion->setEnabled(current >= 0);
    m_actions->MoveUp->setEnabled(current > 0);
    m_actions->MoveDown->setEnabled(current >= 0 && current + 1 < count);
    const TLessonDocument &lesson = m_model->document();
    m_form->showQuestion(current >= 0 ? &lesson.Question(static_cast<std::size_t>(current)) : nullptr,
                         lesson.Encoding());
}

void TLessonEditor::ShowTitle()
{
    //: %1 is the lesson's file name, or "новый урок".
    setWindowTitle(tr("Редактор уроков — %1[*]").arg(LessonName()));
    setWindowModified(!m_undo->isClean());
}

QString TLessonEditor::LessonName() const
{
    return m_file.Path().empty() ? tr("новый урок") : QFileInfo(filePath()).fileName();
}

} // namespace quenlark
