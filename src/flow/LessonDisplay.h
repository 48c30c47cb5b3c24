// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "content/QuestionDisplay.h"

#include <cstdint>
#include <string_view>

namespace quenlark {

/// Menu commands whose enabled state follows the lesson.
enum class TCommand {
    N4,             ///< "Открыть"
    N5,             ///< "Параметры"
    N6,             ///< "Начать урок"
    N7,             ///< "Прервать урок"
    N9,             ///< "Предыдущий ответ"
    RepeatMistakes, ///< "Повторить ошибки"
    SaveMistakes,   ///< "Сохранить ошибки как урок…"
    Statistics,     ///< "Статистика"
    LessonEditor,   ///< "Редактор уроков": a lesson file is edited only while no lesson runs
};

/// The score panel's values.
enum class TScoreLabel {
    Label6,  ///< RightCount
    Label7,  ///< WrongCount
    Label8,  ///< AttemptCount
    Label10, ///< RemainingCount
};

/// What the lesson flow needs of the main window, beyond presenting a question.
/// The window is told what to show; it is never asked.
class TLessonDisplay : public TQuestionDisplay
{
public:
    /// The window caption; text holds a file path in the file system's own encoding.
    virtual void SetCaption(std::string_view text) = 0;
    /// A score value, as plain decimal text.
    virtual void SetScoreText(TScoreLabel label, std::string_view text) = 0;
    virtual void SetAnswerButtonEnabled(int slot, bool enabled) = 0;
    virtual void SetCommandEnabled(TCommand command, bool enabled) = 0;
    /// Shows a modal information box (UTF-8 text) and returns when it is closed.
    virtual void ShowInformation(std::string_view text) = 0;
    /// Shows the result dialog modally and returns when it is closed.
    virtual void ShowResultDialog(std::int32_t right, std::int32_t wrong, std::int32_t attempts) = 0;
};

} // namespace quenlark
