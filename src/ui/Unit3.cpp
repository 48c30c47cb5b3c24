// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Unit3.h"

#include "ui/AutoLabel.h"
#include "ui/Fonts.h"
#include "ui/GroupFrame.h"
#include "ui/ShapeBar.h"

#include <QPushButton>

namespace quenlark {

namespace {

// Shows the outcome of a finished lesson as three counts in a modal dialog. Everything is built
// once in the constructor from the numbers passed in, which are displayed as given, without
// checking that they add up; nothing is stored or refreshed afterwards.
const QColor kBackground(0x40, 0x80, 0x80);
const QColor kCaptionColour(0xC4, 0xCB, 0x34);
const QColor kRightColour(0x00, 0xFF, 0x00);
const QColor kWrongColour(0xFF, 0x00, 0x00);
const QColor kAttemptsColour(0xDB, 0xC1, 0x11);

} // namespace

TForm3::TForm3(QWidget *owner, std::int32_t right, std::int32_t wrong, std::int32_t attempts)
    : TModalDialog(owner, QStringLiteral("Form3"), tr("Результат"), QSize(302, 152), kBackground, Tahoma(11))
{
    const QFont bold = Tahoma(11, true);

    Label1 = new TAutoLabel(this, QStringLiteral("Label1"), QPoint(6, 4), 14, Tahoma(12, true), Qt::white, kBackground,
                            tr("Урок закончен"));

    GroupBox1 = new TGroupFrame(this, QStringLiteral("GroupBox1"), QRect(4, 26, 291, 81), tr(" Ваш  результат: "));
    GroupBox1->setFont(bold);

    // The labels are children of the frame, so positions count from its corner: (24, 20) here is
    // (28, 46) in the dialog. Capturing by reference is fine because the lambda is used only
    // inside the constructor.
    const auto label = [&](const char *name, QPoint position, const QColor &colour, const QString &text) {
        return new TAutoLabel(GroupBox1, QString::fromLatin1(name), position, 13, bold, colour, kBackground, text);
    };
    // Captions sit at x 24 and their counts at x 132, sharing a y in each row. The captions must
    // exist before the setSpokenCaption calls, which reuse their translated text.
    Label2 = label("Label2", QPoint(24, 20), kCaptionColour, tr("Правильно:"));
    Label3 = label("Label3", QPoint(24, 34), kCaptionColour, tr("Неправильно:"));
    Label4 = label("Label4", QPoint(24, 48), kCaptionColour, tr("Всего попыток:"));
    // QString::number ignores the locale, so 1500 appears as "1500" with no grouping.
    Label5 = label("Label5", QPoint(132, 20), kRightColour, QString::number(right));
    Label6 = label("Label6", QPoint(132, 34), kWrongColour, QString::number(wrong));
    Label7 = label("Label7", QPoint(132, 48), kAttemptsColour, QString::number(attempts));
    // A screen reader hears each count with its caption.
    Label5->setSpokenCaption(Label2->text());
    Label6->setSpokenCaption(Label3->text());
    Label7->setSpokenCaption(Label4->text());

    Shape1 = new TShapeBar(this, QStringLiteral("Shape1"), QRect(2, 118, 297, 3));
    // No click handler is connected here; the button comes ready from the base class's
    // AddOkButton.
    Button1 = AddOkButton(QStringLiteral("Ok"), QRect(114, 124, 75, 21), Tahoma(11));
    Button1->setFocus();
}

} // namespace quenlark
