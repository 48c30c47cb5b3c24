// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsScan.h"

#include "runtime/TextFile.h"

#include <algorithm>

namespace quenlark {

namespace {

/// Appends as much of piece to kept as keeps it within limit bytes; whether anything was left out.
bool AppendUpTo(std::string &kept, std::string_view piece, std::size_t limit)
{
    const std::size_t room = limit - std::min(limit, kept.size());
    kept.append(piece.substr(0, room));
    return piece.size() > room;
}

} // namespace

void TSettingsScan::TTwoLines::Feed(std::string_view piece)
{
    while (!piece.empty()) {
        switch (m_stage) {
        case TStage::Line1:
        case TStage::Line2: {
            const char *end = FindByte(piece, m_end);
            const std::string_view part =
                end == nullptr ? piece : piece.substr(0, static_cast<std::size_t>(end - piece.data()));
            if (m_stage == TStage::Line1) {
                AppendUpTo(m_flag, part, kFlagBytesKept);
            } else {
                m_count.Feed(part);
                m_quoteCut = AppendUpTo(m_quoted, part, kQuotedBytes) || m_quoteCut;
            }
            if (end == nullptr)
                return;
            piece.remove_prefix(part.size() + 1);
            if (m_stage == TStage::Line2)
                m_stage = TStage::Done;
            else
                m_stage = m_end == '\r' ? TStage::AfterCr : TStage::Line2;
            break;
        }
        case TStage::AfterCr:
            // An LF right after a CR belongs to the line end.
            if (piece.front() == '\n')
                piece.remove_prefix(1);
            m_stage = TStage::Line2;
            break;
        case TStage::Done: return;
        }
    }
}

TSettingsLines TSettingsScan::TTwoLines::Lines() const
{
    return {m_flag, m_count.Value(), m_quoteCut ? m_quoted + "..." : m_quoted};
}

void TSettingsScan::Feed(std::string_view piece)
{
    if (m_ended)
        return;
    if (const char *mark = FindByte(piece, kEndMark); mark != nullptr) {
        piece = piece.substr(0, static_cast<std::size_t>(mark - piece.data()));
        m_ended = true;
    }
    m_anyCr = m_anyCr || FindByte(piece, '\r') != nullptr;
    // Lines end at LF only in a text without any CR: once one has come, only the CR rule counts.
    if (!m_anyCr) {
        m_anyLf = m_anyLf || FindByte(piece, '\n') != nullptr;
        m_lfLines.Feed(piece);
    }
    m_crLines.Feed(piece);
    // Line 2 has ended at a CR, so the CR rule holds and nothing after it can change the lines.
    if (m_crLines.Done())
        m_ended = true;
}

TSettingsLines TSettingsScan::Lines() const
{
    return !m_anyCr && m_anyLf ? m_lfLines.Lines() : m_crLines.Lines();
}

} // namespace quenlark
