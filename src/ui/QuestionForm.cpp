// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/QuestionForm.h"

#include "content/QuestionTable.h"
#include "ui/TextCodec.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <algorithm>
#include <type_traits>
#include <utility>

namespace quenlark {

namespace {

/// A mark of the right answer to assistive technology: a radio button, checked or not, whatever
/// its exclusivity (a non-exclusive radio button is otherwise told as a check box).
class TMarkAccessible final : public QAccessibleWidget
{
public:
    explicit TMarkAccessible(QRadioButton *mark)
        : QAccessibleWidget(mark, QAccessible::RadioButton)
    {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && Mark()->accessibleName().isEmpty())
            return Mark()->text();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = Mark()->isChecked();
        return state;
    }

    QStringList actionNames() const override { return {pressAction(), toggleAction()}; }
    void doAction(const QString &action) override
    {
        if (Mark()->isEnabled() && (action == pressAction() || action == toggleAction()))
            Mark()->click();
    }

private:
    QRadioButton *Mark() const { return static_cast<QRadioButton *>(widget()); }
};

QAccessibleInterface *MarkAccessible(const QString &className, QObject *object)
{
    if (className == u"quenlark::TMarkButton" && object != nullptr)
        return new TMarkAccessible(static_cast<QRadioButton *>(object));
    return nullptr;
}

/// The name of the field a counter counts, which its accessible name begins with.
constexpr const char *kCounterName = "counterOf";

/// A text of the lesson for the screen. The editor keeps UTF-8 whatever the file's encoding.
QString Show(std::string_view text)
{
    return DecodeLessonText(text, TextEncoding::Utf8);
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

TQuestionForm::TQuestionForm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("QuestionForm"));
    // Once for the program: the marks are told to assistive technology as radio buttons.
    static const bool markFactory = [] {
        QAccessible::installFactory(MarkAccessible);
        return true;
    }();
    Q_UNUSED(markFactory);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);

    auto *questionLabel = new QLabel(tr("&Вопрос:"), this);
    m_questionEdit = new QPlainTextEdit(this);
    m_questionEdit->setObjectName(QStringLiteral("QuestionEdit"));
    m_questionEdit->setAccessibleName(tr("Текст вопроса"));
    m_questionEdit->setAccessibleDescription(tr("Новая строка в вопросе записывается в файл знаком «/»"));
    m_questionEdit->setTabChangesFocus(true);
    m_questionEdit->setUndoRedoEnabled(false);
    m_questionEdit->setFixedHeight(m_questionEdit->fontMetrics().lineSpacing() * 4 + 12);
    questionLabel->setBuddy(m_questionEdit);
    m_questionLength = new QLabel(this);
    m_questionLength->setObjectName(QStringLiteral("QuestionLength"));
    m_questionLength->setProperty(kCounterName, tr("Вопрос"));
    grid->addWidget(questionLabel, 0, 0, Qt::AlignTop);
    grid->addWidget(m_questionEdit, 0, 1, 1, 2);
    grid->addWidget(m_questionLength, 0, 3, Qt::AlignTop);
    connect(m_questionEdit, &QPlainTextEdit::textChanged, this, [this] {
        // A new line of the field is a "/" of the file.
        emit questionEdited(m_questionEdit->toPlainText().replace(u'\n', u'/').replace(QChar::LineSeparator, u'/'));
    });

    for (int slot = 1; slot <= 5; ++slot) {
        const auto k = static_cast<std::size_t>(slot - 1);
        auto *label = new QLabel(tr("Ответ %1:").arg(slot), this);
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("AnswerEdit%1").arg(slot));
        edit->setAccessibleName(tr("Ответ %1").arg(slot));
        edit->setPlaceholderText(tr("нет ответа"));
        label->setBuddy(edit);
        auto *mark = new TMarkButton(tr("правильный"), this);
        mark->setObjectName(QStringLiteral("RightAnswer%1").arg(slot));
        mark->setAccessibleName(tr("Ответ %1 правильный").arg(slot));
        // The lesson keeps the single mark; a file may bring none or several, and they show so.
        mark->setAutoExclusive(false);
        auto *length = new QLabel(this);
        length->setObjectName(QStringLiteral("AnswerLength%1").arg(slot));
        length->setProperty(kCounterName, tr("Ответ %1").arg(slot));
        grid->addWidget(label, slot, 0);
        grid->addWidget(edit, slot, 1);
        grid->addWidget(mark, slot, 2);
        grid->addWidget(length, slot, 3);
        m_answerEdits[k] = edit;
        m_rightAnswers[k] = mark;
        m_answerLengths[k] = length;
        connect(edit, &QLineEdit::textEdited, this, [this, slot, edit] { emit answerEdited(slot, edit->text()); });
        connect(mark, &QRadioButton::clicked, this, [this, slot] { emit markClicked(slot); });
    }
    grid->setColumnStretch(1, 1);
    // The counters keep their width whatever they count.
    //: Never shown: the widest a counter of the fields gets, for their width.
    const int counterWidth = fontMetrics().horizontalAdvance(tr("000 зн., лишних 000"));
    m_questionLength->setMinimumWidth(counterWidth);
    for (QLabel *length : m_answerLengths)
        length->setMinimumWidth(counterWidth);

    // The question, its answers, then their marks.
    QWidget *previous = m_questionEdit;
    for (QWidget *next : m_answerEdits) {
        setTabOrder(previous, next);
        previous = next;
    }
    for (QWidget *next : m_rightAnswers) {
        setTabOrder(previous, next);
        previous = next;
    }

    m_questionEdit->installEventFilter(this);
    for (QLineEdit *edit : m_answerEdits)
        edit->installEventFilter(this);
}

