// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/FileOpening.h"

#include "flow/LessonFlow.h"
#include "formats/QuestionFormats.h"
#include "runtime/FileSource.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace quenlark {

namespace {

/// Takes no problem: those of a word list are told when it is read for the lesson.
class TNoProblems final : public TImportSink
{
public:
    void Question(TLessonQuestion &&, std::int64_t) override {}
    void Problem(TImportProblem &&) override {}
    void Restart() override {}
};

} // namespace

TFileOpening::TFileOpening(TLessonFlow &flow, TFileOpeningDisplay &display, TTrueFalseWords words) noexcept
    : m_flow(flow)
    , m_display(display)
    , m_words(words)
{}

bool TFileOpening::Open(const std::string &path, TFileOrigin origin, std::optional<TQuestionFormat> chosen)
{
    if (origin == TFileOrigin::Dropped) {
        if (m_flow.LessonRunning()) {
            m_display.FileRefused(path, TFileRefusal::LessonRunning);
            return false;
        }
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) {
            m_display.FileRefused(path, TFileRefusal::Folder);
            return false;
        }
    }
    TFileSource source(path);
    // The one rule of a file's kind: a lesson by its name, a bank by its name or content.
    if (const std::optional<TQuestionFormat> bank = QuestionBankFormat(path, source))
        return OpenBank(path, source, *bank);
    const bool lessonName = FormatOfName(path) == TQuestionFormat::Lesson;
    switch (origin) {
    case TFileOrigin::Named: break;
    case TFileOrigin::Imported:
        // Content that shows no format is read as the filter chosen says; with all files shown,
        // as a lesson.
        if (!lessonName && chosen && *chosen != TQuestionFormat::Lesson)
            return OpenBank(path, source, *chosen);
        break;
    case TFileOrigin::Dropped:
        if (!lessonName) {
            m_display.FileRefused(path, TFileRefusal::NotALesson);
            return false;
        }
        break;
    }
    m_flow.OpenLesson(path, source);
    return true;
}

std::string TFileOpening::AbsolutePath(const std::string &fileName)
{
    std::string path = fileName;
    std::error_code error;
    if (const std::filesystem::path name(fileName); name.is_relative()) {
        if (const std::filesystem::path folder = std::filesystem::current_path(error); !error)
            path = (folder / name).lexically_normal().string();
    }
    return path;
}

bool TFileOpening::OpenBank(const std::string &path, TFileSource &source, TQuestionFormat format)
{
    TWordListOptions wordList;
    if (IsWordList(format)) {
        const std::optional<TWordListOptions> chosen = m_display.ChooseWordList(path, [&source, format] {
            TNoProblems noProblems;
            TWordList list = ReadWordList(source, format, noProblems);
            source.Rewind();
            return list;
        });
        // Given up: nothing opens, and the lesson open stays.
        if (!chosen)
            return false;
        wordList = *chosen;
    }
    // Read in pieces: only the questions are kept.
    TImportResult imported;
    TImportCollector collector(imported);
    SetFacts(imported, ReadImport(source, format, collector, m_words, false, wordList));
    // The lesson opens without the flow's box of problems: the window tells of them its own way.
    imported.Problems = m_flow.OpenImportedLesson(path, imported, false);
    m_display.BankOpened(path, imported);
    return true;
}

} // namespace quenlark
