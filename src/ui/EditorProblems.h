// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "content/LessonCheck.h"

#include <QString>

#include <cstdint>

namespace quenlark {

/// A problem of a question as the lesson editor names it to a teacher: the question, what is
/// wrong and what to do, in the form's words ("Вопрос 3: отметьте правильный ответ"), never in
/// the file's notation or with its line numbers.
QString EditorProblemText(const TLessonProblem &problem);

/// An answer that will not fit the trainer's row: "Вопрос 3: ответ 2 не поместится в строку
/// тренажёра".
QString WideAnswerText(std::int64_t question, int slot);

} // namespace quenlark
