// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "content/LessonCheck.h"
#include "content/LessonState.h"
#include "content/QuestionTable.h"
#include "runtime/ByteSource.h"

#include <cstddef>
#include <string>

namespace quenlark {

/// A lesson file read, with the digest the history knows it by.
struct TDigestedLesson
{
    /// The check of the file, with its first problems.
    TLessonReport Report;
    /// The hex SHA-256 of all the file's bytes, what follows an end mark included.
    std::string Digest;
};

/// Reads lesson file bytes from source into questions and state as LoadLesson does, and the
/// digest of the bytes in the same single reading.
/// @throws Error as the source and LoadLesson do.
TDigestedLesson LoadDigestedLesson(TByteSource &source, TQuestionTable &questions, TLessonState &state,
                                   std::size_t problemsKept);

} // namespace quenlark
