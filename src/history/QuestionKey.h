// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quenlark {

/// A question's identity, the same in every lesson file that holds it: the hex SHA-256 of its
/// text and its five answer lines in the order of the file (the right one keeps its mark), each
/// in UTF-8 with its outer white space dropped and each inner run of it made one space.
std::string QuestionKey(std::string_view question, const std::array<std::string_view, 5> &answers);

} // namespace quenlark
