// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "content/Encoding.h"
#include "content/LessonCheck.h"
#include "content/LessonFormat.h"
#include "formats/ImportText.h"
#include "formats/LessonFile.h"
#include "runtime/TextFile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenlark {

/// The bytes that end one line of a lesson file.
enum class TLineEnd : std::uint8_t {
    Default, ///< the lesson's usual line end: for lines the editor wrote
    CrLf,
    Cr,
    Lf,
};

/// One question as the editor keeps it: its six texts in UTF-8, whatever the file's encoding
/// (an empty slot is "#", the right answer starts with "@", a "/" in the question starts a new
/// line on screen), and how its lines ended in the file, so that an unchanged lesson is written
/// back as it was read.
struct TEditorQuestion
{
    TLessonQuestion Text;
    /// The end of the question line and of each answer line, as read.
    std::array<TLineEnd, kGroupLines> Ends {};
    /// Lines the file had for this question: fewer than six only for a last question that the
    /// file cuts short (its missing answers are then empty slots). An edit completes it.
    std::uint8_t FileLines = kGroupLines;

    friend bool operator==(const TEditorQuestion &, const TEditorQuestion &) = default;
};

/// A question as the editor makes it: no text, five empty slots.
TEditorQuestion NewQuestion();

/// The length in bytes that a UTF-8 text takes in the given encoding (one byte a character in
/// Windows-1251, a character it has no byte for counted as one too).
std::size_t EncodedLength(std::string_view utf8, TextEncoding encoding) noexcept;

/// How a line of a question stands against the lesson's limit of kMaxTextLength bytes in the
/// file's encoding.
struct TTextRoom
{
    std::size_t Used = 0;
    /// What may still be typed.
    std::size_t Left = 0;
    /// What a file brought in past the limit, which a save cuts.
    std::size_t Over = 0;
};

/// The room a line (UTF-8, as the lesson keeps it) takes; an empty slot takes none.
TTextRoom RoomOf(std::string_view line, TextEncoding encoding) noexcept;

/// Whether a text typed into a field (UTF-8) is taken whole by the lesson, not cut at its limit;
/// the mark of a right answer takes a byte of the line too.
bool TakenWhole(std::string_view typed, TextEncoding encoding, bool marked) noexcept;

/// Whether an answer text is marked as the right one.
bool IsMarked(std::string_view answer) noexcept;

/// The text of an answer as its field shows it: without the mark, and nothing for an empty slot.
std::string_view AnswerFieldText(std::string_view answer) noexcept;

/// A lesson open in the editor: its questions, the encoding and line ends of its file, and what
/// else the file holds (a byte order mark, whether the last line has its end, the bytes from a
/// byte 26 end mark on), so that a clean lesson is written back byte for byte.
///
/// Every text is kept to the 200-byte limit in the file's encoding as it is edited; a text that a
/// file brought in longer stays so until it is edited or written, which keeps its first 200 bytes.
class TLessonDocument final
{
public:
    /// A new lesson without questions: Windows-1251 with CR LF line ends.
    TLessonDocument() = default;

    /// The lesson in lesson file bytes, read as the trainer reads them: six lines a question, a
    /// line ends at CR (an LF right after it belongs to the line end) or, in a file without CR,
    /// at LF; everything from the first byte 26 on is not part of the lesson.
    static TLessonDocument Read(std::string_view bytes);

    /// A new lesson of UTF-8 questions, as a reader of another format makes them (a line break of
    /// a question "\n", written "/"): Windows-1251 with CR LF line ends, each text on one line and
    /// within the limit.
    static TLessonDocument FromQuestions(std::span<const TLessonQuestion> utf8Questions);

    /// The lesson file's bytes: every question as six lines with the line ends it was read with,
    /// texts cut to 200 bytes, a short last question completed with empty slots.
    /// @throws Error when a text has a character that the file's encoding cannot hold.
    std::string Bytes() const;

    TextEncoding Encoding() const noexcept { return m_encoding; }
    bool ByteOrderMark() const noexcept { return m_byteOrderMark; }
    /// The line end that lines written by the editor get.
    TLineEnd DefaultLineEnd() const noexcept { return m_lineEnd; }

    /// Whether every text can be written in the file's encoding.
    bool FitsEncoding() const;
    /// The file becomes UTF-8 with a byte order mark; the texts stay as they are.
    void ConvertToUtf8() noexcept;

    std::size_t Count() const noexcept { return m_questions.size(); }
    const TEditorQuestion &Question(std::size_t index) const { return m_questions.at(index); }

