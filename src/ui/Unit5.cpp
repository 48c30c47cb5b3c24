// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Unit5.h"

#include "ui/Fonts.h"
#include "ui/GroupFrame.h"
#include "ui/TextCodec.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace quenlark {

namespace {

// Shows the description of the lesson file format in a read-only, scrollable text field with an
// "Ok" button below. The text is a table of lines in this file, joined once in the constructor;
// nothing is read from disk. Its two examples show complete questions of six lines each, so a
// change of the lesson format has to be carried into the table by hand.
const QColor kBackground(0x40, 0x80, 0x80);

// Lines 8, 35 and 36 end with a space; the double spaces inside lines belong to the text.
constexpr const char16_t *kHelpLines[] = {
    u"Урок, это файл предстовляющий собой последовательность текстовых строк",
    u"Где:",
    u"",
    u"Первая строка это сам вопрос.",
    u"Вторая,  третья, четвертая, пятая и шестая строки это сами варианты ответов.",
    u"Всего вариантов ответов пять.",
    u"Но ответов может быть и меньше (минимум 2), для этого пустые ответы заменяются символом “#”",
    u"Правильный ответ (он всегда один) сигнализируется добавлением в начало строки символа “@” ",
    u"",
    u"Пример 1:",
    u"",
    u"Переведите /// Я хочу рассказать тебе правдивую историю.",
    u"I want to telling you a true story.",
    u"@I want to tell you a true story.",
    u"#",
    u"#",
    u"#",
    u"",
    u"Этот пример означает что программа предложит всего 2 варианта ответов, и правильный из них",
    u"I want to tell you a true story.",
    u"",
    u"Пример 2:",
    u"",
    u"Это случилось с моим другом год назад.",
    u"@It happened to a friend of mine a year ago.",
    u"It happened to a friends of mine a year ago.",
    u"It happenning to a friend of mine a year ago.",
    u"It happened to  friend of mine a year ago.",
    u"#",
    u"",
    u"Этот пример означает что программа предложит всего 4 варианта ответов, и правильный из них",
    u"It happened to a friend of mine a year ago. (первый в списке ответов)",
    u"",
    u"",
    u"Знак, “/” который можно вставлять только в вопрос (пример 1) означает, что он будет заменен ",
    u"переводом строки, для того чтобы отделить  задание от вопроса,  если таковой имеется. ",
    u"",
    u"Внимание!!!",
    u"",
    u"Если Вы составили свои уроки, пожалуйста, присылайте их автору программы по электронной почте",
    u"lessons@quenlark.example.org, чтобы их можно было распространять вместе с программой.",
    u"Ваши уроки помогут и другим людям, которые изучают язык.",
    u"Новые уроки будут публиковаться на странице программы в Интернете:",
    u"https://quenlark.example.org",
    u"",
    u"Заранее спасибо!",
};

} // namespace

TForm5::TForm5(QWidget *owner)
    : TModalDialog(owner, QStringLiteral("Form5"), QStringLiteral("Формат файла с уроком (.qk)"), QSize(562, 409),
                   kBackground, MsSansSerif(11))
{
    // "Ok" comes first in the tab order and has the focus.
    Button1 = AddOkButton(QStringLiteral("Ok"), QRect(256, 384, 75, 21), Tahoma(11));

    // The memo's place in this frame leaves a border of 2 pixels at the left, right and bottom and
    // 15 at the top: 2 + 558 + 2 = 562 and 15 + 358 + 2 = 375.
    GroupBox1 = new TGroupFrame(this, QStringLiteral("GroupBox1"), QRect(0, 0, 562, 375));

    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(2, 15, 558, 358);
    Memo1->setFont(Tahoma(11));
    UseSystemColours(Memo1);
    Memo1->setReadOnly(true);
    // Set after setReadOnly, which replaces the interaction flags with its own choice; in the
    // other order the keyboard selection asked for here would be lost.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Long lines wrap at the field's width, which is why the horizontal bar can be switched off
    // without hiding text.
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setPlainText(JoinLines(kHelpLines));
    Memo1->moveCursor(QTextCursor::Start);

    // The memo is a child of the frame and the button a child of the dialog, so their order is
    // stated explicitly.
    QWidget::setTabOrder(Button1, Memo1);
    Button1->setFocus();
}

} // namespace quenlark
