// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Unit6.h"

#include "ui/Banner.h"
#include "ui/Fonts.h"
#include "ui/GroupFrame.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

namespace quenlark {

namespace {

const QColor kBackground(0x3C, 0x77, 0x77);

/// The client area that an outer size of 487 x 351 leaves inside a sizeable frame of
/// 4 pixels and a caption of 19.
constexpr QSize kClientSize(479, 324);

QLabel *PlainLabel(QWidget *parent, const QString &name, const QRect &geometry, const QFont &font, const QString &text)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(geometry);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(colours);
    label->setText(text);
    return label;
}

} // namespace

TForm6::TForm6(QWidget *owner)
    : TModalDialog(owner, QStringLiteral("Form6"), tr("О программе"), kClientSize, kBackground, MsSansSerif(11),
                   Border::Sizeable)
{
    // "Ok" comes first in the tab order and has the focus.
    Button1 = AddOkButton(QStringLiteral("Ok"), QRect(218, 300, 75, 17), Tahoma(11));

    GroupBox1 = new TGroupFrame(this, QStringLiteral("GroupBox1"), QRect(50, 16, 375, 71));

    // The banner at its natural size from the top-left corner: its box cuts off the bottom
    // rows and leaves a strip at the right.
    Image1 = new QLabel(GroupBox1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(2, 15, 371, 54);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setScaledContents(false);
    Image1->setPixmap(QPixmap::fromImage(MakeBanner()));

    // The version over the banner's upper right part, on the window's colour.
    Label1 = PlainLabel(GroupBox1, QStringLiteral("Label1"), QRect(342, 10, 26, 20), MsSansSerif(16, true),
                        QStringLiteral("1.0"));
    Label1->setAutoFillBackground(true);

    Label4 = PlainLabel(this, QStringLiteral("Label4"), QRect(62, 88, 356, 13), MsSansSerif(11),
                        tr("© Разработчики Quenlark. Программа распространяется свободно."));
    Label2 = PlainLabel(this, QStringLiteral("Label2"), QRect(134, 106, 217, 13), MsSansSerif(11, true),
                        QStringLiteral("https://quenlark.example.org"));

    GroupBox2 = new TGroupFrame(this, QStringLiteral("GroupBox2"), QRect(10, 134, 465, 161));

    RichEdit1 = new QTextEdit(GroupBox2);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setGeometry(2, 15, 461, 144);
    RichEdit1->setFont(MsSansSerif(11));
    UseSystemColours(RichEdit1);
    RichEdit1->setAcceptRichText(false);
    RichEdit1->setLineWrapMode(QTextEdit::WidgetWidth);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    //: The note of the "About" window; it ends with an empty line.
    RichEdit1->setPlainText(tr("Внимание!!!\n"
                               "\n"
                               "Если Вы составили свои уроки, пожалуйста, присылайте их\n"
                               "автору программы по адресу lessons@quenlark.example.org,\n"
                               "чтобы их можно было распространять вместе с программой.\n"
                               "Ваши уроки помогут и другим людям, которые изучают язык.\n"
                               "Новые уроки будут публиковаться на странице программы:\n"
                               "https://quenlark.example.org\n"
                               "\n"
                               "Заранее спасибо!\n"
                               ""));

    QWidget::setTabOrder(Button1, RichEdit1);
    Button1->setFocus();
}

} // namespace quenlark
