// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ShapeBar.h"

#include <QPainter>

namespace quenlark {

TShapeBar::TShapeBar(QWidget *parent, const QString &name, const QRect &geometry)
    : QWidget(parent)
{
    setObjectName(name);
    setGeometry(geometry);
}

void TShapeBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::black);
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size;
    // without the adjustment they would be clipped away.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace quenlark
