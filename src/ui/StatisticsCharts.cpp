// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/StatisticsCharts.h"

#include "ui/StatisticsDialog.h"
#include "ui/StatisticsText.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>

namespace quenlark::statistics {

namespace {

/// Between a chart's plot (with its axes) and its edge.
constexpr QMargins kChartMargins(6, 2, 6, 2);

/// The time axis over the days from first to last, a day being 1: every day named over two
/// weeks, every seventh day over four months, and the first of each month beyond. Each name
/// stands on its day, where that day's point is drawn.
QCategoryAxis *TimeAxis(QDate first, QDate last)
{
    auto *axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const qint64 span = first.daysTo(last);
    // Room on both sides, so that the first and the last point stand clear of the plot's edge.
    const double margin = span == 0 ? 1.0 : std::max(0.5, static_cast<double>(span) / 40.0);
    axis->setRange(-margin, static_cast<double>(span) + margin);
    axis->setStartValue(-margin);
    const auto add = [&](QDate day, const QString &format) {
        axis->append(day.toString(format), static_cast<double>(first.daysTo(day)));
    };
    if (span == 0) {
        add(first, QStringLiteral("dd.MM.yyyy"));
    } else if (span <= 14) {
        for (QDate day = first; day <= last; day = day.addDays(1))
            add(day, QStringLiteral("dd.MM"));
    } else if (span <= 120) {
        for (QDate day = first; day <= last; day = day.addDays(7))
            add(day, QStringLiteral("dd.MM"));
    } else {
        for (QDate day(first.year(), first.month(), 1); day <= last; day = day.addMonths(1)) {
            if (day >= first)
                add(day, QStringLiteral("MM.yyyy"));
        }
    }
    axis->setTitleText(TStatisticsDialog::tr("День"));
    return axis;
}

/// The day's name in the forecast: today, tomorrow, then the date.
QString ForecastDay(const QDate &today, std::size_t offset)
{
    if (offset == 0)
        return TStatisticsDialog::tr("сегодня");
    if (offset == 1)
        return TStatisticsDialog::tr("завтра");
    return today.addDays(static_cast<qint64>(offset)).toString(QStringLiteral("dd.MM"));
}

} // namespace

TChartView *ProgressChart(const TLessonStatistics &statistics)
{
    QDate first;
    QDate last;
    for (const auto *days : {&statistics.DailyLessons, &statistics.DailyRounds}) {
        for (const TDayProgress &day : *days) {
            const QDate date = Day(day.Day);
            if (!first.isValid() || date < first)
                first = date;
            if (!last.isValid() || date > last)
                last = date;
        }
    }

    auto *chart = new QChart;
    auto *view = new TChartView(chart, QStringLiteral("ProgressChart"), TStatisticsDialog::tr("График успехов урока"));
    chart->setTitle(TStatisticsDialog::tr("Верно с первой попытки, по дням"));
    // The plot takes the room the chart's wide margins would: the share's title stands beside it.
    chart->setMargins(kChartMargins);
    auto *time = TimeAxis(first, last);
    chart->addAxis(time, Qt::AlignBottom);
    auto *share = new QValueAxis;
    // A little beyond 0 % and 100 %, so that points there are drawn whole.
    share->setRange(-6, 106);
    share->setTickType(QValueAxis::TicksDynamic);
    share->setTickAnchor(0);
    share->setTickInterval(20);
    share->setLabelFormat(QStringLiteral("%d %%"));
    share->setTitleText(TStatisticsDialog::tr("Доля вопросов"));
    // In the labels' font rather than a larger bold one: the upright title stands whole beside a
    // plot of the chart's least height.
    share->setTitleFont(share->labelsFont());
    time->setTitleFont(time->labelsFont());
    chart->addAxis(share, Qt::AlignLeft);

    const auto add = [&](QXYSeries *series, const std::vector<TDayProgress> &days, bool lessons) {
        // Every point at once, before the series is in the chart: each point appended to a series
        // drawn lays out all of it again.
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(days.size()));
        for (const TDayProgress &day : days)
            points << QPointF(static_cast<qreal>(first.daysTo(Day(day.Day))), 100.0 * day.FirstTryShare);
        series->replace(points);
        chart->addSeries(series);
        series->attachAxis(time);
        series->attachAxis(share);
        for (const TDayProgress &day : days) {
            const QDate date = Day(day.Day);
            const QPointF value(static_cast<qreal>(first.daysTo(date)), 100.0 * day.FirstTryShare);
            view->addPointTip(series, value,
                              TStatisticsDialog::tr("%1: %2 верно с первой попытки, %3")
                                  .arg(DayText(date), Percent(day.FirstTryShare),
                                       lessons
                                           //: A point's tip on the progress chart: the lessons taken that day.
                                           ? TStatisticsDialog::tr("%n уроков", nullptr, static_cast<int>(day.Lessons))
                                           //: A point's tip on the progress chart: the other rounds taken that day.
                                           : TStatisticsDialog::tr("%n повторов, тренировок или повторений", nullptr,
                                                                   static_cast<int>(day.Lessons))));
        }
    };
    auto *lessons = new QLineSeries;
    lessons->setName(TStatisticsDialog::tr("Уроки"));
    lessons->setPointsVisible(true);
    lessons->setMarkerSize(7);
    add(lessons, statistics.DailyLessons, true);
    auto *rounds = new QScatterSeries;
    // Reviews of what is due are rounds of their own kind, and named so.
    rounds->setName(TStatisticsDialog::tr("Повторы ошибок, тренировки и повторения"));
    rounds->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    rounds->setMarkerSize(11);
    add(rounds, statistics.DailyRounds, false);
    chart->legend()->setVisible(!statistics.DailyRounds.empty());
    chart->legend()->setAlignment(Qt::AlignBottom);

