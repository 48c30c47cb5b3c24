// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace quenlark {

class RandomSource;
class TLessonDisplay;
class TQuestionTable;
struct TLessonState;

/// The window caption and the question area's text while no question is on screen.
inline constexpr std::string_view kTitleText = "Quenlark V 1.0b Work Preview";

/// The message shown when a lesson is aborted.
inline constexpr std::string_view kAbortMessage = "Урок прерван!";

/// A lesson from start to result: opening the lesson file, starting, drawing each question
/// in the configured order, judging the clicks, keeping the score, ending and aborting.
///
/// It works on the question table and the lesson state that its owner keeps, and tells the
/// display what to show. Failures (a lesson file or the settings file that cannot be read)
/// are thrown to the caller; what was done before them stays done.
class TLessonFlow final
{
public:
    TLessonFlow(TQuestionTable &questions, TLessonState &state, RandomSource &random, TLessonDisplay &display);

    /// The main window's creation: counters zeroed, settings file made when missing and read.
    void StartUp();
    /// The main window's first activation: no lesson yet, Start and Abort and the answers off.
    void FirstActivation();

    /// Opens the lesson file the user chose: loads it, shows its path in the caption, enables
    /// Start, and names the first problems of a lesson that breaks the format. A file that
    /// cannot be read changes nothing: the lesson open before stays open.
    void OpenLesson(const std::string &path);

    /// Starts a lesson (N6).
    void StartLesson();
    /// Draws and presents the next question, or ends the lesson when none is left.
    void GenerateQ();
    /// Judges a click on answer slot 1 to 5.
    void AnswerClick(int slot);
    /// Counts one attempt and shows the three score values.
    void AddCounter();
    /// Aborts the running lesson (N7).
    void AbortLesson();

private:
    void ShowScore();
    void ShowRemaining();
    void SetAnswerButtonsEnabled(bool enabled);
    void SetLessonCommandsIdle();
    void ClearQuestion();
    void ResetScore();
    void EndLesson();

    TQuestionTable &m_questions;
    TLessonState &m_state;
    RandomSource &m_random;
    TLessonDisplay &m_display;
};

} // namespace quenlark
