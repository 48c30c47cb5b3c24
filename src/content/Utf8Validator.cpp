// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/Utf8Validator.h"

#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QUENLARK_AVX2_BLOCKS 1
#endif

namespace quenlark {

namespace {

#ifdef __SSE2__
/// Skips the blocks of 64 bytes from i on that hold only ASCII and whole two-byte characters
/// (leads C2 to DF, each followed by its continuation): Russian text in UTF-8 is almost all of
/// that. A character may span two blocks. What follows is left to the byte-by-byte rules.
/// @return the offset of the first byte not skipped: never inside a character.
std::size_t SkipSimpleBlocks(const unsigned char *bytes, std::size_t i, std::size_t size, bool &high) noexcept
{
    constexpr std::size_t kBlock = 64;
    // As signed bytes, continuations (80 to BF) are -128 to -65 and the leads -62 to -33.
    const __m128i continuationEnd = _mm_set1_epi8(-64);
    const __m128i leadBefore = _mm_set1_epi8(-63);
    const __m128i leadEnd = _mm_set1_epi8(-32);
    std::uint64_t carry = 0; // 1 when the block before ended in a lead
    while (size - i >= kBlock) {
        std::uint64_t nonAscii = 0;
        std::uint64_t continuations = 0;
        std::uint64_t leads = 0;
        for (unsigned part = 0; part < kBlock / 16; ++part) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i + 16 * part));
            const auto shift = 16 * part;
            nonAscii |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(block))) << shift;
            continuations |= static_cast<std::uint64_t>(
                                 static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(block, continuationEnd))))
                             << shift;
            leads |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(
                         _mm_and_si128(_mm_cmpgt_epi8(block, leadBefore), _mm_cmplt_epi8(block, leadEnd)))))
                     << shift;
        }
        if ((nonAscii | carry) != 0) {
            // Each high byte a lead or a continuation, and the continuations exactly the bytes
            // after the leads.
            if ((leads | continuations) != nonAscii || ((leads << 1) | carry) != continuations)
                break;
            high = true;
            carry = leads >> 63;
        }
        i += kBlock;
    }
    // A lead that ended the last block skipped is read again with its continuation.
    return i - carry;
}

#ifdef QUENLARK_AVX2_BLOCKS
/// SkipSimpleBlocks in 32-byte steps, for the processors that have them.
__attribute__((target("avx2"))) std::size_t SkipSimpleBlocksAvx2(const unsigned char *bytes, std::size_t i,
                                                                 std::size_t size, bool &high) noexcept
{
    constexpr std::size_t kBlock = 64;
    const __m256i continuationEnd = _mm256_set1_epi8(-64);
    const __m256i leadBefore = _mm256_set1_epi8(-63);
    const __m256i leadEnd = _mm256_set1_epi8(-32);
    std::uint64_t carry = 0;
    while (size - i >= kBlock) {
        std::uint64_t nonAscii = 0;
        std::uint64_t continuations = 0;
        std::uint64_t leads = 0;
        for (unsigned part = 0; part < kBlock / 32; ++part) {
            const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bytes + i + 32 * part));
            const auto shift = 32 * part;
            nonAscii |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(block))) << shift;
            continuations |= static_cast<std::uint64_t>(
                                 static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(continuationEnd, block))))
                             << shift;
            leads |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(
                         _mm256_and_si256(_mm256_cmpgt_epi8(block, leadBefore), _mm256_cmpgt_epi8(leadEnd, block)))))
                     << shift;
        }
        if ((nonAscii | carry) != 0) {
            if ((leads | continuations) != nonAscii || ((leads << 1) | carry) != continuations)
                break;
            high = true;
            carry = leads >> 63;
        }
        i += kBlock;
    }
    return i - carry;
}
#endif
#endif

} // namespace

bool TUtf8Validator::Feed(std::string_view piece) noexcept
{
    if (!m_valid)
        return false;
    const auto *bytes = reinterpret_cast<const unsigned char *>(piece.data());
    const std::size_t size = piece.size();
    std::size_t i = 0;
    while (i < size) {
        if (m_due == 0) {
#ifdef QUENLARK_AVX2_BLOCKS
            static const bool avx2 = __builtin_cpu_supports("avx2");
            i = avx2 ? SkipSimpleBlocksAvx2(bytes, i, size, m_high) : SkipSimpleBlocks(bytes, i, size, m_high);
#elif defined(__SSE2__)
            i = SkipSimpleBlocks(bytes, i, size, m_high);
#endif
            // Plain ASCII goes eight bytes at a time.
            while (size - i >= 8) {
                std::uint64_t word;
                std::memcpy(&word, bytes + i, 8);
                if ((word & 0x8080808080808080u) != 0)
                    break;
                i += 8;
            }
            if (i == size)
                break;
            const unsigned char lead = bytes[i];
            if (lead < 0x80) {
                ++i;
                continue;
            }
            m_high = true;
            m_low = 0x80;
            m_highest = 0xBF;
            if (lead >= 0xC2 && lead <= 0xDF) {
                m_due = 1;
            } else if (lead >= 0xE0 && lead <= 0xEF) {
                m_due = 2;
                if (lead == 0xE0)
                    m_low = 0xA0; // overlong
                else if (lead == 0xED)
                    m_highest = 0x9F; // surrogates
            } else if (lead >= 0xF0 && lead <= 0xF4) {
                m_due = 3;
                if (lead == 0xF0)
                    m_low = 0x90; // overlong
                else if (lead == 0xF4)
                    m_highest = 0x8F; // past U+10FFFF
            } else {
                m_valid = false;
                m_fault = m_offset + i;
                return false;
            }
            ++i;
            continue;
        }
        const unsigned char next = bytes[i];
        if (next < m_low || next > m_highest) {
            m_valid = false;
            m_fault = m_offset + i;
            return false;
        }
        // Only the byte after the lead has a narrower range.
        m_low = 0x80;
        m_highest = 0xBF;
        --m_due;
        ++i;
    }
    m_offset += size;
    return true;
}

bool TUtf8Validator::Finish() noexcept
{
    if (m_valid && m_due > 0) {
        m_valid = false;
        m_fault = m_offset;
    }
    return m_valid;
}

} // namespace quenlark