    // Tall enough that the upright title of the share stands whole beside the plot.
    view->setMinimumSize(440, kChartHeight);
    return view;
}

QDate TodayOf(const TLessonStatistics &statistics)
{
    return QDate(1970, 1, 1).addDays(static_cast<qint64>(statistics.Today));
}

TChartView *ForecastChart(const QDate &today, const std::vector<std::int64_t> &forecast)
{
    auto *due = new QBarSet(TStatisticsDialog::tr("К повторению"));
    QStringList days;
    std::int64_t most = 0;
    for (std::size_t offset = 0; offset < forecast.size(); ++offset) {
        *due << static_cast<qreal>(forecast[offset]);
        days << ForecastDay(today, offset);
        most = std::max(most, forecast[offset]);
    }
    auto *series = new QBarSeries;
    series->append(due);
    series->setLabelsVisible(true);
    // Above the bar, in the colour of the chart's text rather than the bar set's white.
    due->setLabelColor(QColor(0x40, 0x40, 0x40));
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsFormat(QStringLiteral("@value"));
    QStringList tips;
    for (std::size_t offset = 0; offset < forecast.size(); ++offset) {
        tips << TStatisticsDialog::tr("%1, %2: к повторению %3")
                    .arg(ForecastDay(today, offset), DayText(today.addDays(static_cast<qint64>(offset))))
                    .arg(forecast[offset]);
    }

    auto *chart = new QChart;
    chart->setTitle(TStatisticsDialog::tr("Вопросы к повторению, по всем урокам"));
    chart->setMargins(kChartMargins);
    chart->legend()->hide();
    chart->addSeries(series);
    auto *axis = new QBarCategoryAxis;
    axis->append(days);
    // Upright, so that "сегодня" and "завтра" are read whole under their narrow bars.
    axis->setLabelsAngle(-90);
    axis->setTruncateLabels(false);
    chart->addAxis(axis, Qt::AlignBottom);
    series->attachAxis(axis);
    auto *count = new QValueAxis;
    // Whole numbers on the ticks, with room above the highest bar for its label: a third of the
    // bar's height and one more, so that the label stands clear of the bar and of the plot's top.
    const std::int64_t top = std::max<std::int64_t>(4, (most * 4 / 3 + 1 + 3) / 4 * 4);
    count->setRange(0, static_cast<qreal>(top));
    count->setTickCount(5);
    count->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(count, Qt::AlignLeft);
    series->attachAxis(count);

    auto *view =
        new TChartView(chart, QStringLiteral("DueForecast"), TStatisticsDialog::tr("Прогноз повторений на 14 дней"));
    view->setBarTips(series, tips);
    view->setMinimumSize(400, kChartHeight);
    return view;
}

QString ProgressSummary(const QDate &today, const std::vector<TDayProgress> &lessons)
{
    double weighted = 0;
    std::int64_t count = 0;
    // Each day weighs as many lessons as it had.
    for (const TDayProgress &day : lessons) {
        const qint64 age = Day(day.Day).daysTo(today);
        if (age < 0 || age >= kSummaryDays)
            continue;
        weighted += day.FirstTryShare * day.Lessons;
        count += day.Lessons;
    }
    if (count == 0)
        return TStatisticsDialog::tr("за %1 дней уроков не было").arg(kSummaryDays);
    return TStatisticsDialog::tr("за %1 дней: %2 верно с первой попытки")
        .arg(kSummaryDays)
        .arg(Percent(weighted / static_cast<double>(count)));
}

QString ForecastSummary(const std::vector<std::int64_t> &forecast)
{
    std::int64_t total = 0;
    for (const std::int64_t due : forecast)
        total += due;
    return TStatisticsDialog::tr("завтра к повторению %1, сегодня %2, за %3 дней %4")
        .arg(forecast.size() > 1 ? forecast[1] : 0)
        .arg(forecast.empty() ? 0 : forecast[0])
        .arg(forecast.size())
        .arg(total);
}

} // namespace quenlark::statistics
