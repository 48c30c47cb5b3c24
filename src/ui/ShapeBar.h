// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace quenlark {

/// A separator bar: a black one-pixel outline, white inside.
class TShapeBar final : public QWidget
{
    Q_OBJECT

public:
    TShapeBar(QWidget *parent, const QString &name, const QRect &geometry);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quenlark
