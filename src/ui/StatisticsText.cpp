// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/StatisticsText.h"

#include <QCoreApplication>

namespace quenlark::statistics {

// Converts the core's UTF-8 text, ISO days and shares for display.
QString Utf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QDate Day(const std::string &day)
{
    // Text that is no ISO date gives an invalid QDate, which DayText writes as an empty string.
    return QDate::fromString(Utf8(day), Qt::ISODate);
}

QString DayText(QDate day)
{
    return day.toString(QStringLiteral("dd.MM.yyyy"));
}

QString Percent(double share)
{
    // Rounds to the nearest whole number, so 0.996 already reads "100 %".
    return QStringLiteral("%1 %").arg(qRound(100.0 * share));
}

} // namespace quenlark::statistics
