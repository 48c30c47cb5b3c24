// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/ByteSource.h"

#include <memory>
#include <string>
#include <string_view>

struct sha256_ctx; // Nettle's

namespace quenlark {

/// The hex SHA-256 of bytes (lower case), by Nettle.
std::string Sha256Hex(std::string_view bytes);

/// Hands on the bytes of another source and computes the SHA-256 of them, so that a file's
/// digest comes from the same single reading as what is read from it.
class TDigestingSource final : public TByteSource
{
public:
    explicit TDigestingSource(TByteSource &source);
    ~TDigestingSource() override;
    TDigestingSource(const TDigestingSource &) = delete;
    TDigestingSource &operator=(const TDigestingSource &) = delete;

    std::string_view Next() override;
    /// Starts the digest over with the bytes.
    void Rewind() override;
    /// Reads what a reader left unread (whatever follows a lesson's end mark), so that the
    /// digest is of all the bytes, then finishes the source.
    void Finish() override;

    /// The hex SHA-256 (lower case) of the bytes handed on so far: all of them after Finish.
    std::string HexDigest() const;

private:
    TByteSource &m_source;
    std::unique_ptr<sha256_ctx> m_context;
};

} // namespace quenlark
