// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/LessonEditor.h"

#include "formats/QuestionFormats.h"

#include "ui/ErrorHandler.h"
#include "ui/Messages.h"
#include "ui/TextCodec.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace quenlark {

namespace {

constexpr std::size_t kProblemsNamed = 10;
constexpr int kTitleLength = 40;
/// Undo ids: edits of one field of one question in a row undo together.
constexpr int kTextEditId = 1;

/// A text of the model for the screen. The model keeps UTF-8 whatever the file's encoding.
QString Show(std::string_view text)
{
    return DecodeLessonText(text, TextEncoding::Utf8);
}

/// The question as its field shows it: a "/" starts a new line.
QString QuestionFieldText(std::string_view question)
{
    return Show(question).replace(u'/', u'\n');
}

/// Sets a field's text only when it differs, so that the cursor stays where the user types.
template <typename Field>
void SetFieldText(Field *field, const QString &text, int cursor)
{
    field->blockSignals(true);
    if constexpr (std::is_same_v<Field, QLineEdit>) {
        if (field->text() != text) {
            field->setText(text);
            field->setCursorPosition(std::clamp(cursor, 0, static_cast<int>(text.size())));
        }
    } else {
        if (field->toPlainText() != text) {
            field->setPlainText(text);
            QTextCursor position = field->textCursor();
            position.setPosition(std::clamp(cursor, 0, static_cast<int>(text.size())));
            field->setTextCursor(position);
        }
    }
    field->blockSignals(false);
}

} // namespace

/// An edit of the lesson: what redo and undo do to the model, and the question to show after.
class TEditorCommand final : public QUndoCommand
{
public:
    TEditorCommand(TLessonEditor &editor, const QString &text, std::function<int()> redo, std::function<int()> undo)
        : QUndoCommand(text)
        , m_editor(editor)
        , m_redo(std::move(redo))
        , m_undo(std::move(undo))
    {}

    /// A change of one text of a question, done on the model already: before and after.
    static TEditorCommand *TextEdit(TLessonEditor &editor, const QString &text, std::size_t index, int field,
                                    TEditorQuestion before)
    {
        auto *command = new TEditorCommand(editor, text, {}, {});
        command->m_index = index;
        command->m_field = field;
        command->m_before = std::move(before);
        command->m_after = editor.m_document.Question(index);
        command->m_oneQuestion = true;
        command->SetReplace();
        return command;
    }

    void redo() override { Changed(m_redo()); }
    void undo() override { Changed(m_undo()); }
    int id() const override { return m_field >= 0 ? kTextEditId : -1; }

    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *edit = static_cast<const TEditorCommand *>(other);
        if (edit->m_index != m_index || edit->m_field != m_field)
            return false;
        m_after = edit->m_after;
        SetReplace();
        setObsolete(m_after == m_before);
        return true;
    }

private:
    void Changed(int index)
    {
        if (m_oneQuestion)
            m_editor.QuestionChanged(index);
        else
            m_editor.DocumentChanged(index);
    }

    void SetReplace()
    {
        const auto index = static_cast<int>(m_index);
        m_redo = [this, index] {
            m_editor.m_document.Replace(m_index, m_after);
            return index;
        };
        m_undo = [this, index] {
            m_editor.m_document.Replace(m_index, m_before);
            return index;
        };
    }

    TLessonEditor &m_editor;
    std::function<int()> m_redo;
    std::function<int()> m_undo;
    std::size_t m_index = 0;
    int m_field = -1;
    bool m_oneQuestion = false;
    TEditorQuestion m_before;
    TEditorQuestion m_after;
};

TLessonEditor::TLessonEditor(TForm1 &trainer)
    : QMainWindow(&trainer, Qt::Window)
    , m_trainer(trainer)
    , m_undo(new QUndoStack(this))
{
    setObjectName(QStringLiteral("LessonEditor"));
    setAttribute(Qt::WA_DeleteOnClose);
    BuildWindow();
    BuildActions();
    connect(m_undo, &QUndoStack::cleanChanged, this, [this] { ShowTitle(); });
    TLessonDocument lesson;
    lesson.Insert(0, NewQuestion());
    Load(std::move(lesson), {});
    resize(960, 660);
}

