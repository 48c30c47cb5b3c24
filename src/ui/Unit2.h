// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/ModalDialog.h"

class QCheckBox;
class QPushButton;
class QTimer;

namespace quenlark {

class TAutoLabel;
class TShapeBar;
class TSpinEdit;
struct TLessonState;

/// The parameters dialog: the order mode and the number of questions of a random lesson.
/// "Ок" writes them to the settings file; closing the window otherwise writes nothing.
class TForm2 final : public TModalDialog
{
    Q_OBJECT

public:
    /// Shows state's settings: RemainingCount (brought into 0 .. 20000) in the number field,
    /// and the box checked when RandomFlag is exactly "true". "Ок" writes through state.
    TForm2(QWidget *owner, TLessonState &state);

private:
    /// Enables the number field while random order is chosen.
    void Timer1Timer();
    /// Closes the dialog with the result OK after writing the settings file.
    void Button1Click();

    TLessonState &m_state;
    TAutoLabel *Label1;
    TSpinEdit *SpinEdit1;
    QCheckBox *CheckBox1;
    TShapeBar *Shape1;
    QPushButton *Button1;
    QTimer *Timer1;
};

} // namespace quenlark
