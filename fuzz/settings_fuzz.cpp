// SPDX-License-Identifier: GPL-3.0-or-later
// The settings reader on arbitrary file bytes: ReadFromFile on the settings file, and the
// number conversion on its own, both compared with reference code that follows the rules
// of the settings file's second line.

#include "FuzzSupport.h"
#include "ReferenceText.h"

#include "content/LessonState.h"
#include "runtime/Convert.h"
#include "runtime/Errors.h"
#include "settings/Settings.h"
#include "settings/SettingsScan.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

using namespace quenlark;
namespace ref = quenlark::fuzz::reference;

namespace {

bool AllOf(std::string_view text, bool (*accepted)(char))
{
    for (const char c : text) {
        if (!accepted(c))
            return false;
    }
    return true;
}

bool IsDecimal(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexadecimal(char c)
{
    return IsDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::string_view WithoutLeadingZeros(std::string_view digits)
{
    while (digits.size() > 1 && digits.front() == '0')
        digits.remove_prefix(1);
    return digits;
}

/// The number that a text stands for, by the rules of the settings file's second line,
/// or nothing when the text is refused. Values are judged by their digits, not by arithmetic
/// that could overflow.
std::optional<std::int32_t> Convert(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;

    if (text.front() == '$') {
        const std::string_view digits = WithoutLeadingZeros(text.substr(1));
        if (digits.empty() || !AllOf(digits, IsHexadecimal) || digits.size() > 8)
            return std::nullopt;
        std::uint32_t bits = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), bits, 16);
        std::int32_t value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    const bool negative = text.front() == '-';
    if (text.front() == '+' || text.front() == '-')
        text.remove_prefix(1);
    const std::string_view digits = WithoutLeadingZeros(text);
    if (digits.empty() || !AllOf(digits, IsDecimal))
        return std::nullopt;
    // Up to 2147483647 either way: -2147483648 is refused.
    if (digits.size() > 10 || (digits.size() == 10 && digits > "2147483647"))
        return std::nullopt;
    std::int64_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::string Refusal(std::string_view text)
{
    return "'" + std::string(text) + "' is not a valid integer value";
}

void CheckConversion(std::string_view text)
{
    const std::optional<std::int32_t> expected = Convert(text);
    try {
        const std::int32_t value = StrToInt(text);
        FUZZ_CHECK(expected.has_value());
        FUZZ_CHECK(value == *expected);
    } catch (const ConvertError &error) {
        FUZZ_CHECK(!expected.has_value());
        FUZZ_CHECK(error.message() == Refusal(text));
    }
}

const std::string &SettingsFile()
{
    static const std::string path = [] {
        const std::string &config = fuzz::ScratchFolder();
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        std::filesystem::create_directories(config + "/quenlark");
        const std::string file = SettingsPath();
        FUZZ_CHECK(file == config + "/quenlark/qk.ini");
        return file;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    CheckConversion(bytes);

    fuzz::WriteWholeFile(SettingsFile(), bytes);
    const std::vector<std::string_view> lines = ref::Lines(ref::BeforeEndMark(bytes));
    const std::string_view line1 = ref::LineAt(lines, 0);
    const std::string_view line2 = ref::LineAt(lines, 1);
    const std::optional<std::int32_t> count = Convert(line2);

    TLessonState state;
    state.RandomFlag = "earlier flag";
    state.OrderMode = TOrderMode::NotSet;
    state.RemainingCount = 77;
    try {
        ReadFromFile(state);
        FUZZ_CHECK(count.has_value());
    } catch (const ConvertError &error) {
        FUZZ_CHECK(!count.has_value());
        // A long line is quoted as its first bytes and "...".
        const bool cut = line2.size() > TSettingsScan::kQuotedBytes;
        FUZZ_CHECK(error.message()
                   == Refusal(std::string(line2.substr(0, TSettingsScan::kQuotedBytes)) + (cut ? "..." : "")));
    }

    // The first line is taken before the number is converted; the order mode only after it.
    FUZZ_CHECK(state.RandomFlag == line1.substr(0, TSettingsScan::kFlagBytesKept));
    FUZZ_CHECK(state.RemainingCount == count.value_or(77));
    TOrderMode mode = TOrderMode::NotSet;
    if (count.has_value() && line1 == "true")
        mode = TOrderMode::Random;
    if (count.has_value() && line1 == "false")
        mode = TOrderMode::File;
    FUZZ_CHECK(state.OrderMode == mode);
    return 0;
}
