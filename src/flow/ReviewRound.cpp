// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/ReviewRound.h"

#include "runtime/ByteSource.h"

#include <algorithm>
#include <map>
#include <utility>

namespace quenlark {

// Runs a review as a temporary lesson in place of the open one. Choose picks the due questions and
// keeps in m_origins where each came from, in the order of the list it returns. Begin sets the
// open lesson aside and loads that list, so it must be given what the last Choose returned.
// Position and Record look origins up by question index, and End restores the open lesson and
// clears the origins, so Record has to come before it.
std::vector<TLessonQuestion> TReviewRound::Choose(THistory &history, std::size_t limit, TReviewStart &start)
{
    start.Unread = FillMissingKeys(history);
    TDueQuestions due = FindDue(history.Schedule(), history.Clock().LocalToday());
    start.Missing = due.Missing;
    std::vector<std::string> missing;
    for (const TMissingLesson &lesson : due.MissingLessons)
        missing.insert(missing.end(), lesson.Keys.begin(), lesson.Keys.end());
    // Sorted so that the comparison does not depend on the order the lessons came in. An empty
    // list raises no flag but still replaces the remembered one, so questions that go missing
    // again later are told again.
    std::sort(missing.begin(), missing.end());
    start.MissingChanged = !missing.empty() && missing != m_missingTold;
    m_missingTold = std::move(missing);
    AddUnread(start.Unread, std::move(due.Unread));
    if (due.Found.size() > limit)
        due.Found.resize(limit);
    std::vector<TLessonQuestion> questions;
    questions.reserve(due.Found.size());
    m_origins.clear();
    for (TDueQuestion &question : due.Found) {
        // The origin copies the question's text here, before the question is moved into the result
        // below; after the move the text could be gone.
        m_origins.push_back({question.LessonPath, question.LessonSha256, question.QuestionIndex,
                             question.Question.Question, question.Key, question.Answers});
        questions.push_back(std::move(question.Question));
    }
    start.Questions = static_cast<std::int32_t>(questions.size());
    return questions;
}

void TReviewRound::Begin(const std::vector<TLessonQuestion> &questions, TQuestionTable &table, TLessonState &state)
{
    // The review's questions, whatever their files' encodings, become one UTF-8 lesson in
    // memory; the open lesson waits aside and comes back when the review ends.
    m_openLesson = std::move(table);
    m_openCount = state.QuestionCount;
    m_openPrevIndex = state.PrevIndex;
    const std::string bytes = LessonFileBytes(questions, {TextEncoding::Utf8, true, "\r\n"});
    TMemorySource source(bytes);
    LoadLesson(source, table, state, 0);
    m_running = true;
}

void TReviewRound::End(TQuestionTable &table, TLessonState &state)
{
    table = std::move(m_openLesson);
    // A moved-from table is valid but its content is unspecified, so the member gets a fresh one.
    m_openLesson = TQuestionTable();
    state.QuestionCount = m_openCount;
    state.PrevIndex = m_openPrevIndex;
    m_origins.clear();
    m_running = false;
}

std::optional<TReviewPosition> TReviewRound::Position(std::int32_t index, std::int32_t remaining) const
{
    if (!m_running || index < 0 || static_cast<std::size_t>(index) >= m_origins.size())
        return std::nullopt;
    // The review shows its questions once each: the countdown tells how many came before.
    const auto count = static_cast<std::int32_t>(m_origins.size());
    // With 10 questions and 9 still to come, the index is 1: positions count from 1.
    return TReviewPosition {.Index = count - remaining,
                            .Count = count,
                            .LessonPath = m_origins[static_cast<std::size_t>(index)].LessonPath};
}

void TReviewRound::Record(THistory &history, const std::vector<TShownQuestion> &shown,
                          const THistorySession &like) const
{
    // One session per lesson file, in the order the review first showed a question of it.
    std::vector<THistorySession> sessions;
    std::map<std::string, std::size_t> byLesson;
    for (const TShownQuestion &question : shown) {
        const TOrigin &origin = m_origins[static_cast<std::size_t>(question.Index)];
        // The same path with another digest is a separate session. The map holds positions in
        // sessions, not references, because emplace_back may move the sessions.
        auto [found, added] = byLesson.try_emplace(origin.LessonPath + '\n' + origin.LessonSha256, sessions.size());
        if (added) {
            THistorySession &session = sessions.emplace_back();
            session.LessonPath = origin.LessonPath;
            session.LessonSha256 = origin.LessonSha256;
            session.StartedAt = like.StartedAt;
            session.EndedAt = like.EndedAt;
            session.OrderMode = like.OrderMode;
            session.RepeatRound = like.RepeatRound;
            session.Aborted = like.Aborted;
        }
        THistorySession &session = sessions[found->second];
        session.Answers.push_back({origin.QuestionIndex, origin.QuestionText, question.WrongClicks,
                                   question.AnsweredRight, origin.Key, origin.Answers});
        session.WrongCount += question.WrongClicks;
        session.RightCount += question.AnsweredRight ? 1 : 0;
        session.AttemptCount = session.RightCount + session.WrongCount;
    }
    for (const THistorySession &session : sessions)
        history.Record(session);
}

} // namespace quenlark
