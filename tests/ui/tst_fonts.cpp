// SPDX-License-Identifier: GPL-3.0-or-later
// The windows' faces are laid out with the line metrics Windows gives them: a line's pitch and
// the baseline's place at each size the windows use.

#include "content/QuestionTable.h"
#include "support/SettableClock.h"
#include "support/TestText.h"
#include "ui/AnswerFit.h"
#include "ui/AnswerPanel.h"
#include "ui/Fonts.h"
#include "ui/Unit1.h"
#include "ui/Unit4.h"
#include "ui/Unit5.h"
#include "ui/Unit6.h"

#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <memory>
#include <tuple>

using namespace quenlark;

namespace {

/// A question record for the previous-answer window.
const TQuestionTable &Lesson()
{
    // Filled on the first call and kept until the program ends, so the record handed to a window
    // outlives that window.
    static TQuestionTable table;
    if (table.LoadedCount() == 0)
        table.Read("Question\r\none\r\n@two\r\nthree\r\nfour\r\nfive\r\n");
    return table;
}

// A name other than the first three gives TForm6. The windows get no parent, so the returned
// pointer is their only owner.
std::unique_ptr<QWidget> MakeWindow(const QString &name, const TClock &clock)
{
    if (name == QLatin1String("Form1"))
        return std::make_unique<TForm1>(clock);
    if (name == QLatin1String("Form4"))
        return std::make_unique<TForm4>(nullptr, Lesson()[0], Lesson().Encoding());
    if (name == QLatin1String("Form5"))
        return std::make_unique<TForm5>(nullptr);
    return std::make_unique<TForm6>(nullptr);
}

/// face with four bytes of a table's directory record replaced: 8 is its offset, 12 its length.
QByteArray WithRecord(QByteArray face, const char *tag, int field, const char *bytes)
{
    // The table count is big-endian: bytes 0x00 0x0C give 12. The casts keep a byte above 0x7F
    // from turning negative.
    const int count = (uchar(face.at(4)) << 8) | uchar(face.at(5));
    // Records of 16 bytes follow the 12-byte header, so with 12 tables the last one ends at byte
    // 204.
    for (int record = 12; record < 12 + count * 16; record += 16) {
        // Past the end of the data mid() returns fewer bytes, which match no tag. The replacement
        // changes this function's own copy, and its explicit length of 4 keeps zero bytes in the
        // new value.
        if (face.mid(record, 4) == QByteArray(tag, 4))
            return face.replace(record + field, 4, QByteArray(bytes, 4));
    }
    // Empty means that the face has no such table; the caller must check for it.
    return {};
}

} // namespace

// Checks the program's fonts from four sides: the metrics that the windows' widgets end up with,
// the ink that the faces leave on an image, the refusal of damaged font data, and the width test
// for answers. The metric rows build real windows and look widgets up by object name. The damaged
// rows are made from an installed Tahoma file, either cut short or with one directory field
// overwritten. The width test compares the answer fitter with a full text measurement while an
// answer grows byte by byte.
class TestFonts final : public QObject
{
    Q_OBJECT

    /// The windows' clock: no test reads the real date or time zone.
    quenlark::test::SettableClock m_clock;

private slots:
    /// The main window reads and writes the settings: in a folder of the test's own, never the
    /// home of whoever runs the test.
    void initTestCase() { test::UseConfigFolder(m_config); }
    void linePitchInTheWindows_data();
    void linePitchInTheWindows();
    void facesDrawText_data();
    void facesDrawText();
    void damagedFaceIsRefused_data();
    void damagedFaceIsRefused();
    void answerFitsAsItsWholeText_data();
    void answerFitsAsItsWholeText();

private:
    // Shared by all the tests here; it exists before initTestCase() runs and is removed with the
    // test object.
    QTemporaryDir m_config;
};

