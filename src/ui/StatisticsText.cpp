// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/StatisticsText.h"

#include <QCoreApplication>

namespace quenlark::statistics {

QString Utf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QDate Day(const std::string &day)
{
    return QDate::fromString(Utf8(day), Qt::ISODate);
}

QString DayText(QDate day)
{
    return day.toString(QStringLiteral("dd.MM.yyyy"));
}

QString Counted(std::int64_t count, const char *one, const char *few, const char *many)
{
    const std::int64_t lastTwo = count % 100;
    const std::int64_t last = count % 10;
    const char *noun = (lastTwo >= 11 && lastTwo <= 14) ? many
                       : last == 1                      ? one
                       : (last >= 2 && last <= 4)       ? few
                                                        : many;
    return QStringLiteral("%1 %2").arg(count).arg(QCoreApplication::translate("quenlark::TStatisticsDialog", noun));
}

QString Percent(double share)
{
    return QStringLiteral("%1 %").arg(qRound(100.0 * share));
}

} // namespace quenlark::statistics
