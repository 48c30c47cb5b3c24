// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Unit5.h"

#include "ui/Fonts.h"
#include "ui/GroupFrame.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace quenlark {

namespace {

// Builds a fixed help text into a modal window with an "Ok" button. The base class receives the
// window's name, title, size, colour and font first; the constructor then adds the button, the
// frame and, inside the frame, the text box that holds the whole text as one translatable string.
// Nothing is read from disk, and no state changes after construction. The raw pointers own
// nothing: Qt deletes each child widget along with its parent.
const QColor kBackground(0x40, 0x80, 0x80);

} // namespace

TForm5::TForm5(QWidget *owner)
    : TModalDialog(owner, QStringLiteral("Form5"), tr("Формат файла с уроком (.qk)"), QSize(562, 409), kBackground,
                   MsSansSerif(11))
{
    // "Ok" comes first in the tab order and has the focus.
    Button1 = AddOkButton(QStringLiteral("Ok"), QRect(256, 384, 75, 21), Tahoma(11));

    // The frame ends at y = 375 and the button starts at y = 384, so a taller frame needs the
    // button and the window height of 409 moved with it.
    GroupBox1 = new TGroupFrame(this, QStringLiteral("GroupBox1"), QRect(0, 0, 562, 375));

    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Coordinates are relative to the frame, not the window: 2 + 558 leaves 2 pixels at the right
    // of 562, and 15 + 358 leaves 2 at the bottom of 375. Resize both together.
    Memo1->setGeometry(2, 15, 558, 358);
    Memo1->setFont(Tahoma(11));
    UseSystemColours(Memo1);
    Memo1->setReadOnly(true);
    // Must follow setReadOnly, which replaces the interaction flags; in the other order, selection
    // by keyboard would be lost.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Lines wrap at the widget's width, so no horizontal bar is needed, and a permanent vertical
    // bar keeps that width the same whatever the text's length.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    //: The help on the lesson file's format. Lines 8, 35 and 36 end with a space; the lines of the examples
    //: are a lesson's own lines ("@" marks the right answer, "#" an empty one, "/" a line break).
    Memo1->setPlainText(
        tr("Урок, это файл предстовляющий собой последовательность текстовых строк\n"
           "Где:\n"
           "\n"
           "Первая строка это сам вопрос.\n"
           "Вторая,  третья, четвертая, пятая и шестая строки это сами варианты ответов.\n"
           "Всего вариантов ответов пять.\n"
           "Но ответов может быть и меньше (минимум 2), для этого пустые ответы заменяются символом “#”\n"
           "Правильный ответ (он всегда один) сигнализируется добавлением в начало строки символа “@” \n"
           "\n"
           "Пример 1:\n"
           "\n"
           "Переведите /// Я хочу рассказать тебе правдивую историю.\n"
           "I want to telling you a true story.\n"
           "@I want to tell you a true story.\n"
           "#\n"
           "#\n"
           "#\n"
           "\n"
           "Этот пример означает что программа предложит всего 2 варианта ответов, и правильный из них\n"
           "I want to tell you a true story.\n"
           "\n"
           "Пример 2:\n"
           "\n"
           "Это случилось с моим другом год назад.\n"
           "@It happened to a friend of mine a year ago.\n"
           "It happened to a friends of mine a year ago.\n"
           "It happenning to a friend of mine a year ago.\n"
           "It happened to  friend of mine a year ago.\n"
           "#\n"
           "\n"
           "Этот пример означает что программа предложит всего 4 варианта ответов, и правильный из них\n"
           "It happened to a friend of mine a year ago. (первый в списке ответов)\n"
           "\n"
           "\n"
           "Знак, “/” который можно вставлять только в вопрос (пример 1) означает, что он будет заменен \n"
           "переводом строки, для того чтобы отделить  задание от вопроса,  если таковой имеется. \n"
           "\n"
           "Внимание!!!\n"
           "\n"
           "Если Вы составили свои уроки, пожалуйста, присылайте их автору программы по электронной почте\n"
           "lessons@quenlark.example.org, чтобы их можно было распространять вместе с программой.\n"
           "Ваши уроки помогут и другим людям, которые изучают язык.\n"
           "Новые уроки будут публиковаться на странице программы в Интернете:\n"
           "https://quenlark.example.org\n"
           "\n"
           "Заранее спасибо!"));
    Memo1->moveCursor(QTextCursor::Start);

    // Tab moves from the button to the text, where the keyboard can then scroll and select.
    QWidget::setTabOrder(Button1, Memo1);
    Button1->setFocus();
}

} // namespace quenlark