void TestFonts::linePitchInTheWindows_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("widget"); // empty: the window's own font
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("lineSpacing");
    QTest::addColumn<int>("ascent");

    QTest::newRow("question area") << "Form1"
                                   << "KLabel21"
                                   << "Tahoma" << 15 << 18 << 15;
    QTest::newRow("answer label") << "Form1"
                                  << "Label11"
                                  << "Tahoma" << 11 << 13 << 11;
    QTest::newRow("score caption") << "Form1"
                                   << "Label2"
                                   << "Tahoma" << 11 << 13 << 11;
    QTest::newRow("previous question") << "Form4"
                                       << "KLabel21"
                                       << "Tahoma" << 13 << 16 << 13;
    QTest::newRow("previous answer") << "Form4"
                                     << "Label1"
                                     << "Tahoma" << 11 << 13 << 11;
    QTest::newRow("help text") << "Form5"
                               << "Memo1"
                               << "Tahoma" << 11 << 13 << 11;
    QTest::newRow("help window") << "Form5"
                                 << ""
                                 << "MS Sans Serif" << 11 << 13 << 11;
    QTest::newRow("about note") << "Form6"
                                << "RichEdit1"
                                << "MS Sans Serif" << 11 << 13 << 11;
}

void TestFonts::linePitchInTheWindows()
{
    QFETCH(QString, window);
    QFETCH(QString, widget);
    QFETCH(QString, family);
    QFETCH(int, pixelSize);
    QFETCH(int, lineSpacing);
    QFETCH(int, ascent);

    const std::unique_ptr<QWidget> shown = MakeWindow(window, m_clock);
    // An unknown widget name gives null, which the next line reports before the font is touched.
    const QWidget *target = widget.isEmpty() ? shown.get() : shown->findChild<QWidget *>(widget);
    QVERIFY(target);
    const QFont font = target->font();
    // QFontInfo names the face really in use, so a silent substitute for a missing font fails
    // here, where the requested name would still match.
    QCOMPARE(QFontInfo(font).family(), family);
    QCOMPARE(font.pixelSize(), pixelSize);
    const QFontMetrics metrics(font);
    QCOMPARE(metrics.lineSpacing(), lineSpacing);
    QCOMPARE(metrics.ascent(), ascent);
    // Leaves no room for extra leading: 15 above the baseline and 3 below make the question area's
    // 18.
    QCOMPARE(metrics.ascent() + metrics.descent(), lineSpacing);
}

void TestFonts::facesDrawText_data()
{
    QTest::addColumn<QFont>("font");
    QTest::newRow("Tahoma 11") << Tahoma(11);
    QTest::newRow("Tahoma 11 bold") << Tahoma(11, true);
    QTest::newRow("Tahoma 13 bold") << Tahoma(13, true);
    QTest::newRow("Tahoma 15 bold") << Tahoma(15, true);
    QTest::newRow("MS Sans Serif 11") << MsSansSerif(11);
}

void TestFonts::facesDrawText()
{
    // A face whose glyphs are lost draws nothing, with line metrics as good as any.
    QFETCH(QFont, font);
    QImage image(120, 24, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, which could be counted as ink.
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        painter.setPen(Qt::black);
        painter.setFont(font);
        // Cyrillic and Latin letters together, so the drawing needs glyphs of both scripts.
        painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignTop, QString::fromUtf8("Ёжик Ok"));
    }
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            inked += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    }
    // Only pixels darker than mid-grey were counted, so pale smoothed edges do not help a face
    // over the limit. The count is printed on failure.
    QVERIFY2(inked > 40, qPrintable(QString::number(inked)));
}

