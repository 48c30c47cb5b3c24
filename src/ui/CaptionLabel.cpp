// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CaptionLabel.h"

#include <QAccessibleWidget>
#include <QPainter>

namespace quenlark {

namespace {

constexpr int kTextFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs;

/// Assistive technology reads a caption as text, as it reads a label, not as an empty pane.
QAccessibleInterface *CaptionAccessible(const QString &className, QObject *object)
{
    if (className != QLatin1String(TCaptionLabel::staticMetaObject.className()) || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::StaticText);
}

} // namespace

TCaptionLabel::TCaptionLabel(QWidget *parent)
    : QWidget(parent)
{
    static const bool accessible = [] {
        QAccessible::installFactory(CaptionAccessible);
        return true;
    }();
    (void)accessible;
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void TCaptionLabel::setText(const QString &text)
{
    // A line ends at CR, at LF, or at the pair of them.
    m_text = text;
    m_text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Assistive technology reads the lines, not the line ends after them.
    QString spoken = m_text;
    while (spoken.endsWith(QLatin1Char('\n')))
        spoken.chop(1);
    setAccessibleName(spoken);
    update();
}

int TCaptionLabel::textHeight() const
{
    return fontMetrics().boundingRect(QRect(0, 0, width(), 1 << 20), kTextFlags, m_text).height();
}

void TCaptionLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setClipRect(rect());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    painter.drawText(rect(), kTextFlags, m_text);
}

} // namespace quenlark
