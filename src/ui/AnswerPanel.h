// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/GroupFrame.h"

#include <array>

class QKeyEvent;
class QPushButton;

namespace quenlark {

class TAutoLabel;

/// The main window's answer rows, GroupBox2: five buttons Button1 to Button5, each with its answer
/// in the label beside it (Label11 to Label15), in tab order from the first to the last. Keys 1
/// to 5 press the button at that place.
class TAnswerPanel final : public TGroupFrame
{
    Q_OBJECT

public:
    /// How wide an answer's text may be, in pixels of the answer font, and still show whole: from
    /// the left edge of its label to the panel's right edge, where a wider one is cut.
    static constexpr int kAnswerRowWidth = 679 - 48;

    /// The answers show in font, on the window's background.
    TAnswerPanel(QWidget *parent, const QFont &font, const QColor &background, int labelHeight);

    /// Shows the answer of slot 1 to 5; assistive technology reads it as its button's name. The
    /// button of a blank slot takes no focus and is named as blank.
    void showAnswer(int slot, const QString &text);
    /// Gives the focus to the first button that shows with an answer and is enabled; with none,
    /// the focus stays where it is.
    void focusFirstAnswer();
    /// Strikes out the answer of a slot as wrong, or shows it plain.
    void setStruckOut(int slot, bool struckOut);
    void setButtonVisible(int slot, bool visible);
    void setButtonEnabled(int slot, bool enabled);

    /// Keys 1 to 5, on the top row or the keypad, press the answer button at that place when it
    /// shows and is enabled; a held key answers once.
    /// @return whether the key is one of them.
    bool pressKey(const QKeyEvent &event);

signals:
    /// The button of answer slot 1 to 5 was pressed.
    void answered(int slot);

private:
    QPushButton *Button(int slot) const;
    TAutoLabel *Label(int slot) const;

    std::array<QPushButton *, 5> m_buttons {};
    std::array<TAutoLabel *, 5> m_labels {};
    Qt::FocusPolicy m_answerFocus = Qt::StrongFocus;
};

} // namespace quenlark
