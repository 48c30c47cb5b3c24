// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A display for the lesson logic that remembers what the window would show.

#include "flow/LessonDisplay.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::test {

// Stands in for the window in tests: each call the lesson flow makes on its display is stored in
// public fields, which a test reads directly or through the summary strings. Most setters
// overwrite, so the fields hold the latest state, while notices, results and the remaining counts
// build up as histories. Modal boxes return as soon as the onModal hook does, or at once when none
// is set.
struct ResultShown
{
    // The order matters: ShowResultDialog fills these three by position, and as they share one
    // type a swap would still compile.
    std::int32_t right;
    std::int32_t wrong;
    std::int32_t attempts;
    bool operator==(const ResultShown &) const = default;
};

class RecordingDisplay final : public TLessonDisplay
{
public:
    RecordingDisplay()
    {
        answerVisible.fill(true);
        answerEnabled.fill(true);
        answerStyle.fill(AnswerStyle::Bold);
        for (const TCommand command :
             {TCommand::OpenCommand, TCommand::ParametersCommand, TCommand::StartCommand, TCommand::AbortCommand,
              TCommand::PreviousAnswerCommand, TCommand::RepeatMistakesCommand, TCommand::SaveMistakesCommand,
              TCommand::StatisticsCommand, TCommand::EditorCommand, TCommand::ReviewCommand,
              TCommand::LessonSummaryCommand})
            commandEnabled[command] = true;
    }

    // Copies the characters, so the caller's buffer may go once the call returns.
    void SetQuestionText(std::string_view text) override { questionText = text; }
    // Slots count from 1 to 5 and the arrays from 0; at() throws std::out_of_range for a slot
    // outside that range.
    void SetAnswerText(int slot, std::string_view text) override { answerText.at(slot - 1) = text; }
    void SetAnswerStyle(int slot, AnswerStyle style) override { answerStyle.at(slot - 1) = style; }
    void SetAnswerButtonVisible(int slot, bool visible) override { answerVisible.at(slot - 1) = visible; }
    void SetCaption(std::string_view text) override { caption = text; }
    void SetScoreText(TScoreLabel label, std::string_view text) override
    {
        // Keeps only the last text of each label; remainingShown also keeps the earlier ones, so
        // "3" then "2" leaves "2" here and both there.
        score[label] = text;
        if (label == TScoreLabel::RemainingCountLabel)
            remainingShown.emplace_back(text);
    }
    void SetAnswerButtonEnabled(int slot, bool enabled) override { answerEnabled.at(slot - 1) = enabled; }
    void SetCommandEnabled(TCommand command, bool enabled) override { commandEnabled[command] = enabled; }
    void ShowNotice(const TNotice &notice) override
    {
        // Stored before the hook runs, so onModal can inspect the notice as the last element.
        notices.push_back(notice);
        if (onModal)
            onModal();
    }
    void ShowResultDialog(std::int32_t right, std::int32_t wrong, std::int32_t attempts) override
    {
        // FlowRun::Play compares the size of this list before and after a step to tell whether the
        // lesson ended.
        results.push_back({right, wrong, attempts});
        // What the window shows while the result dialog is open.
        questionWhileResult = questionText;
        // Copied before onModal, which may drive the flow on and overwrite the live fields; the
        // next result dialog replaces both copies.
        scoreWhileResult = score;
        if (onModal)
            onModal();
    }

    void SetReviewPosition(const TReviewPosition &position) override
    {
        if (reviewPositions.empty() || !(reviewPositions.back() == position))
            reviewPositions.push_back(position);
    }

    /// "enabled" for each of N4, N5, N6, N7, N9 in that order, as a string of 0 and 1.
    std::string Commands() const
    {
        // With only AbortCommand disabled the result is "11101".
        std::string flags;
        for (const TCommand command : {TCommand::OpenCommand, TCommand::ParametersCommand, TCommand::StartCommand,
                                       TCommand::AbortCommand, TCommand::PreviousAnswerCommand})
            flags += commandEnabled.at(command) ? '1' : '0';
        return flags;
    }

    /// "enabled" for "Повторить ошибки", "Сохранить ошибки как урок…" and "Статистика", as a
    /// string of 0 and 1.
    std::string MemoryCommands() const
    {
        std::string flags;
        for (const TCommand command :
             {TCommand::RepeatMistakesCommand, TCommand::SaveMistakesCommand, TCommand::StatisticsCommand})
            flags += commandEnabled.at(command) ? '1' : '0';
        return flags;
    }

    /// The right, wrong, attempt and remaining counts, joined by spaces.
    std::string Score() const { return JoinScore(score); }

    // Static, taking the map as an argument, so that it serves scoreWhileResult as well as score.
    static std::string JoinScore(const std::map<TScoreLabel, std::string> &values)
    {
        const auto value = [&](TScoreLabel label) {
            const auto found = values.find(label);
            // A label never set gives "?", distinct from one set to empty text: with only the
            // remaining count set to "3" the result is "? ? ? 3".
            return found == values.end() ? std::string("?") : found->second;
        };
        return value(TScoreLabel::RightCountLabel) + " " + value(TScoreLabel::WrongCountLabel) + " "
               + value(TScoreLabel::AttemptCountLabel) + " " + value(TScoreLabel::RemainingCountLabel);
    }

    /// The kinds of the information boxes shown, in order.
    std::vector<TNoticeKind> NoticeKinds() const
    {
        std::vector<TNoticeKind> kinds;
        for (const TNotice &notice : notices)
            kinds.push_back(notice.Kind);
        return kinds;
    }

    // Passing false asks whether all five are disabled; a mixed row gives false for either
    // argument.
    bool AllAnswerButtonsEnabled(bool enabled) const
    {
        for (const bool state : answerEnabled) {
            if (state != enabled)
                return false;
        }
        return true;
    }

    std::string caption;
    std::string questionText;
    std::array<std::string, 5> answerText;
    std::array<AnswerStyle, 5> answerStyle {};
    std::array<bool, 5> answerVisible {};
    std::array<bool, 5> answerEnabled {};
    std::map<TCommand, bool> commandEnabled;
    std::map<TScoreLabel, std::string> score;
    std::vector<std::string> remainingShown;
    std::vector<TNotice> notices;
    std::vector<ResultShown> results;
    /// Each review position told, a repeat of the last one left out.
    std::vector<TReviewPosition> reviewPositions;
    std::string questionWhileResult;
    std::map<TScoreLabel, std::string> scoreWhileResult;
    /// Runs while a modal box is "open".
    std::function<void()> onModal;
};

} // namespace quenlark::test
