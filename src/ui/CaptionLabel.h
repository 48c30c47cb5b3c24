// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace quenlark {

/// A transparent caption: each line centred, CR, LF or CR LF breaking lines, long lines
/// wrapped at word boundaries, tabs expanded, the text starting at the top edge and cut off
/// at the bottom. Texts are shown as they are: no markup, no access keys.
class TCaptionLabel final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit TCaptionLabel(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    /// The height that the text takes when wrapped at the label's width.
    int textHeight() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

} // namespace quenlark
