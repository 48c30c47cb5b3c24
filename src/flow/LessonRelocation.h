// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/History.h"

#include <string>

namespace quenlark {

/// What pointing the trainer at a moved lesson file came to.
enum class TRelocation {
    /// The file is the lesson: its history and schedule follow it now.
    Moved,
    /// The file holds neither the lesson's bytes nor any of its questions: nothing changed.
    NotTheLesson,
};

/// Points the history of a lesson file that was moved at the file it is now, when that file is
/// the lesson by its content.
class TLessonRelocation final
{
public:
    explicit TLessonRelocation(THistory &history) noexcept
        : m_history(history)
    {}

    /// Points the history of the lesson file last recorded at path from at the file at path to,
    /// when that file has bytes of a digest the history recorded at from, or holds at least one of
    /// the questions the schedule last saw at from.
    /// @throws InOutError when the file cannot be read
    TRelocation Relocate(const std::string &from, const std::string &to);

private:
    THistory &m_history;
};

} // namespace quenlark
