// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/DigestingSource.h"

#include <nettle/sha2.h>

#include <array>
#include <cstdint>

namespace quenlark {

namespace {

// Computes SHA-256 digests in hex, of bytes at hand or of a stream on its way to a reader. Next
// adds each piece to the running hash before handing it on, Rewind restarts the source and the
// hash together, and Finish drains what is left.
std::string HexDigest(sha256_ctx &context)
{
    std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest {};
    sha256_digest(&context, digest.size(), digest.data());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(digest.size() * 2);
    for (const std::uint8_t byte : digest) {
        // The high half of the byte comes first: 0x3A gives "3", then "a".
        hex += kHex[byte >> 4];
        hex += kHex[byte & 0x0F];
    }
    return hex;
}

} // namespace

std::string Sha256Hex(std::string_view bytes)
{
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, bytes.size(), reinterpret_cast<const std::uint8_t *>(bytes.data()));
    return HexDigest(context);
}

TDigestingSource::TDigestingSource(TByteSource &source)
    : m_source(source)
    , m_context(std::make_unique<sha256_ctx>())
{
    sha256_init(m_context.get());
}

TDigestingSource::~TDigestingSource() = default;

std::string_view TDigestingSource::Next()
{
    const std::string_view bytes = m_source.Next();
    sha256_update(m_context.get(), bytes.size(), reinterpret_cast<const std::uint8_t *>(bytes.data()));
    return bytes;
}

void TDigestingSource::Rewind()
{
    m_source.Rewind();
    sha256_init(m_context.get());
}

void TDigestingSource::Finish()
{
    // The digest is of the whole file: what follows a lesson's end mark counts too.
    while (!Next().empty()) {}
    // Comes after the draining, so that the source judges its bytes once all of them were read.
    m_source.Finish();
}

std::string TDigestingSource::HexDigest() const
{
    // sha256_digest resets the context it is given, so it works on a copy: the running hash stays
    // as it was, and Next can go on after this call.
    sha256_ctx context = *m_context;
    return quenlark::HexDigest(context);
}

} // namespace quenlark