TLessonEditor::~TLessonEditor()
{
    // The stack goes with the window's children, after the members the title is made of; it
    // tells of its clean state as it goes.
    disconnect(m_undo, nullptr, this, nullptr);
}

void TLessonEditor::BuildWindow()
{
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("EditorSplitter"));
    setCentralWidget(splitter);

    m_questionList = new QListWidget(splitter);
    m_questionList->setObjectName(QStringLiteral("QuestionList"));
    m_questionList->setAccessibleName(QString::fromUtf8("Вопросы урока"));
    m_questionList->setUniformItemSizes(true);
    connect(m_questionList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_showing)
            return;
        m_current = row;
        ShowQuestion();
    });

    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    m_form = new QWidget(right);
    m_form->setObjectName(QStringLiteral("QuestionForm"));
    auto *grid = new QGridLayout(m_form);
    grid->setContentsMargins(0, 0, 0, 0);

    auto *questionLabel = new QLabel(QString::fromUtf8("&Вопрос:"), m_form);
    m_questionEdit = new QPlainTextEdit(m_form);
    m_questionEdit->setObjectName(QStringLiteral("QuestionEdit"));
    m_questionEdit->setAccessibleName(QString::fromUtf8("Текст вопроса"));
    m_questionEdit->setAccessibleDescription(
        QString::fromUtf8("Новая строка в вопросе записывается в файл знаком «/»"));
    m_questionEdit->setTabChangesFocus(true);
    m_questionEdit->setUndoRedoEnabled(false);
    m_questionEdit->setFixedHeight(m_questionEdit->fontMetrics().lineSpacing() * 4 + 12);
    questionLabel->setBuddy(m_questionEdit);
    m_questionLength = new QLabel(m_form);
    m_questionLength->setObjectName(QStringLiteral("QuestionLength"));
    m_questionLength->setAccessibleName(QString::fromUtf8("Длина вопроса в байтах"));
    grid->addWidget(questionLabel, 0, 0, Qt::AlignTop);
    grid->addWidget(m_questionEdit, 0, 1, 1, 2);
    grid->addWidget(m_questionLength, 0, 3, Qt::AlignTop);
    connect(m_questionEdit, &QPlainTextEdit::textChanged, this, &TLessonEditor::QuestionEdited);

    for (int slot = 1; slot <= 5; ++slot) {
        const auto k = static_cast<std::size_t>(slot - 1);
        auto *label = new QLabel(QString::fromUtf8("Ответ %1:").arg(slot), m_form);
        auto *edit = new QLineEdit(m_form);
        edit->setObjectName(QStringLiteral("AnswerEdit%1").arg(slot));
        edit->setAccessibleName(QString::fromUtf8("Ответ %1").arg(slot));
        edit->setPlaceholderText(QString::fromUtf8("пусто (#)"));
        label->setBuddy(edit);
        auto *mark = new QRadioButton(QString::fromUtf8("правильный"), m_form);
        mark->setObjectName(QStringLiteral("RightAnswer%1").arg(slot));
        mark->setAccessibleName(QString::fromUtf8("Ответ %1 правильный").arg(slot));
        // The model keeps the single mark; a file may bring none or several, and they show so.
        mark->setAutoExclusive(false);
        auto *length = new QLabel(m_form);
        length->setObjectName(QStringLiteral("AnswerLength%1").arg(slot));
        length->setAccessibleName(QString::fromUtf8("Длина ответа %1 в байтах").arg(slot));
        grid->addWidget(label, slot, 0);
        grid->addWidget(edit, slot, 1);
        grid->addWidget(mark, slot, 2);
        grid->addWidget(length, slot, 3);
        m_answerEdits[k] = edit;
        m_rightAnswers[k] = mark;
        m_answerLengths[k] = length;
        connect(edit, &QLineEdit::textEdited, this, [this, slot] { AnswerEdited(slot); });
        connect(mark, &QRadioButton::clicked, this, [this, slot] { MarkRight(slot); });
    }
    grid->setColumnStretch(1, 1);
    rightLayout->addWidget(m_form);

    auto *problemsLabel = new QLabel(QString::fromUtf8("Ош&ибки урока:"), right);
    m_problemList = new QListWidget(right);
    m_problemList->setObjectName(QStringLiteral("ProblemList"));
    m_problemList->setAccessibleName(QString::fromUtf8("Ошибки урока"));
    problemsLabel->setBuddy(m_problemList);
    rightLayout->addWidget(problemsLabel);
    rightLayout->addWidget(m_problemList, 1);
    const auto goToProblem = [this](QListWidgetItem *item) {
        if (item != nullptr)
            selectQuestion(item->data(Qt::UserRole).toInt());
    };
    connect(m_problemList, &QListWidget::itemClicked, this, goToProblem);
    connect(m_problemList, &QListWidget::itemActivated, this, goToProblem);

    splitter->addWidget(m_questionList);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({260, 700});

    // The question, its answers, then their marks.
    setTabOrder(m_questionList, m_questionEdit);
    QWidget *previous = m_questionEdit;
    for (QWidget *next : m_answerEdits) {
        setTabOrder(previous, next);
        previous = next;
    }
    for (QWidget *next : m_rightAnswers) {
        setTabOrder(previous, next);
        previous = next;
    }
    setTabOrder(previous, m_problemList);

    // The editor's shortcuts win over those of the fields (a line edit's own undo, Ctrl+Up in
    // the question field).
    m_questionEdit->installEventFilter(this);
    for (QLineEdit *edit : m_answerEdits)
        edit->installEventFilter(this);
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

    QAction *undo = m_undo->createUndoAction(this, QString::fromUtf8("Отменить"));
    undo->setObjectName(QStringLiteral("actionUndo"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction *redo = m_undo->createRedoAction(this, QString::fromUtf8("Повторить"));
    redo->setObjectName(QStringLiteral("actionRedo"));
    redo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    addAction(undo);
    addAction(redo);
    m_shortcutActions << undo << redo;

    QAction *add = action("actionAddQuestion", "Добавить вопрос", QKeySequence(Qt::CTRL | Qt::Key_Return),
                          [this] { AddQuestion(); });
    QAction *remove = action("actionDeleteQuestion", "Удалить вопрос",
                             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete), [this] { DeleteQuestion(); });
    QAction *up = action("actionMoveQuestionUp", "Вопрос выше", QKeySequence(Qt::CTRL | Qt::Key_Up),
                         [this] { MoveQuestion(-1); });
    QAction *down = action("actionMoveQuestionDown", "Вопрос ниже", QKeySequence(Qt::CTRL | Qt::Key_Down),
                           [this] { MoveQuestion(1); });
    QList<QAction *> marks;
    for (int slot = 1; slot <= 5; ++slot) {
        QAction *mark = action("", "", QKeySequence(Qt::ALT | (Qt::Key_0 + slot)), [this, slot] { MarkRight(slot); });
        mark->setObjectName(QStringLiteral("actionRightAnswer%1").arg(slot));
        mark->setText(QString::fromUtf8("Ответ %1 правильный").arg(slot));
        marks << mark;
    }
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
    edit->addSeparator();
    edit->addActions(marks);
    QMenu *lesson = menuBar()->addMenu(QString::fromUtf8("&Урок"));
    lesson->setObjectName(QStringLiteral("EditorLessonMenu"));
    lesson->addAction(tryLesson);

    QToolBar *tools = addToolBar(QString::fromUtf8("Панель редактора"));
    tools->setObjectName(QStringLiteral("EditorToolBar"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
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
    for (QAction *command : std::as_const(m_shortcutActions)) {
        if (!command->shortcut().isEmpty())
            command->setToolTip(
                QStringLiteral("%1 (%2)").arg(command->text(), command->shortcut().toString(QKeySequence::NativeText)));
    }
}

bool TLessonEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QKeySequence pressed(key->keyCombination());
        for (const QAction *command : std::as_const(m_shortcutActions)) {
            // Left unaccepted, the key goes to the editor's command.
            if (command->shortcut() == pressed)
                return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TLessonEditor::Load(TLessonDocument document, const QString &path)
{
    m_document = std::move(document);
    m_path = path;
    m_undo->clear();
    m_current = m_document.Count() > 0 ? 0 : -1;
    DocumentChanged(m_current);
    ShowTitle();
}

void TLessonEditor::NewLesson()
{
    TLessonDocument lesson;
    lesson.Insert(0, NewQuestion());
    Load(std::move(lesson), {});
    m_questionEdit->setFocus();
}

bool TLessonEditor::openFile(const QString &path)
{
    return MayDiscard() && OpenFile(path);
}

bool TLessonEditor::OpenFile(const QString &path)
{
    bool opened = false;
    RunHandler([&] {
        TLessonDocument document = OpenLessonDocument(EncodePath(path));
        const std::vector<TLessonProblem> changes = document.ChangesOnWrite();
        const QString absolute = QFileInfo(path).absoluteFilePath();
        Load(std::move(document), IsLessonFileName(EncodePath(path)) ? absolute : QString());
        opened = true;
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
    dialog.setNameFilters({QString::fromUtf8("Уроки (*.qk)"), QStringLiteral("GIFT (*.gift *.txt)"),
                           QStringLiteral("Aiken (*.txt)"), QString::fromUtf8("Все файлы (*)")});
    if (!m_path.isEmpty())
        dialog.setDirectory(QFileInfo(m_path).absolutePath());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The changes were saved or given up already.
    OpenFile(dialog.selectedFiles().constFirst());
}

bool TLessonEditor::Save()
{
    if (m_path.isEmpty())
        return SaveAs();
    return WriteTo(m_path);
}

bool TLessonEditor::SaveAs()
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
    TLessonDocument written = m_document;
    if (!written.FitsEncoding()) {
        if (!AskYesNo(QStringLiteral("EncodingBox"),
                      QString::fromUtf8("В кодировке Windows-1251 нет некоторых знаков урока. Сохранить урок в UTF-8 "
                                        "с меткой порядка байтов? Так его прочтёт этот тренажёр, но не программы, "
                                        "которые знают только Windows-1251."),
                      QString::fromUtf8("Сохранить в UTF-8")))
            return false;
        written.ConvertToUtf8();
    }
    const std::vector<TLessonProblem> problems = written.Problems();
    if (!problems.empty()) {
        QString text = QString::fromUtf8("В уроке есть ошибки (%1):\n\n%2")
                           .arg(problems.size())
                           .arg(ProblemListRu(problems, kProblemsNamed));
        const std::vector<TLessonProblem> changes = written.ChangesOnWrite();
        if (!changes.empty())
            text += QString::fromUtf8("\nСохранение изменит файл:\n%1").arg(WriteChangesRu(changes, kProblemsNamed));
        text += QString::fromUtf8("\nСохранить урок с ними?");
        if (!AskYesNo(QStringLiteral("ProblemsBox"), text, QString::fromUtf8("Сохранить")))
            return false;
    }
    bool saved = false;
    RunHandler([&] {
        const std::string bytes = written.Bytes();
        SaveLessonFile(EncodePath(path), bytes);
        // The model now holds what the file does: cut texts cut, a short question completed.
        m_document = TLessonDocument::Read(bytes);
        m_path = QFileInfo(path).absoluteFilePath();
        m_undo->setClean();
        saved = true;
    });
    if (!saved)
        return false;
    DocumentChanged(m_current);
    ShowTitle();
    m_trainer.lessonSaved(m_path);
    return true;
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
    const auto index = static_cast<std::size_t>(m_current + 1);
    Push(new TEditorCommand(
        *this, QString::fromUtf8("новый вопрос"),
        [this, index] {
            m_document.Insert(index, NewQuestion());
            return static_cast<int>(index);
        },
        [this, index] {
            m_document.Remove(index);
            return static_cast<int>(index) - 1;
        }));
    m_questionEdit->setFocus();
}

void TLessonEditor::DeleteQuestion()
{
    if (m_current < 0)
        return;
    const auto index = static_cast<std::size_t>(m_current);
    auto removed = std::make_shared<TEditorQuestion>(m_document.Question(index));
    Push(new TEditorCommand(
        *this, QString::fromUtf8("удаление вопроса"),
        [this, index] {
            m_document.Remove(index);
            return std::min(static_cast<int>(index), static_cast<int>(m_document.Count()) - 1);
        },
        [this, index, removed] {
            m_document.Insert(index, *removed);
            return static_cast<int>(index);
        }));
}

void TLessonEditor::MoveQuestion(int by)
{
    const int to = m_current + by;
    if (m_current < 0 || to < 0 || to >= static_cast<int>(m_document.Count()))
        return;
    const auto from = static_cast<std::size_t>(m_current);
    const auto target = static_cast<std::size_t>(to);
    Push(new TEditorCommand(
        *this, QString::fromUtf8("перенос вопроса"),
        [this, from, target] {
            m_document.Move(from, target);
            return static_cast<int>(target);
        },
        [this, from, target] {
            m_document.Move(target, from);
            return static_cast<int>(from);
        }));
}

void TLessonEditor::MarkRight(int slot)
{
    if (m_current < 0)
        return;
    const auto index = static_cast<std::size_t>(m_current);
    TEditorQuestion before = m_document.Question(index);
    m_document.SetRightAnswer(index, slot);
    if (m_document.Question(index) == before) {
        ShowQuestion();
        return;
    }
    Push(TEditorCommand::TextEdit(*this, QString::fromUtf8("правильный ответ"), index, -1, std::move(before)));
}

void TLessonEditor::QuestionEdited()
{
    if (m_showing || m_current < 0)
        return;
    const auto index = static_cast<std::size_t>(m_current);
    TEditorQuestion before = m_document.Question(index);
    // A new line of the field is a "/" of the file.
    const QString text = m_questionEdit->toPlainText().replace(u'\n', u'/').replace(QChar::LineSeparator, u'/');
    m_document.SetQuestionText(index, text.toStdString());
    if (m_document.Question(index) == before) {
        ShowQuestion();
        return;
    }
    Push(TEditorCommand::TextEdit(*this, QString::fromUtf8("правка вопроса"), index, 0, std::move(before)));
}

void TLessonEditor::AnswerEdited(int slot)
{
    if (m_showing || m_current < 0)
        return;
    const auto index = static_cast<std::size_t>(m_current);
    TEditorQuestion before = m_document.Question(index);
    m_document.SetAnswerText(index, slot, m_answerEdits.at(static_cast<std::size_t>(slot - 1))->text().toStdString());
    if (m_document.Question(index) == before) {
        ShowQuestion();
        return;
    }
    Push(TEditorCommand::TextEdit(*this, QString::fromUtf8("правка ответа"), index, slot, std::move(before)));
}

void TLessonEditor::selectQuestion(int index)
{
    if (index < 0 || index >= static_cast<int>(m_document.Count()))
        return;
    m_current = index;
    m_questionList->setCurrentRow(index);
    ShowQuestion();
    m_questionEdit->setFocus();
}

void TLessonEditor::DocumentChanged(int select)
{
    const int count = static_cast<int>(m_document.Count());
    m_current = count == 0 ? -1 : std::clamp(select, 0, count - 1);
    m_problems.resize(m_document.Count());
    for (std::size_t index = 0; index < m_problems.size(); ++index)
        m_problems[index] = m_document.QuestionProblems(index);
    m_showing = true;
    while (m_questionList->count() > count)
        delete m_questionList->takeItem(m_questionList->count() - 1);
    while (m_questionList->count() < count)
        m_questionList->addItem(QString());
    for (int row = 0; row < count; ++row)
        ShowListRow(row);
    m_questionList->setCurrentRow(m_current);
    m_showing = false;
    ShowProblems();
    ShowQuestion();
}

void TLessonEditor::QuestionChanged(int index)
{
    // Only this question's texts changed: the others keep their places and their problems,
    // which matters in a lesson of thousands of questions.
    const auto changed = static_cast<std::size_t>(index);
    std::vector<TLessonProblem> problems = m_document.QuestionProblems(changed);
    const bool sameProblems =
        std::equal(problems.begin(), problems.end(), m_problems[changed].begin(), m_problems[changed].end(),
                   [](const TLessonProblem &a, const TLessonProblem &b) {
                       return a.Kind == b.Kind && a.Line == b.Line && a.Count == b.Count;
                   });
    m_problems[changed] = std::move(problems);
    m_current = index;
    m_showing = true;
    ShowListRow(index);
    m_questionList->setCurrentRow(m_current);
    m_showing = false;
    if (!sameProblems)
        ShowProblems();
    ShowQuestion();
}

void TLessonEditor::ShowListRow(int row)
{
    const auto index = static_cast<std::size_t>(row);
    QString words = Show(m_document.Question(index).Text.Question).replace(u'/', u' ').simplified();
    if (words.size() > kTitleLength)
        words = words.left(kTitleLength - 1) + u'…';
    const QString text = QStringLiteral("%1. %2").arg(row + 1).arg(words);
    QListWidgetItem *item = m_questionList->item(row);
    if (item->text() != text)
        item->setText(text);
    const bool faulty = !m_problems[index].empty();
    if (item->data(Qt::UserRole).toBool() != faulty || item->data(Qt::UserRole).isNull()) {
        item->setData(Qt::UserRole, faulty);
        item->setIcon(faulty ? style()->standardIcon(QStyle::SP_MessageBoxWarning) : QIcon());
        item->setData(Qt::AccessibleDescriptionRole, faulty ? QString::fromUtf8("есть ошибки") : QString());
    }
}

void TLessonEditor::ShowProblems()
{
    m_problemList->clear();
    for (const std::vector<TLessonProblem> &question : m_problems) {
        for (const TLessonProblem &problem : question) {
            auto *item = new QListWidgetItem(QString::fromUtf8("Вопрос %1, строка %2: %3")
                                                 .arg(problem.Question)
                                                 .arg(problem.Line)
                                                 .arg(DescribeProblemRu(problem)),
                                             m_problemList);
            item->setData(Qt::UserRole, static_cast<int>(problem.Question - 1));
        }
    }
}

void TLessonEditor::ShowQuestion()
{
    m_showing = true;
    const bool any = m_current >= 0;
    m_form->setEnabled(any);
    findChild<QAction *>(QStringLiteral("actionDeleteQuestion"))->setEnabled(any);
    findChild<QAction *>(QStringLiteral("actionMoveQuestionUp"))->setEnabled(m_current > 0);
    findChild<QAction *>(QStringLiteral("actionMoveQuestionDown"))
        ->setEnabled(any && m_current + 1 < static_cast<int>(m_document.Count()));

    const auto showLength = [&](QLabel *label, std::string_view text) {
        const std::size_t length = EncodedLength(text, m_document.Encoding());
        label->setText(QStringLiteral("%1/%2").arg(length).arg(kMaxTextLength));
        label->setStyleSheet(length > kMaxTextLength ? QStringLiteral("color: #c00000; font-weight: bold") : QString());
    };
    if (!any) {
        SetFieldText(m_questionEdit, QString(), 0);
        m_questionLength->clear();
        for (std::size_t k = 0; k < 5; ++k) {
            SetFieldText(m_answerEdits[k], QString(), 0);
            m_rightAnswers[k]->setChecked(false);
            m_answerLengths[k]->clear();
        }
        m_showing = false;
        return;
    }
    const TEditorQuestion &question = m_document.Question(static_cast<std::size_t>(m_current));
    SetFieldText(m_questionEdit, QuestionFieldText(question.Text.Question), m_questionEdit->textCursor().position());
    showLength(m_questionLength, question.Text.Question);
    for (std::size_t k = 0; k < 5; ++k) {
        const std::string &answer = question.Text.Answers[k];
        QLineEdit *edit = m_answerEdits[k];
        const QString shown = Show(AnswerFieldText(answer));
        // An "@" typed in front becomes the mark: the cursor stays after what was typed.
        const int cursor = edit->cursorPosition() - static_cast<int>(edit->text().size() - shown.size());
        SetFieldText(edit, shown, cursor);
        m_rightAnswers[k]->setChecked(IsMarked(answer));
        showLength(m_answerLengths[k], answer);
    }
    m_showing = false;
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
