// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

namespace quenlark {

/// A one-line label sized to its text, on an opaque background, cut off at its parent's edge.
/// Texts are shown as they are: no markup, no access keys. A text that is cut shows whole in
/// the label's tooltip.
class TAutoLabel final : public QLabel
{
    Q_OBJECT

public:
    TAutoLabel(QWidget *parent, const QString &name, QPoint position, int height, const QFont &font,
               const QColor &textColor, const QColor &background, const QString &text = {});

    /// Shows text and fits the label's width to it.
    void showText(const QString &text);

    /// Whether the text runs past the parent's edge, where it is cut.
    bool isCut() const;

    /// The caption a value shows beside ("Правильно:"): assistive technology then names the label
    /// by the caption and the value it shows ("Правильно: 20"), at each change, while the label
    /// shows the value alone.
    void setSpokenCaption(const QString &caption);

private:
    void UpdateSpokenName();

    QString m_spokenCaption;
};

} // namespace quenlark
