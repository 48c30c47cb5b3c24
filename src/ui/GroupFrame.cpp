// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/GroupFrame.h"

#include <QPainter>

namespace quenlark {

// Draws an etched box by stroking one rectangle twice, dark and then light a pixel lower and to
// the right, and lays the caption over its top edge on a patch of window colour.
TGroupFrame::TGroupFrame(QWidget *parent, const QString &name, const QRect &geometry, const QString &caption)
    : QWidget(parent)
    , m_caption(caption)
{
    setObjectName(name);
    setGeometry(geometry);
    if (!caption.isEmpty())
        setAccessibleName(caption);
}

void TGroupFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The line runs through the middle of the caption's height, caption or not.
    const int top = fontMetrics().height() / 2;
    // For a 100 by 50 widget and top 7 this is 98 by 41; the outline ends at 98, 48 and its
    // shifted copy at 99, 49, the last pixel inside.
    const QRect frame(0, top, width() - 2, height() - top - 2);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(frame);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.translated(1, 1));

    if (m_caption.isEmpty())
        return;
    const QRect captionRect(8, 0, fontMetrics().horizontalAdvance(m_caption), fontMetrics().height());
    painter.fillRect(captionRect, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(captionRect, Qt::AlignLeft | Qt::AlignTop, m_caption);
}

} // namespace quenlark
