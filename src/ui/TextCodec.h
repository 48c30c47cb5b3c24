// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "content/Encoding.h"

#include <QString>

#include <span>
#include <string_view>

namespace quenlark {

/// Decodes lesson bytes for the screen, in the encoding of the file they came from.
QString DecodeLessonText(std::string_view bytes, TextEncoding encoding);

/// Decodes a text of the program's own (UTF-8), or bytes read from a settings file
/// (Windows-1251 unless they are valid UTF-8).
QString DecodeMessage(std::string_view bytes);

/// Decodes a file path as the file system spells it.
QString DecodePath(std::string_view bytes);

/// A file path as bytes for the core.
std::string EncodePath(const QString &path);

/// A text of the program's own, from its lines, joined by line feeds.
QString JoinLines(std::span<const char16_t *const> lines);

} // namespace quenlark
