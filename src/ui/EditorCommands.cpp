// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/EditorCommands.h"

#include "ui/QuestionListModel.h"

#include <QString>

#include <algorithm>
#include <memory>
#include <utility>

namespace quenlark {

namespace {

/// The undo id of text edits: edits of one field of one question in a row undo together.
constexpr int kTextEditId = 1;

} // namespace

// Only stores the steps: the lesson changes when QUndoStack::push calls redo. The model is held by
// reference and must outlive the command; text is what the stack reports as its undo or redo text.
TEditorCommand::TEditorCommand(TQuestionListModel &model, Show show, const QString &text, Step redo, Step undo)
    : QUndoCommand(text)
    , m_model(model)
    , m_show(std::move(show))
    , m_redo(std::move(redo))
    , m_undo(std::move(undo))
{}

// Like the other factories, returns a command made with new; the undo stack it is pushed to takes
// ownership.
TEditorCommand *TEditorCommand::AddQuestion(TQuestionListModel &model, Show show, std::size_t index)
{
    return new TEditorCommand(
        //: What Undo names in its tooltip, as "Отменить: новый вопрос".
        model, std::move(show), tr("новый вопрос"),
        [index](TQuestionListModel &lesson) {
            lesson.insertQuestion(index, NewQuestion());
            return static_cast<int>(index);
        },
        // Undone, the question that was shown when it was added is shown again.
        [index](TQuestionListModel &lesson) {
            lesson.removeQuestion(index);
            // Index 3 shows question 2 again; index 0 gives -1, which shows none.
            return static_cast<int>(index) - 1;
        });
}

TEditorCommand *TEditorCommand::InsertQuestions(TQuestionListModel &model, Show show, std::size_t index,
                                                std::vector<TEditorQuestion> questions)
{
    // Taken before the vector is moved into the redo step; undo needs just the number.
    const std::size_t count = questions.size();
    return new TEditorCommand(
        //: What Undo names in its tooltip, as "Отменить: вставку вопросов".
        model, std::move(show), tr("вставку вопросов"),
        [index, questions = std::move(questions)](TQuestionListModel &lesson) {
            // Counting up keeps the given order: three questions at index 2 land at 2, 3 and 4.
            for (std::size_t k = 0; k < questions.size(); ++k)
                lesson.insertQuestion(index + k, questions[k]);
            return static_cast<int>(index);
        },
        [index, count](TQuestionListModel &lesson) {
            // Each removal moves the next inserted question down to index, so the same index is
            // removed every time.
            for (std::size_t k = 0; k < count; ++k)
                lesson.removeQuestion(index);
            return static_cast<int>(index) - 1;
        });
}

TEditorCommand *TEditorCommand::DeleteQuestion(TQuestionListModel &model, Show show, std::size_t index)
{
    // The copy is taken when the command is made, so index must be valid then. It is shared
    // because std::function copies its captures.
    auto removed = std::make_shared<TEditorQuestion>(model.document().Question(index));
    return new TEditorCommand(
        //: What Undo names in its tooltip, as "Отменить: удаление вопроса".
        model, std::move(show), tr("удаление вопроса"),
        [index](TQuestionListModel &lesson) {
            lesson.removeQuestion(index);
            // Shows the question that moved into the gap, or the new last one: index 2 of three
            // gives min(2, 1) = 1. Deleting the only question gives -1; the cast to int before
            // subtracting makes that possible.
            return std::min(static_cast<int>(index), static_cast<int>(lesson.document().Count()) - 1);
        },
        [index, removed](TQuestionListModel &lesson) {
            lesson.insertQuestion(index, *removed);
            return static_cast<int>(index);
        });
}

// Undo is the same move with the ends swapped, which relies on to being the index after the move.
TEditorCommand *TEditorCommand::MoveQuestion(TQuestionListModel &model, Show show, std::size_t from, std::size_t to)
{
    return new TEditorCommand(
        //: What Undo names in its tooltip, as "Отменить: перенос вопроса".
        model, std::move(show), tr("перенос вопроса"),
        [from, to](TQuestionListModel &lesson) {
            lesson.moveQuestion(from, to);
            return static_cast<int>(to);
        },
        [from, to](TQuestionListModel &lesson) {
            lesson.moveQuestion(to, from);
            return static_cast<int>(from);
        });
}

TEditorCommand *TEditorCommand::TextEdit(TQuestionListModel &model, Show show, const QString &text, std::size_t index,
                                         int field, TEditorQuestion before)
{
    // The steps start empty because they need the finished object; SetReplace fills them before
    // anyone can run the command.
    auto *command = new TEditorCommand(model, std::move(show), text, {}, {});
    command->m_index = index;
    command->m_field = field;
    command->m_before = std::move(before);
    // The model holds the edit already, so this reads the new state, and the redo made by push
    // writes the same question again.
    command->m_after = model.document().Question(index);
    command->SetReplace();
    return command;
}

void TEditorCommand::redo()
{
    // The lesson changes first, then the question is shown, since the index returned refers to the
    // changed lesson.
    m_show(m_redo(m_model));
}

void TEditorCommand::undo()
{
    m_show(m_undo(m_model));
}

int TEditorCommand::id() const
{
    // The stack merges only commands with equal ids other than -1. Changes of the mark, additions,
    // deletions and moves have field -1 and so stay separate steps.
    return m_field >= 0 ? kTextEditId : -1;
}

bool TEditorCommand::mergeWith(const QUndoCommand *other)
{
    // The stack calls this only for equal ids, and this id is given by text edits, which makes the
    // cast valid.
    const auto *edit = static_cast<const TEditorCommand *>(other);
    if (edit->m_index != m_index || edit->m_field != m_field)
        return false;
    // The first m_before stays and the latest m_after is taken: typing "a", then "ab", undoes in
    // one step to the text before "a".
    m_after = edit->m_after;
    SetReplace();
    // If typing came back to where it began, the stack drops the command instead of keeping an
    // undo that changes nothing.
    setObsolete(m_after == m_before);
    return true;
}

void TEditorCommand::SetReplace()
{
    // The steps capture this and read the members when run, so the command must stay at its
    // address.
    m_redo = [this](TQuestionListModel &lesson) {
        lesson.replaceQuestion(m_index, m_after);
        return static_cast<int>(m_index);
    };
    m_undo = [this](TQuestionListModel &lesson) {
        lesson.replaceQuestion(m_index, m_before);
        return static_cast<int>(m_index);
    };
}

} // namespace quenlark
