// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "content/QuestionTable.h"
#include "formats/LessonFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quenlark {

/// The bytes that end each line of a lesson file written in style: a lesson whose lines end both
/// ways is written with the ends most lessons have (CR LF).
std::string LineEndBytes(TLineEndStyle style);

/// The questions a lesson missed as a lesson file of their own holds them: in file order, with
/// their answers in the order of the lesson file, in the lesson's bytes.
class TMistakesLesson final
{
public:
    /// The questions at indices of table.
    TMistakesLesson(const TQuestionTable &table, std::vector<std::int32_t> indices);

    const std::vector<TLessonQuestion> &Questions() const noexcept { return m_questions; }
    /// How many slashes of questions from another format's file became line breaks, which "/"
    /// writes in a lesson file (0 for a lesson opened from a lesson file).
    std::int64_t Slashes() const noexcept { return m_slashes; }

private:
    std::vector<TLessonQuestion> m_questions;
    std::int64_t m_slashes = 0;
};

} // namespace quenlark
