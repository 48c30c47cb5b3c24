// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/Encoding.h"
#include "content/Utf8Validator.h"
#include "support/TestText.h"

#include <QTest>

#include <algorithm>

#include <string>

using namespace quenlark;
using quenlark::test::Bytes;
using quenlark::test::Std;

// Checks a UTF-8 encoder, a whole-text validity check, an incremental validator and a lead-byte
// length function against fixed byte sequences and against one another. Tables of rows give each
// code point its expected bytes, and each text its verdict and fault offset. The encoder's output
// is passed through the validity check, and the sequence lengths are derived by trying candidate
// characters on that same check, so a mistake in it can show up in more than one test.
class TestEncoding final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the slot with the _data suffix first, then runs its namesake once for each row
    // that it added.
    void appendsEveryCodePoint_data();
    void appendsEveryCodePoint();
    void validatesWholeAndInPieces_data();
    void validatesWholeAndInPieces();
    void sequenceLengthOfEveryLeadByte();
};

void TestEncoding::appendsEveryCodePoint_data()
{
    QTest::addColumn<uint>("codePoint");
    QTest::addColumn<QByteArray>("expected");

    // The length is given explicitly because a QByteArray built from a C string stops at the first
    // NUL and would be empty.
    QTest::newRow("NUL") << 0x0u << QByteArray(1, '\0');
    QTest::newRow("last of one byte") << 0x7Fu << QByteArray("\x7F");
    QTest::newRow("first of two bytes") << 0x80u << QByteArray("\xC2\x80");
    QTest::newRow("Cyrillic") << 0x0416u << QByteArray("\xD0\x96");
    QTest::newRow("last of two bytes") << 0x7FFu << QByteArray("\xDF\xBF");
    QTest::newRow("first of three bytes") << 0x800u << QByteArray("\xE0\xA0\x80");
    QTest::newRow("euro sign") << 0x20ACu << QByteArray("\xE2\x82\xAC");
    QTest::newRow("last of three bytes") << 0xFFFFu << QByteArray("\xEF\xBF\xBF");
    QTest::newRow("first astral") << 0x10000u << QByteArray("\xF0\x90\x80\x80");
    QTest::newRow("emoji") << 0x1F600u << QByteArray("\xF0\x9F\x98\x80");
    QTest::newRow("last code point") << 0x10FFFFu << QByteArray("\xF4\x8F\xBF\xBF");
    // Surrogates and values above 0x10FFFF have no UTF-8 form; the expected bytes are those of
    // U+FFFD, the replacement character.
    QTest::newRow("high surrogate") << 0xD800u << QByteArray("\xEF\xBF\xBD");
    QTest::newRow("low surrogate") << 0xDFFFu << QByteArray("\xEF\xBF\xBD");
    QTest::newRow("past U+10FFFF") << 0x110000u << QByteArray("\xEF\xBF\xBD");
}

// Appends after text already there, and what it appends is valid UTF-8.
void TestEncoding::appendsEveryCodePoint()
{
    // QFETCH finds a column by the variable's name, so name and type must match those given to
    // addColumn.
    QFETCH(uint, codePoint);
    QFETCH(QByteArray, expected);

    std::string text = "x";
    AppendUtf8(text, static_cast<char32_t>(codePoint));
    QCOMPARE(Bytes(text), "x" + expected);
    QVERIFY(IsValidUtf8(text));
}

