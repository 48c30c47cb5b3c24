// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/DigestedLesson.h"

#include "runtime/DigestingSource.h"

namespace quenlark {

// Gets report and digest from one pass: LoadLesson reads through a source that digests the bytes,
// so the digest is asked for only afterwards.
TDigestedLesson LoadDigestedLesson(TByteSource &source, TQuestionTable &questions, TLessonState &state,
                                   std::size_t problemsKept)
{
    TDigestingSource digesting(source);
    TDigestedLesson lesson;
    lesson.Report = LoadLesson(digesting, questions, state, problemsKept);
    lesson.Digest = digesting.HexDigest();
    return lesson;
}

} // namespace quenlark
