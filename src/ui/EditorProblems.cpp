// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/EditorProblems.h"

#include "editor/LessonDocument.h"
#include "ui/Messages.h"

#include <QCoreApplication>

namespace quenlark {

namespace {

/// The field a line of the question's group is: "вопрос" for the question line, "ответ N" for
/// an answer line.
QString FieldName(const TLessonProblem &problem)
{
    // Question counts from 1 and FirstLine takes an index from 0. The distance from the group's
    // first line is the field: 0 is the question, 3 is "ответ 3".
    const std::int64_t field =
        problem.Line - TLessonDocument::FirstLine(static_cast<std::size_t>(problem.Question - 1));
    return field <= 0 ? QCoreApplication::translate("EditorProblems", "текст вопроса")
                      : QCoreApplication::translate("EditorProblems", "ответ %1").arg(field);
}

// Gives the advice in lower case without the question's number, so that it can follow a colon;
// EditorProblemText adds the rest.
QString WhatToDo(const TLessonProblem &problem)
{
    switch (problem.Kind) {
    case TProblemKind::NoMarkedAnswer:
        return QCoreApplication::translate("EditorProblems", "отметьте правильный ответ");
    case TProblemKind::SeveralMarkedAnswers:
        return QCoreApplication::translate("EditorProblems", "отмечено правильных ответов: %1, оставьте один")
            .arg(problem.Count);
    case TProblemKind::TooManyBlanks: return QCoreApplication::translate("EditorProblems", "нужно хотя бы два ответа");
    case TProblemKind::EmptyQuestion: return QCoreApplication::translate("EditorProblems", "впишите текст вопроса");
    // FieldName turns Question - 1 into an unsigned index, so a problem of this kind must carry a
    // question number of at least 1.
    case TProblemKind::LineCut:
        return QCoreApplication::translate(
                   "EditorProblems", "%1 длиннее, чем вмещает урок, и при сохранении его конец пропадёт; сократите его")
            .arg(FieldName(problem));
    case TProblemKind::ShortLastGroup:
        return QCoreApplication::translate("EditorProblems",
                                           "в файле у него не все ответы; при сохранении недостающие станут пустыми");
    case TProblemKind::NotInEncoding:
        return QCoreApplication::translate(
                   "EditorProblems", "знаков, которых нет в кодировке Windows-1251: %1; урок можно сохранить в UTF-8")
            .arg(problem.Count);
    case TProblemKind::EmptyLesson:
        return QCoreApplication::translate("EditorProblems", "добавьте хотя бы один вопрос");
    // These kinds have no advice of their own and take the general description below. With no
    // default label, a compiler can warn when a new kind is not listed.
    case TProblemKind::InvalidUtf8:
    case TProblemKind::MixedLineEnds: break;
    }
    return DescribeProblemRu(problem);
}

} // namespace

// A Question of 0 or less means the problem concerns the whole lesson: the advice then stands
// alone as a sentence and gets a capital. Otherwise it follows the number, as "Вопрос 2: впишите
// текст вопроса".
QString EditorProblemText(const TLessonProblem &problem)
{
    if (problem.Question <= 0) {
        QString text = WhatToDo(problem);
        // Indexing the first character needs a text that is not empty.
        if (!text.isEmpty())
            text[0] = text[0].toUpper();
        return text;
    }
    // The number goes in first and the advice last, so a percent sign in the advice is not taken
    // for a placeholder.
    return QCoreApplication::translate("EditorProblems", "Вопрос %1: %2").arg(problem.Question).arg(WhatToDo(problem));
}

// Both numbers are shown as given, so the caller passes them counted from 1, as the teacher sees
// them.
QString WideAnswerText(std::int64_t question, int slot)
{
    return QCoreApplication::translate(
               "EditorProblems", "Вопрос %1: ответ %2 не поместится в строку тренажёра, его конец не будет виден; "
                                 "сократите его")
        .arg(question)
        .arg(slot);
}

} // namespace quenlark
