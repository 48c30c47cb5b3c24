// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/LessonDocument.h"

#include <QCoreApplication>
#include <QUndoCommand>

#include <cstddef>
#include <functional>
#include <vector>

namespace quenlark {

class TQuestionListModel;

/// An edit of the lesson in the editor, undoable: what redo and undo do to the lesson through
/// its model, and the question to show after each.
class TEditorCommand final : public QUndoCommand
{
    Q_DECLARE_TR_FUNCTIONS(TEditorCommand)

public:
    /// Changes the lesson and returns the question to show then (-1 for none).
    using Step = std::function<int(TQuestionListModel &)>;
    /// Makes the question at an index the one shown.
    using Show = std::function<void(int)>;

    TEditorCommand(TQuestionListModel &model, Show show, const QString &text, Step redo, Step undo);

    /// A new empty question before index.
    static TEditorCommand *AddQuestion(TQuestionListModel &model, Show show, std::size_t index);
    /// The question at index goes; undone, it comes back as it was.
    /// Inserts questions before index as one step; undone, the question before them is shown.
    static TEditorCommand *InsertQuestions(TQuestionListModel &model, Show show, std::size_t index,
                                           std::vector<TEditorQuestion> questions);
    static TEditorCommand *DeleteQuestion(TQuestionListModel &model, Show show, std::size_t index);
    /// The question at from goes to index to.
    static TEditorCommand *MoveQuestion(TQuestionListModel &model, Show show, std::size_t from, std::size_t to);
    /// A change of one text (field 0 the question, 1 to 5 an answer) or of the mark (field -1) of
    /// a question, made on the model already: before is the question as it was. Changes of one
    /// text of one question in a row undo together.
    static TEditorCommand *TextEdit(TQuestionListModel &model, Show show, const QString &text, std::size_t index,
                                    int field, TEditorQuestion before);

    void redo() override;
    void undo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

private:
    void SetReplace();

    TQuestionListModel &m_model;
    Show m_show;
    Step m_redo;
    Step m_undo;
    std::size_t m_index = 0;
    int m_field = -1;
    TEditorQuestion m_before;
    TEditorQuestion m_after;
};

} // namespace quenlark
