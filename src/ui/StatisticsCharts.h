// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flow/LessonStatistics.h"
#include "ui/StatisticsChartView.h"

#include <QDate>
#include <QMargins>
#include <QString>

#include <cstdint>
#include <vector>

namespace quenlark {

/// The statistics window's charts: the open lesson's progress by day and the forecast of what
/// falls due, each a TChartView with its tooltips, and what a screen reader reads of them.
namespace statistics {

/// How many days back the summary a screen reader reads looks.
inline constexpr int kSummaryDays = 7;
/// The height both charts take at least, side by side.
inline constexpr int kChartHeight = 230;

/// The open lesson's share right at the first try by day, lessons and rounds apart.
TChartView *ProgressChart(const TLessonStatistics &statistics);
/// The local day the statistics were made on, as a date.
QDate TodayOf(const TLessonStatistics &statistics);
/// The questions due on each day of forecast from today.
TChartView *ForecastChart(const QDate &today, const std::vector<std::int64_t> &forecast);
/// What a screen reader says of the lessons: the share of the last week's lessons.
QString ProgressSummary(const QDate &today, const std::vector<TDayProgress> &lessons);
/// What a screen reader says of the forecast.
QString ForecastSummary(const std::vector<std::int64_t> &forecast);

} // namespace statistics

} // namespace quenlark
