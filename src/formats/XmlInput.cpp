// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/XmlInput.h"

#include <algorithm>
#include <new>

namespace quenlark::moodle {

// Hands out a file's bytes, turning UTF-16 into UTF-8 on the way. The first Next goes through
// First, which gathers enough bytes to choose the encoding; later ones go through Take, which
// passes the source's pieces on or sends them through Convert. Bytes that do not yet make a whole
// character wait in m_pending for the next piece. Converted text is a view into m_decoded, so it
// lasts only until the next conversion.
TXmlInput::TXmlInput(TByteSource &source, std::size_t headBytes) noexcept
    : m_source(source)
    , m_headBytes(headBytes)
{}

std::string_view TXmlInput::Next()
{
    std::string_view next = m_decided ? Take() : First();
    // Head is filled from what is handed out, so it holds the converted text, over several calls
    // if the pieces are short.
    if (m_head.size() < m_headBytes)
        m_head += next.substr(0, m_headBytes - m_head.size());
    return next;
}

bool TXmlInput::Utf16() const noexcept
{
    return m_converter != nullptr;
}

bool TXmlInput::Utf16ByteOrderMark() const noexcept
{
    return m_byteOrderMark;
}

bool TXmlInput::ConversionFailed() const noexcept
{
    return m_failed;
}

const std::string &TXmlInput::Head() const noexcept
{
    return m_head;
}

std::string_view TXmlInput::First()
{
    m_decided = true;
    // Four bytes tell UTF-16, as they tell it libxml2.
    for (std::string_view piece = m_source.Next(); !piece.empty(); piece = m_source.Next()) {
        m_first += piece;
        if (m_first.size() >= 4)
            break;
    }
    const std::string_view start = m_first;
    // Past the end the value is 0x100, which equals no byte, so a file shorter than four bytes
    // needs no checks of its own.
    const auto at = [&](std::size_t k) { return k < start.size() ? static_cast<unsigned char>(start[k]) : 0x100; };
    xmlCharEncoding encoding = XML_CHAR_ENCODING_NONE;
    if (at(0) == 0xFF && at(1) == 0xFE)
        encoding = XML_CHAR_ENCODING_UTF16LE;
    else if (at(0) == 0xFE && at(1) == 0xFF)
        encoding = XML_CHAR_ENCODING_UTF16BE;
    else if (at(0) == '<' && at(1) == 0 && at(2) != 0 && at(2) < 0x80 && at(3) == 0)
        encoding = XML_CHAR_ENCODING_UTF16LE;
    else if (at(0) == 0 && at(1) == '<' && at(2) == 0 && at(3) != 0 && at(3) < 0x80)
        encoding = XML_CHAR_ENCODING_UTF16BE;
    if (encoding == XML_CHAR_ENCODING_NONE)
        return start;
    m_converter = xmlGetCharEncodingHandler(encoding);
    if (m_converter == nullptr || m_converter->input == nullptr)
        throw std::bad_alloc();
    // Without a mark one of the first two bytes is the "<" itself. The mark's two bytes are left
    // out of the conversion and so do not show up in the text.
    m_byteOrderMark = at(0) != '<' && at(1) != '<';
    return Convert(start.substr(m_byteOrderMark ? 2 : 0));
}

std::string_view TXmlInput::Take()
{
    if (!Utf16())
        return m_source.Next();
    for (;;) {
        const std::string_view piece = m_failed ? std::string_view() : m_source.Next();
        if (piece.empty()) {
            // A character the file ends inside is no UTF-16.
            m_failed = m_failed || !m_pending.empty();
            m_pending.clear();
            return {};
        }
        const std::string_view converted = Convert(piece);
        // An empty view would mean the end, so a piece that only completes half a character is
        // followed by another. After a failure, what was converted before it is still given.
        if (!converted.empty() || m_failed)
            return converted;
    }
}

std::string_view TXmlInput::Convert(std::string_view bytes)
{
    m_pending += bytes;
    // Two bytes of UTF-16 become at most three of UTF-8, and a surrogate pair's four become four,
    // so twice the size is enough.
    m_decoded.resize(m_pending.size() * 2 + 4);
    std::size_t in = 0;
    std::size_t out = 0;
    // The converter takes an int of bytes at a time.
    while (in < m_pending.size()) {
        int inLength = static_cast<int>(std::min<std::size_t>(m_pending.size() - in, 1 << 20));
        int outLength = static_cast<int>(m_decoded.size() - out);
        const int result =
            m_converter->input(reinterpret_cast<unsigned char *>(m_decoded.data() + out), &outLength,
                               reinterpret_cast<const unsigned char *>(m_pending.data() + in), &inLength);
        in += static_cast<std::size_t>(std::max(inLength, 0));
        out += static_cast<std::size_t>(std::max(outLength, 0));
        if (result < 0) {
            m_failed = true;
            break;
        }
        // Nothing was taken: what is left, such as a single odd byte, is only part of a character
        // and stays in m_pending.
        if (inLength == 0)
            break;
    }
    m_pending.erase(0, in);
    m_decoded.resize(out);
    return m_decoded;
}

} // namespace quenlark::moodle
