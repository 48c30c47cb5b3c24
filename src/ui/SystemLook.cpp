// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SystemLook.h"

#include "ui/Fonts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPalette>

#include <algorithm>

namespace quenlark {

namespace {

/// What a window manager puts in a title bar besides the title: the window icon and the
/// minimise, maximise and close buttons, with the frame's margins.
constexpr int kTitleBarExtras = 128;

} // namespace

void UseSystemPalette(QWidget *control)
{
    // Every colour is set explicitly, so none of them is inherited from the window.
    const QPalette system = QApplication::palette(control);
    QPalette colours = system;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto colourRole = static_cast<QPalette::ColorRole>(role);
            colours.setBrush(group, colourRole, system.brush(group, colourRole));
        }
    }
    // A disabled button of the platform differs from an enabled one by little more than its
    // caption's colour, and the answer buttons have no caption: the face of a disabled
    // control takes the platform's half-light shade, so that it looks out of use.
    colours.setBrush(QPalette::Disabled, QPalette::Button, system.brush(QPalette::Disabled, QPalette::Midlight));
    control->setPalette(colours);
}

void FitMessageBox(QMessageBox &box)
{
    box.setFont(Tahoma(11));
    // Title bars use the desktop's bold font, which is wider than the box's own. A box only
    // grows with its layout, so an empty row of the title's width widens it.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const int wanted = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarExtras;
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (grid == nullptr)
        return;
    grid->addItem(new QSpacerItem(std::max(wanted, 0), 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(),
                  0, 1, grid->columnCount());
}

} // namespace quenlark