void TestEncoding::validatesWholeAndInPieces_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("fault");

    // fault: the offset of the first byte that breaks the rules, or the length of a text that
    // ends inside a character.
    QTest::newRow("empty") << QByteArray() << true << 0;
    QTest::newRow("ASCII") << QByteArray("plain text, longer than eight bytes") << true << 0;
    QTest::newRow("every length") << QByteArray("a\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF") << true << 0;
    // The lead byte sits at offset 7 and its continuations at 8 and 9, so a step of eight bytes
    // ends inside the character.
    QTest::newRow("character across eight bytes") << QByteArray("1234567\xE2\x82\xAC") << true << 0;
    QTest::newRow("overlong two bytes") << QByteArray("ab\xC0\x80") << false << 2;
    // E0 is a legal lead, but its second byte must be at least A0, so the fault is at offset 1 and
    // not at the lead. The F0, ED and F4 rows below likewise break a limit on the second byte.
    QTest::newRow("overlong three bytes") << QByteArray("\xE0\x9F\xBF") << false << 1;
    QTest::newRow("overlong four bytes") << QByteArray("\xF0\x8F\xBF\xBF") << false << 1;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false << 1;
    QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false << 1;
    QTest::newRow("lead F5") << QByteArray("\xF5\x80\x80\x80") << false << 0;
    QTest::newRow("stray continuation") << QByteArray("abc\x80") << false << 3;
    QTest::newRow("continuation missing") << QByteArray("\xD0x") << false << 1;
    QTest::newRow("third byte missing") << QByteArray("\xE2\x82x") << false << 2;
    QTest::newRow("fault after eight ASCII bytes") << QByteArray("12345678\xFF") << false << 8;
    QTest::newRow("ends inside a character") << QByteArray("ab\xF0\x9F\x98") << false << 5;
    QTest::newRow("Windows-1251") << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2") << false << 1;

    // Russian text goes 64 bytes at a time while it holds only ASCII and two-byte characters;
    // the rows below put characters and faults on and across those blocks' edges.
    const QByteArray word("\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 "); // "привет "
    // Each word is 13 bytes. Counted from the start of the text, the edges at 128 and 256 split a
    // character; one byte put in front moves the splits to 64 and 192.
    const QByteArray russian = word.repeated(20);                               // 260 bytes
    QTest::newRow("Russian, long") << russian << true << 0;
    QTest::newRow("Russian, a character across a block edge") << QByteArray("x") + russian << true << 0;
    QTest::newRow("Russian with three- and four-byte characters")
        << russian + QByteArray("\xE2\x80\x94\xF0\x9F\x98\x80") + russian << true << 0;
    // The lead is at offset 63 and the faulty "b" at 64. The literals are separate because b is a
    // hex digit and would be read as part of the \xD0 escape.
    QTest::newRow("Russian, a lead ends a block, then ASCII")
        << QByteArray(63, 'a') + QByteArray("\xD0") + QByteArray("b") + russian << false << 64;
    QTest::newRow("Russian, a lead ends a block, then a lead")
        << QByteArray(63, 'a') + QByteArray("\xD0\xD0\xBF") + russian << false << 64;
    QTest::newRow("Russian, a continuation starts a block")
        << QByteArray(64, 'a') + QByteArray("\xBF") + russian << false << 64;
    QTest::newRow("Russian, overlong lead inside a block")
        << russian + QByteArray("\xC1\xBF") + russian << false << 260;
    // 91 bytes are exactly seven words, so the extra continuation follows a space.
    QTest::newRow("Russian, a continuation too many inside a block")
        << russian.left(91) + QByteArray("\xBF") + russian << false << 91;
    QTest::newRow("Russian, Windows-1251 after it") << russian + QByteArray("\xCF\xF0\xE8") + russian << false << 261;
    QTest::newRow("Russian, ends inside a character") << russian + QByteArray("\xD1") << false << 261;
}

// The whole-text check and the validator fed the text in two pieces, cut at every place, agree.
void TestEncoding::validatesWholeAndInPieces()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QFETCH(int, fault);

    const std::string whole = Std(text);
    QCOMPARE(IsValidUtf8(whole), valid);
    // Cuts at 0 and at the full size make one piece empty; the empty text still gets one round.
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
        // A validator carries its state from one Feed to the next, so each cut starts with a new
        // one.
        TUtf8Validator validator;
        validator.Feed(std::string_view(whole).substr(0, cut));
        validator.Feed(std::string_view(whole).substr(cut));
        QCOMPARE(validator.Finish(), valid);
        if (valid)
            QCOMPARE(validator.HighByte(), std::any_of(whole.begin(), whole.end(), [](char c) { return c < 0; }));
        // The offset counts from the start of the whole text, not of the piece, so the same value
        // is expected for every cut. Valid rows hold an unused 0.
        if (!valid)
            QCOMPARE(validator.FaultOffset(), static_cast<std::size_t>(fault));
    }
}

// Every byte's sequence length is the one length at which the validator takes some character
// that starts with it (the byte, then continuation bytes), and 0 when it takes none.
void TestEncoding::sequenceLengthOfEveryLeadByte()
{
    for (int lead = 0; lead < 256; ++lead) {
        std::size_t valid = 0;
        for (std::size_t length = 1; length <= 4; ++length) {
            // All continuation values are tried because some leads take only part of the range: E0
            // 80 80 is refused, E0 A0 80 accepted.
            for (int second = 0x80; second <= 0xBF; ++second) {
                std::string character(1, static_cast<char>(lead));
                if (length > 1)
                    character += static_cast<char>(second);
                // The guard keeps the unsigned subtraction from wrapping round when length is 1.
                character.append(length > 2 ? length - 2 : 0, '\x80');
                if (IsValidUtf8(character)) {
                    QVERIFY2(valid == 0 || valid == length, qPrintable(QString::number(lead, 16)));
                    valid = length;
                }
            }
        }
        // No candidate passes for 80 to C1 or F5 to FF, so valid stays 0 there.
        QVERIFY2(Utf8SequenceLength(static_cast<unsigned char>(lead)) == valid, qPrintable(QString::number(lead, 16)));
    }
}

// The tests need no application object, so this main creates none.
QTEST_APPLESS_MAIN(TestEncoding)
#include "tst_encoding.moc"
