// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ModalDialog.h"

#include "ui/SystemLook.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

namespace quenlark {

TModalDialog::TModalDialog(QWidget *owner, const QString &name, const QString &caption, QSize clientSize,
                           const QColor &background, const QFont &font, Border border)
    : QDialog(owner)
{
    setObjectName(name);
    setWindowTitle(caption);
    setModal(true);
    if (border == Border::Dialog) {
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                       | Qt::WindowCloseButtonHint);
        setFixedSize(clientSize);
    } else {
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                       | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
        setSizeGripEnabled(false);
        resize(clientSize);
    }

    QPalette colours = palette();
    colours.setColor(QPalette::Window, background);
    setPalette(colours);
    setAutoFillBackground(true);
    setFont(font);

    // Centred on the screen, not on the owner. Moving the window here also keeps QDialog
    // from placing it over its owner when it is shown.
    QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame(QPoint(0, 0), clientSize);
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

QPushButton *TModalDialog::AddOkButton(const QString &caption, const QRect &geometry, const QFont &font)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(QStringLiteral("Button1"));
    button->setGeometry(geometry);
    button->setFont(font);
    UseSystemPalette(button);
    connect(button, &QPushButton::clicked, this, &QDialog::accept);
    return button;
}

void TModalDialog::keyPressEvent(QKeyEvent *event)
{
    // A focused button takes Enter and Space itself; the window ignores Esc and every Enter
    // that reaches it.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Enter:
    case Qt::Key_Return: event->accept(); return;
    default: QDialog::keyPressEvent(event);
    }
}

void TModalDialog::UseSystemColours(QWidget *textBox)
{
    UseSystemPalette(textBox);
}

} // namespace quenlark