    /// Sets the question text (UTF-8), cut to the 200-byte limit. Here and in the answers, a
    /// CR, an LF or a byte 26 of the text becomes a space.
    void SetQuestionText(std::size_t index, std::string_view text);
    /// Sets answer slot 1 to 5 from what its field shows: empty is an empty slot; the mark stays
    /// where it was, and a text typed with an "@" in front is marked by it.
    void SetAnswerText(std::size_t index, int slot, std::string_view fieldText);
    /// Makes answer slot 1 to 5 the single right answer.
    void SetRightAnswer(std::size_t index, int slot);

    /// Puts a question in place of the one at index, as it is.
    void Replace(std::size_t index, TEditorQuestion question);
    /// Inserts a question before index (at the end for index Count()).
    void Insert(std::size_t index, TEditorQuestion question);
    /// Removes the question at index and returns it.
    TEditorQuestion Remove(std::size_t index);
    /// Moves the question at from to index to, the others closing up.
    void Move(std::size_t from, std::size_t to);

    /// Makes the lesson what writing it and reading it back gives: texts cut to the limit, a
    /// short last question completed with empty slots.
    /// @return the questions that changed, each with its index, as they were.
    std::vector<std::pair<std::size_t, TEditorQuestion>> CutForWrite();

    /// The file line of the question line, counted from 1.
    static std::int64_t FirstLine(std::size_t index) noexcept { return static_cast<std::int64_t>(index) * 6 + 1; }

    /// What the trainer's check finds in a question, and the characters its encoding cannot hold.
    std::vector<TLessonProblem> QuestionProblems(std::size_t index) const;
    /// QuestionProblems of every question, in order.
    std::vector<TLessonProblem> Problems() const;
    /// What writing the lesson changes against what was read: lines cut to 200 bytes, a short
    /// last question completed. Empty for a clean lesson.
    std::vector<TLessonProblem> ChangesOnWrite() const;

private:
    TEditorQuestion &At(std::size_t index);
    /// A text as the model keeps it: on one line, within the 200-byte limit.
    std::string Cut(std::string_view typed) const;

    std::vector<TEditorQuestion> m_questions;
    TextEncoding m_encoding = TextEncoding::Windows1251;
    bool m_byteOrderMark = false;
    TLineEnd m_lineEnd = TLineEnd::CrLf;
    bool m_lastLineEnded = true;
    std::string m_afterEndMark;
};

/// A file read into the editor.
struct TOpenedLesson
{
    TLessonDocument Document;
    /// The stamp of the file read as a lesson file, for a save to tell whether something else
    /// wrote it meanwhile; nothing for a question bank, which is never saved over.
    std::optional<TFileStamp> Stamp;
};

/// Reads a file into the editor by its format: a lesson file as it is, a GIFT, Aiken or Moodle
/// XML file as the lesson file NewLessonFile makes of the questions it holds. For such a bank,
/// named (when given) gets what did not come in as it was: the reader's problems and the texts the
/// lesson file cuts or breaks at a "/", in the order of the file.
/// @throws InOutError when the file cannot be read.
TOpenedLesson OpenLessonDocument(const std::string &path, const TTrueFalseWords &words,
                                 std::vector<TImportProblem> *named = nullptr);

/// What SaveLessonFile did.
struct TSaveResult
{
    /// How the file stood against the stamp the save expected: Unchanged when it was saved;
    /// otherwise nothing was written, not even the backup.
    TFileChange Found = TFileChange::Unchanged;
    /// The stamp of the file saved, for the next save to expect.
    TFileStamp Stamp;

    bool Saved() const noexcept { return Found == TFileChange::Unchanged; }
};

/// Saves lesson bytes to path so that nothing is lost whatever fails: the new bytes are written
/// to a temporary file first, then the file's present contents go to the backup path + "~" (with
/// the file's permission bits; a link standing there is replaced, never followed), then the new
/// file is renamed into place. Only a regular file or nothing is replaced (WriteFile's rules).
/// With expected, the file at path must still be the one that stamp was taken from (read or
/// saved by the editor and not written since): when it is not, nothing is written and the
/// result says how it changed.
/// @throws InOutError naming the step that failed; the file then stays, and so does an earlier
///         backup unless the failure came after it was written.
TSaveResult SaveLessonFile(const std::string &path, std::string_view bytes,
                           const std::optional<TFileStamp> &expected = std::nullopt);

} // namespace quenlark
