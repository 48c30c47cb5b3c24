// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TrainerDisplay.h"

#include "content/QuestionTable.h"
#include "ui/AnswerPanel.h"
#include "ui/AutoLabel.h"
#include "ui/CaptionLabel.h"
#include "ui/SystemLook.h"
#include "ui/TextCodec.h"
#include "ui/Unit3.h"

#include <QAction>
#include <QMessageBox>

namespace quenlark {

namespace {

QString Utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

TTrainerDisplay::TTrainerDisplay(QWidget &window, const TQuestionTable &questions)
    : m_window(window)
    , m_questions(questions)
{}

void TTrainerDisplay::setWidgets(const TTrainerWidgets &widgets)
{
    m_widgets = widgets;
}

void TTrainerDisplay::SetQuestionText(std::string_view text)
{
    m_widgets.Question->setText(DecodeLessonText(text, m_questions.Encoding()));
}

void TTrainerDisplay::SetAnswerText(int slot, std::string_view text)
{
    m_widgets.Answers->showAnswer(slot, DecodeLessonText(text, m_questions.Encoding()));
}

void TTrainerDisplay::SetAnswerStyle(int slot, AnswerStyle style)
{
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
    TAutoLabel *target = nullptr;
    switch (label) {
    case TScoreLabel::Label6: target = m_widgets.RightCount; break;
    case TScoreLabel::Label7: target = m_widgets.WrongCount; break;
    case TScoreLabel::Label8: target = m_widgets.AttemptCount; break;
    case TScoreLabel::Label10: target = m_widgets.RemainingCount; break;
    }
    target->showText(Utf8(text));
}

void TTrainerDisplay::SetAnswerButtonEnabled(int slot, bool enabled)
{
    m_widgets.Answers->setButtonEnabled(slot, enabled);
}

void TTrainerDisplay::SetCommandEnabled(TCommand command, bool enabled)
{
    CommandAction(command)->setEnabled(enabled);
    // Importing replaces the lesson, as opening does.
    if (command == TCommand::N4)
        m_widgets.Import->setEnabled(enabled);
}

void TTrainerDisplay::ShowInformation(std::string_view text)
{
    ShowInformationBox(&m_window, Utf8(text));
}

void TTrainerDisplay::ShowResultDialog(std::int32_t right, std::int32_t wrong, std::int32_t attempts)
{
    TForm3 dialog(&m_window, right, wrong, attempts);
    dialog.exec();
}

QAction *TTrainerDisplay::CommandAction(TCommand command) const
{
    switch (command) {
    case TCommand::N4: return m_widgets.Open;
    case TCommand::N5: return m_widgets.Parameters;
    case TCommand::N6: return m_widgets.Start;
    case TCommand::N7: return m_widgets.Abort;
    case TCommand::N9: return m_widgets.PreviousAnswer;
    case TCommand::RepeatMistakes: return m_widgets.RepeatMistakes;
    case TCommand::SaveMistakes: return m_widgets.SaveMistakes;
    case TCommand::Statistics: return m_widgets.Statistics;
    case TCommand::LessonEditor: return m_widgets.LessonEditor;
    }
    return nullptr;
}

void ShowInformationBox(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Information"), text, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("InformationBox"));
    box.setTextFormat(Qt::PlainText);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    FitMessageBox(box);
    box.exec();
}

} // namespace quenlark
