// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistorySchema.h"

#include <array>

namespace quenlark {

namespace {

/// The schema, one step per version: step k turns a database of user_version k into one of
/// version k + 1. A later change of the schema is a new step at the end, never an edit of an
/// old one.
constexpr std::array<const char *, 6> kMigrations {
    R"sql(
CREATE TABLE sessions(
    id INTEGER PRIMARY KEY,
    lesson_path TEXT NOT NULL,
    lesson_sha256 TEXT NOT NULL,
    started_at TEXT NOT NULL,
    ended_at TEXT NOT NULL,
    order_mode TEXT NOT NULL,
    repeat_round INTEGER NOT NULL,
    right_count INTEGER NOT NULL,
    wrong_count INTEGER NOT NULL,
    attempt_count INTEGER NOT NULL,
    aborted INTEGER NOT NULL
);
CREATE TABLE answers(
    session_id INTEGER NOT NULL REFERENCES sessions(id),
    position INTEGER NOT NULL,
    question_index INTEGER NOT NULL,
    question_text TEXT NOT NULL,
    wrong_clicks INTEGER NOT NULL,
    answered_right INTEGER NOT NULL
);
CREATE INDEX sessions_by_lesson ON sessions(lesson_sha256, ended_at);
CREATE INDEX answers_by_session ON answers(session_id, position);
)sql",
    // A question's identity, by its text and answers. The answers recorded before it have only
    // the question's text: their identity is filled in when their lesson file is read again.
    R"sql(
ALTER TABLE answers ADD COLUMN question_key TEXT;
CREATE INDEX answers_without_key ON answers(session_id) WHERE question_key IS NULL;
)sql",
    // What a session's questions came to, kept with the session: the progress chart reads one row
    // a lesson instead of every answer of it.
    R"sql(
ALTER TABLE sessions ADD COLUMN first_try_count INTEGER NOT NULL DEFAULT 0;
ALTER TABLE sessions ADD COLUMN clicked_count INTEGER NOT NULL DEFAULT 0;
UPDATE sessions SET
    first_try_count = (SELECT COUNT(*) FROM answers a
                       WHERE a.session_id = sessions.id AND a.wrong_clicks = 0 AND a.answered_right),
    clicked_count = (SELECT COUNT(*) FROM answers a
                     WHERE a.session_id = sessions.id AND (a.wrong_clicks > 0 OR a.answered_right));
-- Every change but a recorded lesson, by any program: the kept schedule's stamp reads this one
-- number instead of every session.
CREATE TABLE edits(count INTEGER NOT NULL);
INSERT INTO edits VALUES (0);
CREATE TRIGGER sessions_updated AFTER UPDATE ON sessions BEGIN UPDATE edits SET count = count + 1; END;
CREATE TRIGGER sessions_deleted AFTER DELETE ON sessions BEGIN UPDATE edits SET count = count + 1; END;
CREATE TRIGGER answers_updated AFTER UPDATE ON answers BEGIN UPDATE edits SET count = count + 1; END;
CREATE TRIGGER answers_deleted AFTER DELETE ON answers BEGIN UPDATE edits SET count = count + 1; END;
)sql",
    // The review schedule replayed from every answer, kept between runs with the stamp of what it
    // depends on: a trainer that starts takes it while the stamp holds instead of replaying.
    R"sql(
CREATE TABLE schedule(
    position INTEGER PRIMARY KEY,
    question_key TEXT NOT NULL,
    lesson_path TEXT NOT NULL,
    lesson_sha256 TEXT NOT NULL,
    question_index INTEGER NOT NULL,
    question_text TEXT NOT NULL,
    stability REAL NOT NULL,
    difficulty REAL NOT NULL,
    interval_days INTEGER NOT NULL,
    last_day INTEGER NOT NULL,
    due_day INTEGER NOT NULL,
    misses INTEGER NOT NULL,
    last_missed_at TEXT NOT NULL
);
CREATE TABLE schedule_stamp(
    last_session INTEGER NOT NULL,
    sessions INTEGER NOT NULL,
    last_answer_row INTEGER NOT NULL,
    answers_without_key INTEGER NOT NULL,
    edits INTEGER NOT NULL,
    zone_name TEXT NOT NULL,
    zone_rules TEXT NOT NULL,
    last_ended_at TEXT NOT NULL
);
)sql",
    // How many answers each question showed: a right click is a guess one time in that many. The
    // answers recorded before it get theirs when their lesson file is read again, as identities do.
    // The kept schedule keeps each question's, and the rule it was made by (parameters, desired
    // retention): one kept by an earlier trainer names none, and is replayed.
    R"sql(
ALTER TABLE answers ADD COLUMN answer_count INTEGER;
CREATE INDEX answers_without_count ON answers(session_id) WHERE answer_count IS NULL;
ALTER TABLE schedule ADD COLUMN answer_count INTEGER NOT NULL DEFAULT 0;
ALTER TABLE schedule_stamp ADD COLUMN rule TEXT NOT NULL DEFAULT '';
)sql",
    // The memory model's parameters fitted to the learner's own reviews, the latest last.
    R"sql(
CREATE TABLE fitted_parameters(
    id INTEGER PRIMARY KEY,
    weights TEXT NOT NULL,
    guess_term INTEGER NOT NULL,
    reviews INTEGER NOT NULL,
    fitted_at TEXT NOT NULL,
    log_loss REAL NOT NULL,
    held_out INTEGER NOT NULL,
    held_out_default_log_loss REAL NOT NULL,
    held_out_default_rmse REAL NOT NULL,
    held_out_log_loss REAL NOT NULL,
    held_out_rmse REAL NOT NULL
);
)sql",
};

} // namespace

std::span<const char *const> HistoryMigrations() noexcept
{
    return kMigrations;
}

} // namespace quenlark
