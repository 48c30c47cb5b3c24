// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TrainerArea.h"

#include "ui/AnswerPanel.h"
#include "ui/AutoLabel.h"
#include "ui/CaptionLabel.h"
#include "ui/Fonts.h"
#include "ui/GroupFrame.h"

#include <QLabel>

namespace quenlark {

namespace {

// Builds the client area once, in its constructor: child widgets at fixed pixel positions, with no
// layout to move them. Texts that stay as they are get widgets that are not kept, while those that
// change during a lesson are stored in members, which the header's getters hand to the code that
// writes them. The colours and label height here are shared by the notice, the answer rows and the
// score rows, so a change reaches all of them.
const QColor kBackground(0x00, 0x40, 0x80);
const QColor kCaptionColour(0xC4, 0xCB, 0x34);
constexpr int kLabelHeight = 13;

} // namespace

TTrainerArea::TTrainerArea(QWidget *parent)
    : QWidget(parent)
{
    auto *client = this;
    client->setObjectName(QStringLiteral("ClientArea"));
    // The size is fixed because the coordinates below are worked out for it: GroupBox1 starts at 4
    // and is 679 wide, which leaves 4 px of the 687 at its right.
    client->setFixedSize(687, 426);
    client->setFont(Tahoma(11));
    QPalette colours = client->palette();
    colours.setColor(QPalette::Window, kBackground);
    client->setPalette(colours);
    // A plain child widget does not paint its palette's Window colour by itself; without this the
    // parent's background would show.
    client->setAutoFillBackground(true);

    const QFont bold = Tahoma(11, true);

    new TAutoLabel(client, QStringLiteral("Label1"), {218, 408}, kLabelHeight, bold, QColor(0xC0, 0xC0, 0xC0),
                   kBackground, tr("Quenlark — тренажёр тестов с выбором ответа, свободная программа"));

    auto *groupBox1 = new TGroupFrame(client, QStringLiteral("GroupBox1"), {4, 2, 679, 133});
    m_question = new TCaptionLabel(groupBox1);
    m_question->setObjectName(QStringLiteral("KLabel21"));
    m_question->setGeometry(2, 15, 675, 116);
    m_question->setFont(Tahoma(15, true));
    QPalette white = m_question->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    m_question->setPalette(white);
    m_question->setText(QStringLiteral("Quenlark V1.0b"));

    m_answers = new TAnswerPanel(client, bold, kBackground, kLabelHeight);

    auto *groupBox3 = new TGroupFrame(client, QStringLiteral("GroupBox3"), {6, 344, 207, 79});
    // Rows are 14 px apart for labels 13 px high, which leaves 1 px between them: 10, 24, 38, 52.
    const auto caption = [&](const char *name, int top, const QString &text) {
        new TAutoLabel(groupBox3, QLatin1String(name), {6, top}, kLabelHeight, bold, kCaptionColour, kBackground, text);
    };
    // Each text is used twice, as the visible caption and as the spoken one of its value, so the
    // two can't drift apart. It is translated here, once, in the language installed at that
    // moment.
    const QString right = tr("Правильно:");
    const QString wrong = tr("Неправильно:");
    const QString attempts = tr("Всего попыток:");
    const QString left = tr("Всего вопросов осталось:");
    caption("Label2", 10, right);
    caption("Label3", 24, wrong);
    caption("Label4", 38, attempts);
    caption("Label9", 52, left);
    // A value takes the same top as its caption. Its first text is its own object name, which
    // stays until a score is written.
    const auto value = [&](const char *name, int top, const QColor &colour, const QString &spoken) {
        auto *label = new TAutoLabel(groupBox3, QLatin1String(name), {162, top}, kLabelHeight, bold, colour,
                                     kBackground, QLatin1String(name));
        // A screen reader hears the value with its caption, which is a label of its own.
        label->setSpokenCaption(spoken);
        return label;
    };
    m_rightCount = value("Label6", 10, QColor(0x00, 0xFF, 0x00), right);
    m_wrongCount = value("Label7", 24, QColor(0xFF, 0x00, 0x00), wrong);
    m_attemptCount = value("Label8", 38, QColor(0xFF, 0xFF, 0x00), attempts);
    m_remainingCount = value("Label10", 52, QColor(0xFF, 0xFF, 0x00), left);

    auto *groupBox4 = new TGroupFrame(client, QStringLiteral("GroupBox4"), {216, 344, 465, 63});
    groupBox4->setFont(bold);
    // A review tells in the empty frame that it is one, and where its question comes from.
    m_reviewPosition = new QLabel(groupBox4);
    m_reviewPosition->setObjectName(QStringLiteral("ReviewPosition"));
    // Plain text keeps QLabel from reading a text with angle brackets as markup.
    m_reviewPosition->setTextFormat(Qt::PlainText);
    // Margins of 8 px left, right and below, and 16 px above: 449 by 39 in a frame of 465 by 63.
    m_reviewPosition->setGeometry(8, 16, 465 - 16, 63 - 24);
    m_reviewPosition->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_reviewPosition->setWordWrap(true);
    m_reviewPosition->setFont(bold);
    QPalette positionColours = m_reviewPosition->palette();
    positionColours.setColor(QPalette::WindowText, Qt::white);
    m_reviewPosition->setPalette(positionColours);
}

} // namespace quenlark
