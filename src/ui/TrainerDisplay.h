// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flow/LessonDisplay.h"

#include <QString>

#include <functional>
#include <string>

class QAction;
class QLabel;
class QWidget;

namespace quenlark {

class TAnswerPanel;
class TAutoLabel;
class TCaptionLabel;
class TQuestionTable;

/// The main window's widgets that the lesson flow shows its lesson in.
struct TTrainerWidgets
{
    TCaptionLabel *Question = nullptr;    ///< KLabel21
    TAnswerPanel *Answers = nullptr;      ///< GroupBox2
    TAutoLabel *RightCount = nullptr;     ///< Label6
    TAutoLabel *WrongCount = nullptr;     ///< Label7
    TAutoLabel *AttemptCount = nullptr;   ///< Label8
    TAutoLabel *RemainingCount = nullptr; ///< Label10
    QAction *Open = nullptr;              ///< N4
    QAction *Import = nullptr;            ///< actionImport
    QAction *Parameters = nullptr;        ///< N5
    QAction *Start = nullptr;             ///< N6
    QAction *Abort = nullptr;             ///< N7
    QAction *PreviousAnswer = nullptr;    ///< N9
    QAction *RepeatMistakes = nullptr;
    QAction *SaveMistakes = nullptr;
    QAction *Statistics = nullptr;
    QAction *LessonEditor = nullptr;
    QAction *ReviewDue = nullptr;
    QLabel *ReviewPosition = nullptr; ///< in GroupBox4
    QAction *LessonSummary = nullptr;
};

/// The lesson flow's display on the main window's widgets: lesson bytes decoded in the lesson's
/// encoding, information and result in modal windows over the main window.
class TTrainerDisplay final : public TLessonDisplay
{
public:
    /// The display of window, whose question table tells the lesson's encoding. It shows nothing
    /// until it has its widgets.
    TTrainerDisplay(QWidget &window, const TQuestionTable &questions);

    /// The widgets to show the lesson in, made after the flow that writes to this display.
    void setWidgets(const TTrainerWidgets &widgets);
    /// What the window does once the result dialog has closed.
    void setResultClosed(std::function<void()> resultClosed);
    /// What "Открыть в редакторе" of a box of a file's problems does with the file's path.
    void setOpenInEditor(std::function<void(const std::string &)> open);

    void SetQuestionText(std::string_view text) override;
    void SetAnswerText(int slot, std::string_view text) override;
    void SetAnswerStyle(int slot, AnswerStyle style) override;
    void SetAnswerButtonVisible(int slot, bool visible) override;
    void SetCaption(std::string_view text) override;
    void SetScoreText(TScoreLabel label, std::string_view text) override;
    void SetAnswerButtonEnabled(int slot, bool enabled) override;
    void SetCommandEnabled(TCommand command, bool enabled) override;
    void ShowNotice(const TNotice &notice) override;
    void ShowResultDialog(std::int32_t right, std::int32_t wrong, std::int32_t attempts) override;
    void SetReviewPosition(const TReviewPosition &position) override;

private:
    QAction *CommandAction(TCommand command) const;

    QWidget &m_window;
    std::function<void(const std::string &)> m_openInEditor;
    const TQuestionTable &m_questions;
    TTrainerWidgets m_widgets;
    std::function<void()> m_resultClosed;
};

/// The main window's information box: an "Information" caption, the text as it is, an OK button.
void ShowInformationBox(QWidget *parent, const QString &text);

} // namespace quenlark
