// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/ModalDialog.h"

class QPlainTextEdit;
class QPushButton;

namespace quenlark {

class TGroupFrame;

/// The help window that explains the lesson file format, with two worked examples.
class TForm5 final : public TModalDialog
{
    Q_OBJECT

public:
    /// The help text from its first line, read-only; "Ok" has the focus.
    explicit TForm5(QWidget *owner);

private:
    QPushButton *Button1;
    TGroupFrame *GroupBox1;
    QPlainTextEdit *Memo1;
};

} // namespace quenlark
