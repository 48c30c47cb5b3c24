// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/TextFile.h"
#include "settings/SettingsScan.h"
#include "support/TestText.h"

#include <QTest>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

using namespace quenlark;
using quenlark::test::Bytes;

namespace {

/// The number of a text as the settings reader converted it when it held the whole file: the
/// oracle for the streaming conversion.
std::optional<std::int32_t> WholeTextNumber(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    const auto digits = [&](int base, std::uint64_t limit) -> std::optional<std::uint64_t> {
        if (pos == text.size())
            return std::nullopt;
        std::uint64_t value = 0;
        for (; pos < text.size(); ++pos) {
            const char c = text[pos];
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            if (digit < 0 || digit >= base)
                return std::nullopt;
            value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
            if (value > limit)
                return std::nullopt;
        }
        return value;
    };
    if (pos < text.size() && text[pos] == '$') {
        ++pos;
        const auto value = digits(16, 0xFFFFFFFFu);
        if (!value)
            return std::nullopt;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(*value));
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const auto value = digits(10, 2147483647u);
    if (!value)
        return std::nullopt;
    return negative ? -static_cast<std::int32_t>(*value) : static_cast<std::int32_t>(*value);
}

/// A settings file built of pieces that make line ends, end marks, numbers and words likely.
std::string RandomFile(std::mt19937_64 &random)
{
    static constexpr std::string_view kPieces[] = {
        "true", "false", "\r", "\n",         "\r\n",       "\x1a",      std::string_view("\0", 1),
        " ",    "$",     "+",  "-",          "0",          "7",         "9",
        "F",    "a",     "x",  "2147483647", "2147483648", "$FFFFFFFF", "$100000000"};
    std::string bytes;
    const auto count = std::uniform_int_distribution<int>(0, 12)(random);
    for (int i = 0; i < count; ++i) {
        const auto pick = std::uniform_int_distribution<std::size_t>(0, std::size(kPieces) + 1)(random);
        if (pick < std::size(kPieces)) {
            bytes += kPieces[pick];
            continue;
        }
        // A run of one byte, now and then longer than any limit of the reader.
        const std::size_t longest = std::uniform_int_distribution<int>(0, 50)(random) == 0 ? 1200000 : 600;
        const auto length = std::uniform_int_distribution<std::size_t>(1, longest)(random);
        static constexpr std::string_view kRunBytes("0 x\0\r\n7", 7);
        bytes.append(length, kRunBytes[std::uniform_int_distribution<std::size_t>(0, kRunBytes.size() - 1)(random)]);
    }
    return bytes;
}

} // namespace

class TestSettingsScan final : public QObject
{
    Q_OBJECT

private slots:
    void readsAsTheWholeFileReader();
};

// Random files cut into random pieces: the streaming reader finds the lines and the number that
// the reader of the whole file in memory found (LineReader over all the bytes, then the number
// of line 2), line 1 and the quoted text cut to their limits. QUENLARK_SEED repeats a run.
void TestSettingsScan::readsAsTheWholeFileReader()
{
    const QByteArray given = qgetenv("QUENLARK_SEED");
    const std::uint64_t seed = given.isEmpty() ? std::random_device {}() : given.toULongLong();
    std::mt19937_64 random(seed);
    for (int round = 0; round < 3000; ++round) {
        const std::string bytes = RandomFile(random);
        const QByteArray where = "seed " + QByteArray::number(static_cast<qulonglong>(seed)) + ", round "
                                 + QByteArray::number(round) + ", file " + Bytes(bytes).left(60).toPercentEncoding();

        LineReader whole(bytes);
        const std::string_view line1 = whole.ReadLine();
        const std::string_view line2 = whole.ReadLine();
        const std::optional<std::int32_t> number = WholeTextNumber(line2);
        std::string quoted(line2.substr(0, TSettingsScan::kQuotedBytes));
        if (line2.size() > TSettingsScan::kQuotedBytes)
            quoted += "...";

        TSettingsScan scan;
        std::string_view rest = bytes;
        // Pieces of one byte, of a few, and of the size the file is read in.
        const std::size_t longest =
            std::uniform_int_distribution<int>(0, 2)(random) == 0 ? 1 : (std::size_t {1} << (round % 17));
        while (!rest.empty()) {
            const auto size = std::uniform_int_distribution<std::size_t>(1, longest)(random);
            scan.Feed(rest.substr(0, size));
            rest.remove_prefix(std::min(size, rest.size()));
        }
        const TSettingsLines lines = scan.Lines();
        QVERIFY2(lines.Flag == line1.substr(0, TSettingsScan::kFlagBytesKept), where.constData());
        QVERIFY2(lines.Count == number, where.constData());
        QVERIFY2(lines.Quoted == quoted, where.constData());
    }
}

QTEST_APPLESS_MAIN(TestSettingsScan)
#include "tst_settingsscan.moc"
