// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

namespace quenlark {

/// Bytes handed out piece by piece, from the first to the last, so that a reader never needs
/// the whole of them at once.
class TByteSource
{
public:
    virtual ~TByteSource() = default;

    /// The next bytes, never empty before the end; empty at the end. They stay valid until the
    /// next call of Next or Rewind.
    virtual std::string_view Next() = 0;

    /// Starts again from the first byte, for a reader that needs a first look at the whole.
    virtual void Rewind() = 0;

    /// Called once the reader has what it needs: a source that can tell that its bytes were
    /// not what they were at the start (a file changed while it was read) throws here.
    virtual void Finish() {}
};

/// Bytes in memory, handed out whole or in pieces of a fixed size.
class TMemorySource final : public TByteSource
{
public:
    /// @param piece the size of each piece; 0 hands out all bytes at once.
    explicit TMemorySource(std::string_view bytes, std::size_t piece = 0) noexcept
        : m_bytes(bytes)
        , m_piece(piece == 0 ? bytes.size() : piece)
    {}

    std::string_view Next() override
    {
        const std::string_view next = m_bytes.substr(m_pos, m_piece);
        m_pos += next.size();
        return next;
    }

    void Rewind() override { m_pos = 0; }

private:
    std::string_view m_bytes;
    std::size_t m_piece;
    std::size_t m_pos = 0;
};

} // namespace quenlark
