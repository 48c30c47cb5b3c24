// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/ImportText.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace quenlark::moodle {

/// The first error libxml2 reports while reading, with its line.
struct TXmlFault
{
    bool Seen = false;
    std::int64_t Line = 0;
    std::string Message;
};

/// libxml2's push parser with handlers of its own over a Moodle XML file: it builds no tree,
/// keeps no comment, reads no document type from outside the file, and hands each question to
/// the sink as its element ends (AddMoodleQuestion). While it lives, the errors libxml2 raises
/// outside a parser go to it, never to the standard error.
class TMoodleParser final
{
public:
    /// @param utf16 the bytes pushed are a UTF-16 file made UTF-8: its declared encoding is not read
    TMoodleParser(TImportSink &sink, const TTrueFalseWords &words, bool utf16);
    ~TMoodleParser();
    TMoodleParser(const TMoodleParser &) = delete;
    TMoodleParser &operator=(const TMoodleParser &) = delete;

    /// Hands the next bytes of the file to libxml2, last with its end.
    /// @throws what the sink threw while they were read.
    void Push(const std::string &bytes, bool last);

    /// Whether libxml2 reads no more: a fatal error, or a root that is no quiz.
    bool Stopped() const noexcept;

    /// The root element's name when it is not "quiz": the file is no Moodle quiz.
    const std::optional<std::string> &ForeignRoot() const noexcept;

    /// The first error libxml2 reported.
    TXmlFault &Fault() noexcept;

    /// The line the parser has reached.
    std::int64_t Line() const noexcept;

    /// The line of the question the parser is inside, if any.
    std::optional<std::int64_t> OpenQuestionLine() const noexcept;

private:
    struct TState;
    std::unique_ptr<TState> m_state;
};

} // namespace quenlark::moodle
