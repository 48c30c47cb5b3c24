// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>

namespace quenlark {

/// The history's schema as its steps: step k (SQL) turns a database of user_version k into one
/// of version k + 1, so a history of this schema has the version of their count. A later change
/// of the schema is a new step at the end, never an edit of an old one.
std::span<const char *const> HistoryMigrations() noexcept;

} // namespace quenlark
