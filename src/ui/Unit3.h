// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/ModalDialog.h"

#include <cstdint>

class QPushButton;

namespace quenlark {

class TAutoLabel;
class TGroupFrame;
class TShapeBar;

/// The result dialog at the end of a lesson: right answers, wrong answers and all attempts.
class TForm3 final : public TModalDialog
{
    Q_OBJECT

public:
    /// Shows the three counts as plain decimal numbers.
    TForm3(QWidget *owner, std::int32_t right, std::int32_t wrong, std::int32_t attempts);

private:
    TAutoLabel *Label1;
    TGroupFrame *GroupBox1;
    TAutoLabel *Label2;
    TAutoLabel *Label3;
    TAutoLabel *Label4;
    TAutoLabel *Label5;
    TAutoLabel *Label6;
    TAutoLabel *Label7;
    TShapeBar *Shape1;
    QPushButton *Button1;
};

} // namespace quenlark
