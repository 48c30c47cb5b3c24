// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TrainerDisplay.h"

#include "content/QuestionTable.h"
#include "ui/AnswerPanel.h"
#include "ui/AutoLabel.h"
#include "ui/CaptionLabel.h"
#include "ui/Messages.h"
#include "ui/SystemLook.h"
#include "ui/TextCodec.h"
#include "ui/Unit3.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace quenlark {

namespace {

// Carries what the lesson flow reports onto the main window's widgets, turning bytes into QString
// according to their origin: question and answer texts in the lesson's encoding, the caption as a
// path, scores as UTF-8. The widget pointers start as null and are used unchecked, so setWidgets
// has to come before any call that writes to a widget; the title and the boxes need only the
// window. Boxes and the result dialog are modal and run their own event loop, so the flow gets
// control back only after the user has closed them and the matching callback, if set, has
// returned.
QString Utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// Both arguments are kept as references and must outlive the display. The encoding is asked of the
// table at each text, so nothing has to be told here when it changes.
TTrainerDisplay::TTrainerDisplay(QWidget &window, const TQuestionTable &questions)
    : m_window(window)
    , m_questions(questions)
{}

void TTrainerDisplay::setWidgets(const TTrainerWidgets &widgets)
{
    m_widgets = widgets;
}

void TTrainerDisplay::setResultClosed(std::function<void()> resultClosed)
{
    m_resultClosed = std::move(resultClosed);
}

void TTrainerDisplay::SetQuestionText(std::string_view text)
{
    m_widgets.Question->setText(DecodeLessonText(text, m_questions.Encoding()));
}

// Writing the last slot also moves the focus, so the flow should write the slots in ascending
// order; otherwise the focus moves before the other answers are in place.
void TTrainerDisplay::SetAnswerText(int slot, std::string_view text)
{
    m_widgets.Answers->showAnswer(slot, DecodeLessonText(text, m_questions.Encoding()));
    // A question is shown with its last slot: the keyboard starts at its first answer, not at
    // the menu bar.
    if (slot == kAnswerSlots)
        m_widgets.Answers->focusFirstAnswer();
}

void TTrainerDisplay::SetAnswerStyle(int slot, AnswerStyle style)
{
    // Any style other than BoldStruckOut takes the strike away, so a row used again is cleared by
    // setting its style.
    m_widgets.Answers->setStruckOut(slot, style == AnswerStyle::BoldStruckOut);
}

void TTrainerDisplay::SetAnswerButtonVisible(int slot, bool visible)
{
    m_widgets.Answers->setButtonVisible(slot, visible);
}

void TTrainerDisplay::SetCaption(std::string_view text)
{
    m_window.setWindowTitle(DecodePath(text));
}

void TTrainerDisplay::SetScoreText(TScoreLabel label, std::string_view text)
{
    // Stays null until a case sets it and is used right after the switch, so a label added to
    // TScoreLabel needs its case here.
    TAutoLabel *target = nullptr;
    switch (label) {
    case TScoreLabel::RightCountLabel: target = m_widgets.RightCount; break;
    case TScoreLabel::WrongCountLabel: target = m_widgets.WrongCount; break;
    case TScoreLabel::AttemptCountLabel: target = m_widgets.AttemptCount; break;
    case TScoreLabel::RemainingCountLabel: target = m_widgets.RemainingCount; break;
    }
    target->showText(Utf8(text));
}

void TTrainerDisplay::SetAnswerButtonEnabled(int slot, bool enabled)
{
    m_widgets.Answers->setButtonEnabled(slot, enabled);
}

void TTrainerDisplay::SetCommandEnabled(TCommand command, bool enabled)
{
    // The action is used without a check: a command added to TCommand needs both a widget member
    // and a case in CommandAction.
    CommandAction(command)->setEnabled(enabled);
}

void TTrainerDisplay::setOpenInEditor(std::function<void(const std::string &)> open)
{
    m_openInEditor = std::move(open);
}

void TTrainerDisplay::ShowNotice(const TNotice &notice)
{
    // The editor is offered only when three things hold: the notice is about a file's problems, it
    // names the file, and a callback is set. A LessonProblems notice with an empty path gets the
    // plain box.
    const bool problems = notice.Kind == TNoticeKind::LessonProblems || notice.Kind == TNoticeKind::ImportProblems;
    if (!problems || notice.Path.empty() || !m_openInEditor)
        return ShowInformationBox(&m_window, NoticeText(notice));
    // A file's problems: its author may go and mend them.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Information"), NoticeText(notice), QMessageBox::NoButton,
                    &m_window);
    box.setObjectName(QStringLiteral("InformationBox"));
    box.setTextFormat(Qt::PlainText);
    // Closing the box is its OK, as in every box of one button.
    box.setEscapeButton(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
    // With this second button QMessageBox no longer finds an escape button by itself, as it does
    // for a single one, hence the explicit choice above. The translation context is spelled out
    // because the class has no Q_OBJECT to give tr() its own.
    QPushButton *edit = box.addButton(QCoreApplication::translate("quenlark::TTrainerDisplay", "Открыть в редакторе"),
                                      QMessageBox::ActionRole);
    edit->setObjectName(QStringLiteral("OpenInEditor"));
    FitMessageBox(box);
    box.exec();
    // Escape and the window's close button count as OK, so only a real click on this button opens
    // the editor.
    if (box.clickedButton() == edit)
        m_openInEditor(notice.Path);
}

void TTrainerDisplay::ShowResultDialog(std::int32_t right, std::int32_t wrong, std::int32_t attempts)
{
    {
        // The inner block destroys the dialog before the callback runs, so the window's follow-up
        // never meets a result dialog that still exists.
        TForm3 dialog(&m_window, right, wrong, attempts);
        dialog.exec();
    }
    if (m_resultClosed)
        m_resultClosed();
}

void TTrainerDisplay::SetReviewPosition(const TReviewPosition &position)
{
    m_widgets.ReviewPosition->setText(ReviewPositionText(position));
}

QAction *TTrainerDisplay::CommandAction(TCommand command) const
{
    switch (command) {
    case TCommand::OpenCommand: return m_widgets.Open;
    case TCommand::ParametersCommand: return m_widgets.Parameters;
    case TCommand::StartCommand: return m_widgets.Start;
    case TCommand::AbortCommand: return m_widgets.Abort;
    case TCommand::PreviousAnswerCommand: return m_widgets.PreviousAnswer;
    case TCommand::RepeatMistakesCommand: return m_widgets.RepeatMistakes;
    case TCommand::SaveMistakesCommand: return m_widgets.SaveMistakes;
    case TCommand::StatisticsCommand: return m_widgets.Statistics;
    case TCommand::EditorCommand: return m_widgets.LessonEditor;
    case TCommand::ReviewCommand: return m_widgets.ReviewDue;
    case TCommand::LessonSummaryCommand: return m_widgets.LessonSummary;
    case TCommand::ImportCommand: return m_widgets.Import;
    }
    return nullptr;
}

void ShowInformationBox(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Information"), text, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("InformationBox"));
    // Notices can quote file contents or names; as plain text, angle brackets in them are shown
    // and not read as markup.
    box.setTextFormat(Qt::PlainText);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    FitMessageBox(box);
    box.exec();
}

} // namespace quenlark
