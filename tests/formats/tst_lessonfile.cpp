// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/Encoding.h"
#include "content/QuestionTable.h"
#include "formats/LessonFile.h"

#include <QTest>

#include <string>
#include <vector>

using namespace quenlark;

class TestLessonFile final : public QObject
{
    Q_OBJECT

private slots:
    void windows1251RoundTrip();
    void encodesUtf8_data();
    void encodesUtf8();
    void newLessonFiles_data();
    void newLessonFiles();
    void writtenLessonReadsBack();
};

// Every Windows-1251 byte goes to UTF-8 and back to itself.
void TestLessonFile::windows1251RoundTrip()
{
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    const std::string utf8 = Windows1251ToUtf8(all);
    QVERIFY(IsValidUtf8(utf8));
    QCOMPARE(ToUtf8(all, TextEncoding::Windows1251), utf8);
    const std::optional<std::string> back = Utf8ToWindows1251(utf8);
    QVERIFY(back.has_value());
    QCOMPARE(*back, all);
}

void TestLessonFile::encodesUtf8_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<QByteArray>("windows1251");

    QTest::newRow("ascii") << QByteArray("I want to tell") << true << QByteArray("I want to tell");
    QTest::newRow("russian") << QByteArray("Ёлка №1 — «да»") << true
                             << QByteArray("\xA8\xEB\xEA\xE0 \xB9"
                                           "1 \x97 \xAB\xE4\xE0\xBB");
    QTest::newRow("euro") << QByteArray("€") << true << QByteArray("\x88");
    QTest::newRow("german umlaut") << QByteArray("Grüße") << false << QByteArray();
    QTest::newRow("emoji") << QByteArray("\xF0\x9F\x98\x80") << false << QByteArray();
    QTest::newRow("invalid utf-8") << QByteArray("\xC0\xAF") << false << QByteArray();
}

void TestLessonFile::encodesUtf8()
{
    QFETCH(QByteArray, utf8);
    QFETCH(bool, fits);
    QFETCH(QByteArray, windows1251);
    const std::optional<std::string> encoded = Utf8ToWindows1251(utf8.toStdString());
    QCOMPARE(encoded.has_value(), fits);
    if (fits)
        QCOMPARE(QByteArray::fromStdString(*encoded), windows1251);
}

void TestLessonFile::newLessonFiles_data()
{
    QTest::addColumn<QByteArray>("question");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("fits windows-1251") << QByteArray("Да?") << QByteArray("\xC4\xE0?\r\n@yes\r\nno\r\n#\r\n#\r\n#\r\n");
    QTest::newRow("needs utf-8") << QByteArray("Grüße?")
                                 << QByteArray("\xEF\xBB\xBFGrüße?\r\n@yes\r\nno\r\n#\r\n#\r\n#\r\n");
}

void TestLessonFile::newLessonFiles()
{
    QFETCH(QByteArray, question);
    QFETCH(QByteArray, expected);
    const std::vector<TLessonQuestion> questions {{question.toStdString(), {"@yes", "no", "#", "#", "#"}}};
    QCOMPARE(QByteArray::fromStdString(NewLessonFileBytes(questions)), expected);
}

// What is written reads back as the same questions, in each style a lesson file may have.
void TestLessonFile::writtenLessonReadsBack()
{
    const std::vector<TLessonQuestion> questions {
        {"Who? / second line", {"@me", "you", "#", "#", "#"}},
        {"Where?", {"here", "there", "@everywhere", "nowhere", "somewhere"}},
    };
    for (const TLessonFileStyle &style : {TLessonFileStyle {TextEncoding::Windows1251, false, "\r\n"},
                                          TLessonFileStyle {TextEncoding::Windows1251, false, "\r"},
                                          TLessonFileStyle {TextEncoding::Utf8, true, "\n"}}) {
        TQuestionTable table;
        QCOMPARE(table.Read(LessonFileBytes(questions, style)), 2);
        QCOMPARE(table.Encoding(), style.Encoding);
        for (std::int32_t i = 0; i < 2; ++i) {
            const TQuestionRecord record = table[i];
            QCOMPARE(record.QuestionText, std::string_view(questions[std::size_t(i)].Question));
            for (std::size_t k = 0; k < 5; ++k)
                QCOMPARE(record.Answers[k], std::string_view(questions[std::size_t(i)].Answers[k]));
        }
    }
}

QTEST_APPLESS_MAIN(TestLessonFile)
#include "tst_lessonfile.moc"
