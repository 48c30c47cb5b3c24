// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Unit2.h"

#include "content/LessonState.h"
#include "settings/Settings.h"
#include "ui/AutoLabel.h"
#include "ui/ErrorHandler.h"
#include "ui/Fonts.h"
#include "ui/ShapeBar.h"
#include "ui/SpinEdit.h"
#include "ui/SystemLook.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace quenlark {

namespace {

// Lets the user edit two lesson settings in a modal dialog. The constructor builds the controls
// and fills them from the state it is given; a repeating timer then keeps the number field's
// availability in step with the check box. Nothing typed leaves the controls until the button's
// handler passes both values to WriteSettings and closes the dialog.
const QColor kTeal(0x00, 0x80, 0x80);
constexpr int kTimerInterval = 10; // ms

} // namespace

// The state is kept by reference, not copied, so it must outlive the dialog.
TForm2::TForm2(QWidget *owner, TLessonState &state)
    : TModalDialog(owner, QStringLiteral("Form2"), tr("Параметры"), QSize(269, 120), kTeal, Tahoma(11))
    , m_state(state)
{
    const QFont font = Tahoma(11);
    const QColor windowText = palette().color(QPalette::WindowText);

    // Created in tab order: "Ок", the box, the number field.
    Button1 = new QPushButton(tr("Ок"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(106, 92, 69, 21);
    Button1->setFont(font);

    CheckBox1 = new QCheckBox(tr("Выбирать случайным образом"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(42, 56, 187, 17);
    CheckBox1->setFont(font);

    SpinEdit1 = new TSpinEdit(this, QStringLiteral("SpinEdit1"));
    SpinEdit1->setGeometry(76, 28, 121, 22);
    SpinEdit1->setFont(font);
    for (QWidget *control :
         {static_cast<QWidget *>(Button1), static_cast<QWidget *>(CheckBox1), static_cast<QWidget *>(SpinEdit1)})
        UseSystemPalette(control);

    Label1 = new TAutoLabel(this, QStringLiteral("Label1"), QPoint(84, 16), 13, font, windowText, kTeal,
                            tr("Количество попыток:"));
    Shape1 = new TShapeBar(this, QStringLiteral("Shape1"), QRect(4, 76, 261, 3));

    QWidget::setTabOrder(Button1, CheckBox1);
    QWidget::setTabOrder(CheckBox1, SpinEdit1);
    Button1->setFocus();

    // Only the number shown is clamped, not the state: a RemainingCount of 25000 appears as 20000,
    // and -3 as 0.
    SpinEdit1->setValue(std::clamp(state.RemainingCount, TSpinEdit::kMinimum, TSpinEdit::kMaximum));
    // The comparison is case-sensitive, so "True" or an empty flag leaves the box clear.
    CheckBox1->setChecked(state.RandomFlag == "true");

    // The timer is a child of the dialog and goes with it. It polls the box every 10 ms or so, so
    // no connection to the box's own signals is needed.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kTimerInterval);
    connect(Timer1, &QTimer::timeout, this, &TForm2::Timer1Timer);
    Timer1->start();

    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
}

void TForm2::Timer1Timer()
{
    // Setting the state the field already has changes nothing, so repeating this on each tick is
    // harmless.
    SpinEdit1->setEnabled(CheckBox1->isChecked());
}

void TForm2::Button1Click()
{
    // The result is set first, so a failed write still closes the dialog.
    setResult(QDialog::Accepted);
    // The number field's text is passed even when the box is clear and the field disabled.
    RunHandler([this] { WriteSettings(m_state, CheckBox1->isChecked(), SpinEdit1->textValue()); });
    done(QDialog::Accepted);
}

} // namespace quenlark
