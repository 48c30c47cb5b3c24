// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/QuestionFormats.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quenlark {

/// The filters of the dialogs that open files, one for each format read (ReadFormats), the
/// lesson's first or (for Импорт) after the banks, and "Все файлы (*)" last.
QStringList ReadFormatFilters(bool lessonsFirst);

/// The format a filter of ReadFormatFilters stands for, when a file chosen with it is read so
/// (TReadFormat::ReadWhenChosen); nothing for all files and the others.
std::optional<TQuestionFormat> FilterFormat(const QString &filter);

} // namespace quenlark