void TestFonts::damagedFaceIsRefused_data()
{
    QFile tahoma(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
    QVERIFY(tahoma.open(QIODevice::ReadOnly));
    const QByteArray face = tahoma.readAll();

    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("header only") << face.left(12);
    // 40 bytes hold the header, one full record (12 to 27) and 12 bytes of the second.
    QTest::newRow("directory cut short") << face.left(40);
    // The hhea table (at 388) runs past the end of the file.
    QTest::newRow("tables cut off") << face.left(400);
    QByteArray tooMany = face.left(12);
    // 0xFFFF tables would need a directory of 65,535 × 16 = 1,048,560 bytes, but only the header
    // is there.
    tooMany[4] = char(0xFF);
    tooMany[5] = char(0xFF);
    QTest::newRow("table count beyond the file") << tooMany;
    // Each entry overwrites one big-endian field. An offset of 0xFFFFFFF0 wraps in 32-bit sums:
    // adding 0x60 gives 0x50, which looks like a place inside the file. A length of 0x30 ends OS/2
    // at 48 bytes, ahead of its Windows ascent and descent at 74 and 76.
    const std::array<std::tuple<const char *, const char *, int, const char *>, 3> records = {{
        {"OS/2 past the end", "OS/2", 8, "\xFF\xFF\xFF\xF0"},
        {"hhea past the end", "hhea", 8, "\x7F\xFF\xFF\xFF"},
        {"OS/2 too short", "OS/2", 12, "\x00\x00\x00\x30"},
    }};
    for (const auto &[row, tag, field, bytes] : records) {
        const QByteArray damaged = WithRecord(face, tag, field, bytes);
        // A tag that was not found would give empty data, and the row would then only repeat the
        // "empty" one.
        QVERIFY2(!damaged.isEmpty(), tag);
        QTest::newRow(row) << damaged;
    }
}

void TestFonts::damagedFaceIsRefused()
{
    QFETCH(QByteArray, data);
    QCOMPARE(WithWindowsLineMetrics(data), QByteArray());
}

void TestFonts::answerFitsAsItsWholeText_data()
{
    // Bytes rather than QString, because the test cuts the text at byte positions, even inside a
    // character.
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("English") << QByteArray("the teacher explained the rule, ");
    QTest::newRow("Russian") << QByteArray("Учительница объяснила правило. ");
    QTest::newRow("kerned pairs") << QByteArray("AVATAR Toyota WAVY Yo-yo LT ");
    QTest::newRow("wide and narrow") << QByteArray("WMWMW iiilll ... ");
    QTest::newRow("punctuation") << QByteArray("«ёлка» — 1,5; №2 … ");
    QTest::newRow("combining marks") << QByteArray("e\xCC\x81te\xCC\x81 ");
    QTest::newRow("Chinese") << QByteArray("\xE6\xB1\x89\xE5\xAD\x97 ");
    QTest::newRow("Arabic") << QByteArray("\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 ");
    QTest::newRow("emoji") << QByteArray("ok \xF0\x9F\x98\x80 ");
    // 0xD0 opens a two-byte character that the space does not complete, and 0xFF occurs nowhere in
    // UTF-8.
    QTest::newRow("a broken sequence") << QByteArray("ab\xD0 c\xFF ");
}

// Whether an answer fits the trainer's row is what laying out its whole text says, at every
// length from one character to past the row's edge, whatever its characters.
void TestFonts::answerFitsAsItsWholeText()
{
    QFETCH(QByteArray, text);
    const QFont font = Tahoma(11, true);
    const QFontMetrics metrics(font);
    // One fitter serves all the lengths, so a result that depended on earlier calls would show up
    // as a mismatch.
    const TAnswerFit fits(font, TAnswerPanel::kAnswerRowWidth);
    QByteArray answer;
    bool wasFitting = true;
    // Goes on after the edge until the text has been repeated four times, 28 bytes for the 7-byte
    // Chinese row, and stops at 400 bytes in any case.
    for (int length = 0; length < 400 && (wasFitting || length < 4 * text.size()); ++length) {
        answer += text.at(length % text.size());
        // Measures the whole answer afresh each time; a width equal to the row's still fits.
        const bool exact = metrics.horizontalAdvance(QString::fromUtf8(answer)) <= TAnswerPanel::kAnswerRowWidth;
        QVERIFY2(fits(std::string_view(answer.constData(), static_cast<std::size_t>(answer.size()))) == exact,
                 answer.constData());
        // Stays false once an answer was too wide, even if a later one fits again, as can happen
        // when a cut character is completed by its next byte.
        wasFitting = wasFitting && exact;
    }
    // The texts grew past the edge.
    QVERIFY(!wasFitting);
}

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
