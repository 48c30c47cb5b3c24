// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ErrorHandler.h"
#include "ui/TextCodec.h"

#include <QTest>

using namespace quenlark;

// Checks the text functions behind the windows without opening any: decoding of lesson and message
// bytes, the wording of error boxes and the application title. The data functions pair an input
// with the text expected from it, and the matching test runs once for each pair.
class TestUiText final : public QObject
{
    Q_OBJECT

private slots:
    void decodesWindows1251();
    void decodesMessages_data();
    void decodesMessages();
    void errorBoxText_data();
    void errorBoxText();
    void applicationTitle();
};

void TestUiText::decodesWindows1251()
{
    // Every byte value once, in order, so position equals byte value in the checks below. The
    // length is passed along, so the zero byte at the start does not end the text.
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all += char(byte);
    const QString decoded = DecodeLessonText({all.constData(), std::size_t(all.size())}, TextEncoding::Windows1251);
    // One character for each byte; otherwise the positions below would shift.
    QCOMPARE(decoded.size(), 256);
    QCOMPARE(decoded.mid(0xC0, 32), QString::fromUtf8("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"));
    QCOMPARE(decoded.mid(0xE0, 32), QString::fromUtf8("абвгдежзийклмнопрстуфхцчшщъыьэюя"));
    QCOMPARE(decoded.at(0xA8), QChar(0x0401)); // Ё
    QCOMPARE(decoded.at(0xB8), QChar(0x0451)); // ё
    QCOMPARE(decoded.at(0xB9), QChar(0x2116)); // №
    QCOMPARE(decoded.at(0x93), QChar(0x201C)); // “
    QCOMPARE(decoded.at(0x88), QChar(0x20AC)); // €
    QCOMPARE(decoded.at('&'), QLatin1Char('&'));
}

void TestUiText::decodesMessages_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("ASCII") << QByteArray("File not found") << QString("File not found");
    QTest::newRow("UTF-8") << QString::fromUtf8("Урок прерван!").toUtf8() << QString::fromUtf8("Урок прерван!");
    // The first byte, E4, would open a three-byte UTF-8 sequence, but E2 cannot continue one. The
    // message is therefore no UTF-8 and is read as Windows-1251.
    QTest::newRow("Windows-1251") << QByteArray("'\xe4\xe2\xe0' is not a valid integer value")
                                  << QString::fromUtf8("'два' is not a valid integer value");
}

void TestUiText::decodesMessages()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // No encoding is passed: the function has to tell it from the bytes.
    QCOMPARE(DecodeMessage({bytes.constData(), std::size_t(bytes.size())}), text);
}

void TestUiText::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    // A full stop follows a final letter or digit; text ending in punctuation stays as it is.
    QTest::newRow("letter") << "File not found"
                            << "File not found.";
    QTest::newRow("conversion") << "'abc' is not a valid integer value"
                                << "'abc' is not a valid integer value.";
    QTest::newRow("digit") << "I/O error 27"
                           << "I/O error 27.";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("exclamation mark") << "Stop!"
                                      << "Stop!";
    QTest::newRow("apostrophe") << "'x'"
                                << "'x'";
    QTest::newRow("Cyrillic") << QString::fromUtf8("Ошибка") << QString::fromUtf8("Ошибка.");
    // Has no last character to look at and must stay empty.
    QTest::newRow("empty") << ""
                           << "";
}

void TestUiText::errorBoxText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ErrorBoxText(message), shown);
}

void TestUiText::applicationTitle()
{
    // This test's own file name: tst_uitext.
    QCOMPARE(ApplicationTitle(), QString("tst_uitext"));
}

// No widgets are used, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestUiText)
#include "tst_uitext.moc"
