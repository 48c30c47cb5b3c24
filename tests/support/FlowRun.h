// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The harness of the flow tests: a lesson flow driven against the recording display, with the
// settings file and the lesson file in a folder of its own.

#include "content/LessonState.h"
#include "content/QuestionTable.h"
#include "flow/LessonFlow.h"
#include "support/RecordingDisplay.h"
#include "support/ScriptedRandom.h"
#include "support/TestText.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <string>
#include <utility>

namespace quenlark::test {

class FlowRun final
{
public:
    /// settings: the settings file's bytes, or a null array for no settings file; lesson: the
    /// bytes of the lesson file. Nothing has run yet.
    FlowRun(const QByteArray &settings, const QByteArray &lesson)
    {
        UseConfigFolder(m_config);
        if (!settings.isNull())
            WriteSettings(settings);
        m_lessonPath = WriteFile(m_config, "lesson.qk", lesson);
    }

    /// A lesson of that many numbered questions.
    explicit FlowRun(const QByteArray &settings, int questions = 3)
        : FlowRun(settings, NumberedLesson(questions))
    {}

    void WriteSettings(const QByteArray &bytes) const { WriteSettingsFile(m_config, bytes); }
    void RemoveSettings() const { QFile::remove(SettingsFilePath(m_config)); }

    /// Start-up and the first activation of the window.
    void Activate()
    {
        flow.StartUp();
        flow.FirstActivation();
    }

    /// Start-up, first activation and the lesson file opened.
    void Open()
    {
        Activate();
        flow.OpenLesson(m_lessonPath);
    }

    int WrongSlot() const { return state.CorrectSlot == 1 ? 2 : 1; }
    void ClickRight() { flow.AnswerClick(state.CorrectSlot); }
    void ClickWrong() { flow.AnswerClick(WrongSlot()); }

    /// Plays a script of steps: o open the lesson, s start a lesson, m repeat the mistakes,
    /// w a wrong click, r a right click, a abort. Each question shown is kept for TakeShown.
    void Play(const QByteArray &script)
    {
        for (const char step : script) {
            const std::size_t results = display.results.size();
            switch (step) {
            case 'o': flow.OpenLesson(m_lessonPath); continue;
            case 's': flow.StartLesson(); break;
            case 'm': flow.StartRepeatRound(); break;
            case 'w': ClickWrong(); continue;
            case 'r': ClickRight(); break;
            case 'a': flow.AbortLesson(); continue;
            default: qFatal("unknown step %c", step);
            }
            // A new question is on screen unless the lesson has just ended.
            if (display.results.size() == results)
                m_shown.append(Question());
        }
    }

    /// The questions shown by Play since the last call, in the order shown.
    QList<QByteArray> TakeShown() { return std::exchange(m_shown, {}); }

    /// The question on screen without its line end.
    QByteArray Question() const { return Bytes(display.questionText).chopped(2); }

    std::string LessonPath() const { return m_lessonPath; }
    /// Opens the lesson file at path instead of the one made for the run.
    void UseLessonFile(std::string path) { m_lessonPath = std::move(path); }

    /// The folder of the settings, the history and the lesson file.
    const QTemporaryDir &Folder() const { return m_config; }

private:
    QTemporaryDir m_config;
    std::string m_lessonPath;
    QList<QByteArray> m_shown;

public:
    TQuestionTable questions;
    TLessonState state;
    ScriptedRandom random;
    RecordingDisplay display;
    TLessonFlow flow {questions, state, random, display};
};

} // namespace quenlark::test
