// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AnswerPanel.h"

#include "ui/AutoLabel.h"
#include "ui/SystemLook.h"

#include <QKeyEvent>
#include <QPushButton>

namespace quenlark {

namespace {

/// What assistive technology says of an answer button besides its answer: the key that
/// presses it, and whether its answer has been struck through as wrong.
QString AnswerDescription(int slot, bool struckOut)
{
    //: Said by a screen reader of an answer button: the key that presses it.
    const QString key = TAnswerPanel::tr("клавиша %1").arg(slot);
    //: Said by a screen reader before the key of an answer struck through as wrong.
    return struckOut ? TAnswerPanel::tr("неверный ответ, ") + key : key;
}

} // namespace

TAnswerPanel::TAnswerPanel(QWidget *parent, const QFont &font, const QColor &background, int labelHeight)
    : TGroupFrame(parent, QStringLiteral("GroupBox2"), {6, 140, 48 + kAnswerRowWidth, 203})
{
    constexpr std::array<int, 5> labelTops {22, 58, 96, 130, 166};
    constexpr std::array<int, 5> buttonTops {18, 55, 92, 129, 163};
    for (int slot = 1; slot <= 5; ++slot) {
        const auto index = static_cast<std::size_t>(slot - 1);
        auto *button = new QPushButton(this);
        button->setObjectName(QStringLiteral("Button%1").arg(slot));
        button->setGeometry(14, buttonTops[index], 27, 23);
        UseSystemPalette(button);
        button->setAccessibleDescription(AnswerDescription(slot, false));
        connect(button, &QPushButton::clicked, this, [this, slot] { emit answered(slot); });
        m_buttons[index] = button;
        m_labels[index] = new TAutoLabel(this, QStringLiteral("Label%1").arg(10 + slot), {48, labelTops[index]},
                                         labelHeight, font, Qt::white, background);
    }
    for (int slot = 1; slot < 5; ++slot)
        setTabOrder(Button(slot), Button(slot + 1));
    // Blank until a question shows; a button holding an answer takes the focus as a button does.
    m_answerFocus = Button(1)->focusPolicy();
    for (int slot = 1; slot <= 5; ++slot)
        showAnswer(slot, {});
}

void TAnswerPanel::showAnswer(int slot, const QString &text)
{
    Label(slot)->showText(text);
    // A sighted learner reads a cut answer in the tooltip, on the label as on its button.
    QPushButton *button = Button(slot);
    button->setToolTip(Label(slot)->toolTip());
    if (text.isEmpty()) {
        // A blank slot is no stop for the keyboard, and is not announced as a nameless button.
        if (button->hasFocus())
            button->clearFocus();
        button->setFocusPolicy(Qt::NoFocus);
        //: Said by a screen reader of an answer button whose slot holds no answer.
        button->setAccessibleName(tr("Нет ответа"));
    } else {
        button->setFocusPolicy(m_answerFocus);
        button->setAccessibleName(text);
    }
}

void TAnswerPanel::focusFirstAnswer()
{
    for (QPushButton *button : m_buttons) {
        if (button->focusPolicy() != Qt::NoFocus && button->isVisibleTo(window()) && button->isEnabled()) {
            button->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void TAnswerPanel::setStruckOut(int slot, bool struckOut)
{
    // Only the strike-out flag changes, on a copy of the label's font, so family and size stay as
    // they were.
    QFont font = Label(slot)->font();
    font.setStrikeOut(struckOut);
    Label(slot)->setFont(font);
    Button(slot)->setAccessibleDescription(AnswerDescription(slot, struckOut));
}

void TAnswerPanel::setButtonVisible(int slot, bool visible)
{
    Button(slot)->setVisible(visible);
}

void TAnswerPanel::setButtonEnabled(int slot, bool enabled)
{
    Button(slot)->setEnabled(enabled);
}

bool TAnswerPanel::pressKey(const QKeyEvent &event)
{
    // Qt numbers the digit keys in a row, so Key_3 gives 3, while Key_A gives 17 and is left to
    // the caller.
    const int slot = event.key() - Qt::Key_0;
    if (slot < 1 || slot > 5)
        return false;
    QPushButton *button = Button(slot);
    // A repeat, or a hidden or disabled button, presses nothing, yet the key still counts as
    // handled. click() sends the same clicked signal as the mouse, so answered() follows either
    // way.
    if (!event.isAutoRepeat() && button->isVisibleTo(window()) && button->isEnabled())
        button->click();
    return true;
}

QPushButton *TAnswerPanel::Button(int slot) const
{
    // Slot 0 or 6 makes at() throw std::out_of_range instead of reading past the array.
    return m_buttons.at(static_cast<std::size_t>(slot - 1));
}

TAutoLabel *TAnswerPanel::Label(int slot) const
{
    return m_labels.at(static_cast<std::size_t>(slot - 1));
}

} // namespace quenlark
