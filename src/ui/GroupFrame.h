// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace quenlark {

/// A frame drawn as an etched line, with an optional caption in its top edge.
class TGroupFrame : public QWidget
{
    Q_OBJECT

public:
    TGroupFrame(QWidget *parent, const QString &name, const QRect &geometry, const QString &caption = {});

    QString caption() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
};

} // namespace quenlark
