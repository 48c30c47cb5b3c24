// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/ModalDialog.h"

class QLabel;
class QPushButton;
class QTextEdit;

namespace quenlark {

class TGroupFrame;

/// The About window: banner, version, authorship, web address and a note to users.
/// The window is sizeable; resizing it moves nothing.
class TForm6 final : public TModalDialog
{
    Q_OBJECT

public:
    /// The note as stored, editable until the window closes; "Ok" has the focus.
    explicit TForm6(QWidget *owner);

private:
    QPushButton *Button1;
    TGroupFrame *GroupBox1;
    QLabel *Image1;
    QLabel *Label1;
    QLabel *Label4;
    QLabel *Label2;
    TGroupFrame *GroupBox2;
    QTextEdit *RichEdit1;
};

} // namespace quenlark
