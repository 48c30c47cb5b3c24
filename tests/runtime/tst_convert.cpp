// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/Convert.h"
#include "runtime/Errors.h"
#include "runtime/Random.h"
#include "support/TestText.h"

#include <QTest>

#include <limits>

using namespace quenlark;
using quenlark::test::Std;

// Checks the conversions between text and int, and the range of the random source. The table built
// by convertsText_data drives convertsText, which sends each row through both TIntReader and
// StrToInt, so the two must accept the same texts and give the same numbers. The other two tests
// use fixed calls and share nothing with the table.
class TestConvert final : public QObject
{
    Q_OBJECT

private slots:
    void convertsText_data();
    void convertsText();
    void writesPlainDecimal();
    void randomBelowStaysInRange();
};

void TestConvert::convertsText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");

    QTest::newRow("200") << QByteArray("200") << true << 200;
    QTest::newRow("leading spaces and zeros") << QByteArray("  007") << true << 7;
    QTest::newRow("plus") << QByteArray("+15") << true << 15;
    QTest::newRow("minus") << QByteArray("-5") << true << -5;
    QTest::newRow("zero") << QByteArray("0") << true << 0;
    QTest::newRow("hex") << QByteArray("$C8") << true << 200;
    QTest::newRow("hex lower case") << QByteArray("$c8") << true << 200;
    // Hex digits are taken as the 32 bits of the int, so eight F digits set every bit and give -1
    // instead of overflowing.
    QTest::newRow("hex bit pattern") << QByteArray("$FFFFFFFF") << true << -1;
    QTest::newRow("hex lowest") << QByteArray("$80000000") << true << std::numeric_limits<int>::min();
    QTest::newRow("hex leading zeros") << QByteArray("$0000000000C8") << true << 200;
    QTest::newRow("highest") << QByteArray("2147483647") << true << 2147483647;
    // Decimal text has a symmetric range: -2147483647 is taken, while -2147483648 is refused
    // further down although an int can hold it. The hex form $80000000 does reach that value.
    QTest::newRow("lowest accepted") << QByteArray("-2147483647") << true << -2147483647;
    QTest::newRow("long run of zeros") << QByteArray(500, '0') + "1" << true << 1;

    QTest::newRow("empty") << QByteArray() << false << 0;
    QTest::newRow("spaces only") << QByteArray("  ") << false << 0;
    QTest::newRow("trailing space") << QByteArray("200 ") << false << 0;
    QTest::newRow("exponent") << QByteArray("2e2") << false << 0;
    QTest::newRow("letters") << QByteArray("abc") << false << 0;
    QTest::newRow("sign alone") << QByteArray("+") << false << 0;
    QTest::newRow("minus alone") << QByteArray("-") << false << 0;
    QTest::newRow("dollar alone") << QByteArray("$") << false << 0;
    QTest::newRow("two signs") << QByteArray("+-1") << false << 0;
    QTest::newRow("space after sign") << QByteArray("- 1") << false << 0;
    QTest::newRow("signed hex") << QByteArray("-$10") << false << 0;
    QTest::newRow("hex too wide") << QByteArray("$100000000") << false << 0;
    QTest::newRow("just too high") << QByteArray("2147483648") << false << 0;
    QTest::newRow("lowest 32-bit value") << QByteArray("-2147483648") << false << 0;
    QTest::newRow("far too high") << QByteArray("99999999999999999999999") << false << 0;
    QTest::newRow("tab before") << QByteArray("\t1") << false << 0;
    // The explicit length 2 keeps the NUL in the array. Without it the text would stop at the NUL
    // and become a plain, valid "1".
    QTest::newRow("NUL after") << QByteArray("1\0", 2) << false << 0;
    QTest::newRow("decimal point") << QByteArray("1.0") << false << 0;
}

void TestConvert::convertsText()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QFETCH(int, value);

    // Fed a byte at a time, the streaming reader comes to the same.
    TIntReader reader;
    // For the empty row this loop does not run, so a reader that was fed nothing must have no
    // value.
    for (const char c : text)
        reader.Feed(std::string_view(&c, 1));
    QCOMPARE(reader.Value().has_value(), valid);
    // A mismatch in the comparison above leaves the function, so the optional holds a value when
    // it is read here.
    if (valid)
        QCOMPARE(*reader.Value(), value);

    if (valid) {
        QCOMPARE(StrToInt(Std(text)), value);
        return;
    }
    try {
        StrToInt(Std(text));
        QFAIL("the text was accepted");
    } catch (const ConvertError &error) {
        // The message quotes the whole text unchanged, with its spaces, tab or NUL byte.
        QCOMPARE(quenlark::test::Bytes(error.message()), "'" + text + "' is not a valid integer value");
    }
}

void TestConvert::writesPlainDecimal()
{
    QCOMPARE(QByteArray(IntToStr(0).c_str()), QByteArray("0"));
    QCOMPARE(QByteArray(IntToStr(20000).c_str()), QByteArray("20000"));
    QCOMPARE(QByteArray(IntToStr(-6).c_str()), QByteArray("-6"));
    // The lowest int has no positive counterpart, so negating it before writing the digits would
    // overflow.
    QCOMPARE(QByteArray(IntToStr(std::numeric_limits<int>::min()).c_str()), QByteArray("-2147483648"));
}

void TestConvert::randomBelowStaysInRange()
{
    StdRandomSource random(7);
    QCOMPARE(random.RandomBelow(0), 0);
    QCOMPARE(random.RandomBelow(1), 0);
    QList<int> seen(6, 0);
    for (int i = 0; i < 6000; ++i) {
        const int value = random.RandomBelow(6);
        // The range is checked before the value is used as an index into the six counters.
        QVERIFY(value >= 0 && value < 6);
        ++seen[value];
    }
    // 6000 draws over six values give 1000 each on average. The limits are exclusive, so counts
    // from 801 to 1199 pass.
    for (const int count : seen)
        QVERIFY2(count > 800 && count < 1200, "RandomBelow(6) is far from uniform");
}

QTEST_APPLESS_MAIN(TestConvert)
#include "tst_convert.moc"
