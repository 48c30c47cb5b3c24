// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/ByteSource.h"

#include <libxml/encoding.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace quenlark::moodle {

/// The bytes of a file as the filter takes them: UTF-16 (told by its byte order mark, or
/// without one by "<" as its first character) made UTF-8 by libxml2's own converter, any other
/// file as it is. The first bytes of what it gives are kept (Head).
class TXmlInput final
{
public:
    /// @param headBytes how many bytes of the start Head keeps
    TXmlInput(TByteSource &source, std::size_t headBytes) noexcept;

    /// The next bytes; empty at the end.
    /// @throws what the source throws.
    std::string_view Next();

    bool Utf16() const noexcept;
    bool Utf16ByteOrderMark() const noexcept;
    /// The UTF-16 text held something that is no UTF-16; nothing after it is given.
    bool ConversionFailed() const noexcept;
    const std::string &Head() const noexcept;

private:
    std::string_view First();

    std::string_view Take();

    std::string_view Convert(std::string_view bytes);

    TByteSource &m_source;
    std::size_t m_headBytes;
    bool m_decided = false;
    std::string m_first;
    xmlCharEncodingHandler *m_converter = nullptr;
    bool m_byteOrderMark = false;
    bool m_failed = false;
    std::string m_pending;
    std::string m_decoded;
    std::string m_head;
};

} // namespace quenlark::moodle
