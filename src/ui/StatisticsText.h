// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QString>

#include <cstdint>
#include <string>

/// The texts the statistics window and its charts share.
namespace quenlark::statistics {

/// Text of the core (UTF-8) as a QString.
QString Utf8(const std::string &text);
/// The local day "2026-12-15" as a date.
QDate Day(const std::string &day);
/// A date as the window writes it: "15.12.2026".
QString DayText(QDate day);
/// A share 0 to 1 as a whole percentage: "80 %".
QString Percent(double share);

} // namespace quenlark::statistics
