// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QPushButton;

namespace quenlark {

/// What the program's dialogs share: a caption, a client size, a background colour and a
/// window font; the window opens centred on the screen; and neither Esc nor an Enter that
/// no button takes closes it (the dialogs have no cancel and no default button).
class TModalDialog : public QDialog
{
    Q_OBJECT

public:
    /// How the user may change the window's size.
    enum class Border {
        Dialog,   ///< fixed size, close button only
        Sizeable, ///< sizeable, with minimise and maximise buttons
    };

protected:
    TModalDialog(QWidget *owner, const QString &name, const QString &caption, QSize clientSize,
                 const QColor &background, const QFont &font, Border border = Border::Dialog);

    /// A push button that closes the dialog with the result OK.
    QPushButton *AddOkButton(const QString &caption, const QRect &geometry, const QFont &font);

    /// Gives a text box the system's colours instead of the dialog's.
    static void UseSystemColours(QWidget *textBox);

    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace quenlark
