// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AutoLabel.h"

namespace quenlark {

// Sizes a label to its text and keeps the tooltip and spoken name in step with it. The constructor
// sets font and position before showText, which measures with that font and compares the right
// edge with the parent's.
TAutoLabel::TAutoLabel(QWidget *parent, const QString &name, QPoint position, int height, const QFont &font,
                       const QColor &textColor, const QColor &background, const QString &text)
    : QLabel(parent)
{
    setObjectName(name);
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMargin(0);
    setIndent(0);
    setFont(font);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, textColor);
    colours.setColor(QPalette::Window, background);
    setPalette(colours);
    setAutoFillBackground(true);
    move(position);
    setFixedHeight(height);
    showText(text);
}

void TAutoLabel::showText(const QString &text)
{
    setText(text);
    setFixedWidth(text.isEmpty() ? 0 : fontMetrics().horizontalAdvance(text));
    // Comes after the new width is set, because isCut reads it.
    setToolTip(isCut() ? text : QString());
    UpdateSpokenName();
}

void TAutoLabel::setSpokenCaption(const QString &caption)
{
    m_spokenCaption = caption;
    UpdateSpokenName();
}

// Both setters end here, so caption and text may come in either order.
void TAutoLabel::UpdateSpokenName()
{
    if (m_spokenCaption.isEmpty())
        return;
    // Qt tells assistive technology of the new name.
    setAccessibleName(m_spokenCaption + u' ' + text());
}

bool TAutoLabel::isCut() const
{
    // Touching the edge is not cut: at x 48 in a parent 679 wide, 631 pixels fit and 632 do not.
    return parentWidget() != nullptr && x() + width() > parentWidget()->width();
}

} // namespace quenlark
