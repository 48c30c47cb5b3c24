// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Convert.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quenlark {

/// What the settings file says: its line 1 and its line 2 as a number.
struct TSettingsLines
{
    /// Line 1, cut to its first kFlagBytesKept bytes.
    std::string Flag;
    /// Line 2 as a number (StrToInt); nothing when it is none.
    std::optional<std::int32_t> Count;
    /// Line 2 as a refusal quotes it: cut to its first kQuotedBytes bytes and "..." when longer.
    std::string Quoted;
};

/// The settings file read as its bytes stream by, in memory that does not grow with the file.
/// Its lines are those of a LineReader over the whole file: the text ends at the first byte 26,
/// and lines end at LF only when the text holds no CR at all but an LF, at CR otherwise. Since
/// that rule is known only at the text's end, both readings are followed side by side.
class TSettingsScan final
{
public:
    /// No word of line 1 is this long: a longer line is kept as its first bytes.
    static constexpr std::size_t kFlagBytesKept = std::size_t {1} << 20;
    /// The most bytes of line 2 that a refusal quotes.
    static constexpr std::size_t kQuotedBytes = 256;

    /// Reads the next bytes of the file.
    void Feed(std::string_view piece);

    /// The lines of every byte fed so far.
    TSettingsLines Lines() const;

private:
    /// Lines 1 and 2 of the text under one rule: each ends at m_end, and with a CR an LF right
    /// after it belongs to the line end.
    class TTwoLines final
    {
    public:
        explicit TTwoLines(char end) noexcept
            : m_end(end)
        {}
        void Feed(std::string_view piece);
        /// Whether line 2 has ended: no further byte changes what these lines are.
        bool Done() const noexcept { return m_stage == TStage::Done; }
        TSettingsLines Lines() const;

    private:
        enum class TStage : std::uint8_t {
            Line1,
            AfterCr,
            Line2,
            Done
        };
        char m_end;
        TStage m_stage = TStage::Line1;
        std::string m_flag;
        TIntReader m_count;
        std::string m_quoted;
        bool m_quoteCut = false;
    };

    TTwoLines m_crLines {'\r'};
    TTwoLines m_lfLines {'\n'};
    bool m_anyCr = false;
    bool m_anyLf = false;
    /// A byte 26 has come: the text has ended.
    bool m_ended = false;
};

} // namespace quenlark
