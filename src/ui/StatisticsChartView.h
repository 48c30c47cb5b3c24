// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractSeries>
#include <QChart>
#include <QChartView>
#include <QPainter>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QToolTip>

#include <cmath>
#include <vector>

namespace quenlark {

/// A chart that is one stop of the Tab key, shows the focus frame of the style when it has the
/// focus, and the tooltip of the point or bar under the pointer.
///
/// The tooltips follow the pointer's moves over the drawing area: the chart's own hover signals
/// come only while the pointer is on a drawn line or marker (a bar of 0 has none) and carry no
/// position on the screen, so the point is found here from the pointer's place in the plot.
class TChartView final : public QChartView
{
public:
    /// The tooltip of the point at value (x, y) of series.
    struct TPointTip
    {
        QAbstractSeries *Series;
        QPointF Value;
        QString Text;
    };

    /// What a screen reader reads of the chart.
    void describe(const QString &description) { setAccessibleDescription(description); }

    TChartView(QChart *chart, const QString &name, const QString &accessibleName)
        : QChartView(chart)
    {
        setObjectName(name);
        // The chart is one object to a screen reader: its drawing area inside has no name of its own.
        setAccessibleName(accessibleName);
        setFocusPolicy(Qt::StrongFocus);
        // The view takes the focus, never its drawing area: a screen reader hears the chart once.
        viewport()->setFocusPolicy(Qt::NoFocus);
        viewport()->setMouseTracking(true);
        setRenderHint(QPainter::Antialiasing);
    }

    void addPointTip(QAbstractSeries *series, QPointF value, const QString &text)
    {
        m_points.push_back({series, value, text});
    }
    /// The tooltips of the bars of series, one per category, at the categories' places.
    void setBarTips(QAbstractSeries *series, QStringList tips)
    {
        m_bars = series;
        m_barTips = std::move(tips);
    }
    /// The tooltip at pos of the drawing area; empty when nothing is near enough.
    QString tipAt(QPoint pos, QRect *around = nullptr) const
    {
        const QPointF scene = mapToScene(pos);
        const QPointF inChart = chart()->mapFromScene(scene);
        // Within this many pixels of a point, its tooltip shows.
        constexpr qreal kReach = 10;
        const TPointTip *nearest = nullptr;
        qreal best = kReach * kReach;
        QPoint at;
        for (const TPointTip &tip : m_points) {
            const QPointF drawn = chart()->mapToPosition(tip.Value, tip.Series);
            const QPointF delta = drawn - inChart;
            const qreal distance = delta.x() * delta.x() + delta.y() * delta.y();
            if (distance <= best) {
                best = distance;
                nearest = &tip;
                at = mapFromScene(chart()->mapToScene(drawn));
            }
        }
        if (nearest != nullptr) {
            if (around != nullptr)
                *around = QRect(at - QPoint(kReach, kReach), QSize(2 * kReach, 2 * kReach));
            return nearest->Text;
        }
        if (m_bars != nullptr && chart()->plotArea().contains(inChart)) {
            // A bar's whole column of the plot, so that a short bar (or one of 0) has its tooltip too.
            const qreal x = chart()->mapToValue(inChart, m_bars).x();
            const int index = qRound(x);
            if (index >= 0 && index < m_barTips.size() && std::abs(x - index) <= 0.45) {
                if (around != nullptr) {
                    const QPointF left = chart()->mapToPosition(QPointF(index - 0.45, 0), m_bars);
                    const QPointF right = chart()->mapToPosition(QPointF(index + 0.45, 0), m_bars);
                    const QRectF column(QPointF(left.x(), chart()->plotArea().top()),
                                        QPointF(right.x(), chart()->plotArea().bottom()));
                    *around = QRect(mapFromScene(chart()->mapToScene(column.topLeft())),
                                    mapFromScene(chart()->mapToScene(column.bottomRight())));
                }
                return m_barTips[index];
            }
        }
        return {};
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QChartView::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(viewport());
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = viewport()->rect();
        option.backgroundColor = chart()->backgroundBrush().color();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
    void focusInEvent(QFocusEvent *event) override
    {
        QChartView::focusInEvent(event);
        viewport()->update();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QChartView::focusOutEvent(event);
        viewport()->update();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        QChartView::mouseMoveEvent(event);
        ShowTip(event->position().toPoint());
    }
    bool viewportEvent(QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip) {
            ShowTip(static_cast<QHelpEvent *>(event)->pos());
            return true;
        }
        if (event->type() == QEvent::Leave)
            QToolTip::hideText();
        return QChartView::viewportEvent(event);
    }

private:
    void ShowTip(QPoint pos)
    {
        QRect around;
        const QString tip = tipAt(pos, &around);
        if (tip.isEmpty()) {
            QToolTip::hideText();
            return;
        }
        // At the pointer's place on the screen, mapped from the drawing area; it goes when the
        // pointer leaves the point's room.
        QToolTip::showText(viewport()->mapToGlobal(pos), tip, viewport(), around);
    }

    std::vector<TPointTip> m_points;
    QAbstractSeries *m_bars = nullptr;
    QStringList m_barTips;
};

} // namespace quenlark