void TQuestionForm::showQuestion(const TEditorQuestion *question, TextEncoding encoding)
{
    setEnabled(question != nullptr);
    if (question == nullptr) {
        SetFieldText(m_questionEdit, QString(), 0);
        m_questionLength->clear();
        for (std::size_t k = 0; k < 5; ++k) {
            SetFieldText(m_answerEdits[k], QString(), 0);
            m_rightAnswers[k]->setChecked(false);
            m_answerLengths[k]->clear();
        }
        return;
    }
    // A "/" of the question starts a new line of its field.
    SetFieldText(m_questionEdit, Show(question->Text.Question).replace(u'/', u'\n'),
                 m_questionEdit->textCursor().position());
    ShowCounter(m_questionLength, question->Text.Question, question->Text.Question, encoding);
    for (std::size_t k = 0; k < 5; ++k) {
        const std::string &answer = question->Text.Answers[k];
        QLineEdit *edit = m_answerEdits[k];
        const QString shown = Show(AnswerFieldText(answer));
        // An "@" typed in front becomes the mark: the cursor stays after what was typed.
        const int cursor = edit->cursorPosition() - static_cast<int>(edit->text().size() - shown.size());
        SetFieldText(edit, shown, cursor);
        m_rightAnswers[k]->setChecked(IsMarked(answer));
        ShowCounter(m_answerLengths[k], AnswerFieldText(answer), answer, encoding);
    }
}

void TQuestionForm::ShowCounter(QLabel *counter, std::string_view shown, std::string_view line, TextEncoding encoding)
{
    const TTextRoom room = RoomOf(line, encoding);
    const std::size_t left = room.Left;
    const auto characters = static_cast<int>(Show(shown).toStdU32String().size());
    // A text that a file brought in longer says how much will not be kept.
    const QString roomText = room.Over > 0 ? tr("лишних %1").arg(room.Over) : tr("ещё %1").arg(left);
    //: A field's counter: %1 characters, then the room left ("ещё 12") or past the limit.
    counter->setText(tr("%1 зн., %2").arg(characters).arg(roomText));
    // A screen reader reads the value with the field it counts.
    //: Read by a screen reader: %1 names the field, %2 counts its characters, %3 is the room.
    counter->setAccessibleName(
        tr("%1: знаков %2, %3").arg(counter->property(kCounterName).toString()).arg(characters).arg(roomText));
    QPalette palette = this->palette();
    if (left == 0)
        palette.setColor(QPalette::WindowText, QColor(0xc0, 0, 0));
    counter->setPalette(palette);
    QFont font = this->font();
    font.setBold(left == 0);
    counter->setFont(font);
}

void TQuestionForm::setCommands(QList<QAction *> commands)
{
    m_commands = std::move(commands);
}

QWidget *TQuestionForm::firstField() const
{
    return m_questionEdit;
}

QWidget *TQuestionForm::lastField() const
{
    return m_rightAnswers.back();
}

void TQuestionForm::focusQuestion()
{
    m_questionEdit->setFocus();
}

bool TQuestionForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QKeySequence pressed(key->keyCombination());
        for (const QAction *command : std::as_const(m_commands)) {
            // Left unaccepted, the key goes to the command.
            if (command->shortcut() == pressed)
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quenlark
