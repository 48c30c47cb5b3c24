// SPDX-License-Identifier: GPL-3.0-or-later
// The plain HTML read without a parser gives the text libxml2's HTML parser gives, byte for byte;
// what it does not read exactly so goes to the parser.

#include "formats/HtmlText.h"
#include "formats/SimpleHtml.h"

#include <QTest>

#include <array>
#include <string>
#include <string_view>

using namespace quenlark;

namespace {

// Holds the HTML reader that works without a parser to the result of the real parser. Each text
// goes to SimpleHtmlText, which gives no value for what it leaves alone, and to ParsedHtmlText,
// whose answer is the reference. One test takes a table of chosen texts and also checks HtmlText;
// the other builds all short sequences from a set of pieces. Std and Bytes carry the texts between
// Qt's byte arrays and standard strings.
std::string Std(const QByteArray &bytes)
{
    // The size is given so that a NUL inside the bytes does not end the string early.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Results are compared as QByteArray because QCOMPARE can print that type when two values differ.
QByteArray Bytes(const std::string &text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// No expected text is written down in the tests: it comes from the parser at run time, so a
// libxml2 that reads some HTML differently moves the reference with it.
class TestHtmlText final : public QObject
{
    Q_OBJECT

private slots:
    void simpleAgreesWithParser_data();
    void simpleAgreesWithParser();
    void everyShortSequence();
};

// The flag is checked in both directions. A row marked true fails if the fast path gives the text
// up, and a row marked false fails if the fast path starts to read it, even when the text would be
// right; widening the fast path means changing its row here.
void TestHtmlText::simpleAgreesWithParser_data()
{
    QTest::addColumn<QByteArray>("html");
    // Whether the text is read without the parser; either way HtmlText gives the parser's text.
    QTest::addColumn<bool>("simple");

    // What Moodle's editor writes.
    QTest::newRow("Moodle's question text")
        << QByteArray("<p dir=\"ltr\" style=\"text-align: left;\">Which word means <b>&laquo;ka&raquo;</b>?<br>"
                      "Choose one &amp; only one.</p><p>\xD0\x92\xD1\x8B&nbsp;<i>x</i> (&#8470; 7).</p>")
        << true;
    QTest::newRow("answer with a trailing br") << QByteArray("<p dir=\"ltr\">ka<br></p>") << true;
    QTest::newRow("paragraphs and Moodle's line ends")
        << QByteArray("<p>One</p>\n<p>Two</p>\r\n\n<p>Three</p>\n") << true;
    QTest::newRow("text before and after paragraphs") << QByteArray("a<p>b</p>c") << true;
    // No <p> is written before this </p>, yet the fast path reads it, since text at the start
    // opens a paragraph by itself. In "end of a paragraph not open" below, the paragraph is
    // already closed and the text goes to the parser.
    QTest::newRow("end of the paragraph text at the start opens") << QByteArray("a<b>x</b></p>d") << true;
    QTest::newRow("uppercase tags and attributes") << QByteArray("<P ALIGN='x'>A<B>b</b><BR/>c</P>") << true;
    QTest::newRow("br forms") << QByteArray("<br>a<br/>b<br />c <br> d<br\n>") << true;
    QTest::newRow("white space around br") << QByteArray("a <br> <br> b") << true;
    QTest::newRow("white space between inline elements")
        << QByteArray("<b>a</b> <i>b</i>\t<span>c</span>\n<sub>d</sub> <sup>e</sup>") << true;
    QTest::newRow("boolean attribute, spaces around =") << QByteArray("<span hidden lang = \"ru\">x</span>") << true;
    QTest::newRow("nested inline elements") << QByteArray("<p><b><i><u>x</u> y</i></b>z</p>") << true;
    QTest::newRow("inline outside paragraphs") << QByteArray("<b>a</b><p>b</p><strong>c</strong>") << true;
    // References.
    QTest::newRow("named references") << QByteArray("&eacute;&hearts;&Omega;&amp;&lt;&gt;&quot;&nbsp;&frac12;") << true;
    // Decimal and hexadecimal, x in either case, leading zeros (&#0065; is "A") and the highest
    // code point, U+10FFFF, are all read without the parser.
    QTest::newRow("numeric references") << QByteArray("&#233;&#x2665;&#X41;&#0065;&#x10FFFF;&#9;&#10;&#32;x") << true;
    QTest::newRow("reference of a space at the start") << QByteArray("&#32;a") << true;
    // A bare ampersand is read only with white space after it. At the end of the text or before
    // another character, as in the rows below, it is left to the parser.
    QTest::newRow("ampersand before a space") << QByteArray("AT & T &\tx") << true;
    QTest::newRow("reference without its semicolon") << QByteArray("&amp x &#65 y") << false;
    QTest::newRow("unknown name") << QByteArray("&foo; x") << false;
    // Zero, a surrogate and U+FFFE: the numbers are well written, but none of them is a character
    // XML allows.
    QTest::newRow("reference to no character") << QByteArray("a&#0;b&#xD800;c&#xFFFE;") << false;
    QTest::newRow("reference past U+10FFFF") << QByteArray("a&#x110000;b") << false;
    QTest::newRow("ampersand at the end") << QByteArray("a &") << false;
    QTest::newRow("ampersand before a name character") << QByteArray("a &-b") << false;
    // What goes to the parser.
    QTest::newRow("comment") << QByteArray("a <!-- b > c --> d") << false;
    QTest::newRow("CDATA in HTML") << QByteArray("a<![CDATA[<b>x</b>]]>b") << false;
    QTest::newRow("script") << QByteArray("a<script>if (1 < 2) x();</script>b") << false;
    QTest::newRow("style") << QByteArray("<style>p { color: red }</style><p>a</p>") << false;
    QTest::newRow("paragraph inside bold") << QByteArray("<b>a<p>b</p>c</b>d") << false;
    QTest::newRow("paragraph inside span") << QByteArray("<span><p>x</span>y") << false;
    QTest::newRow("paragraph inside paragraph") << QByteArray("<p>a<p>b</p></p>c") << false;
    QTest::newRow("end tags crossed") << QByteArray("<p><b>x</p>y</b>") << false;
    QTest::newRow("end tag of nothing open") << QByteArray("<p>a</p></b>c") << false;
    QTest::newRow("end of a paragraph not open") << QByteArray("<p>a</p></p>b") << false;
    QTest::newRow("unclosed tag") << QByteArray("a<b") << false;
    QTest::newRow("less-than without a tag") << QByteArray("1 < 2 and 3 <4") << false;
    QTest::newRow("unquoted attribute") << QByteArray("<p class=x>a</p>") << false;
    QTest::newRow("attributes without space") << QByteArray("<p a=\"1\"b=\"2\">x</p>") << false;
    // A search for the next ">" would end this tag inside the quoted value.
    QTest::newRow("greater-than in an attribute") << QByteArray("<span title=\"a>b\">x</span>") << false;
    QTest::newRow("self-closed paragraph") << QByteArray("a<p/>b") << false;
    QTest::newRow("blocks") << QByteArray("<div>a</div><ul><li>b</li></ul><h1>c</h1>") << false;
    QTest::newRow("link") << QByteArray("<a href=\"x\">a<a>b</a></a>") << false;
    QTest::newRow("image") << QByteArray("a<img src=\"@@PLUGINFILE@@/x.png\">b") << false;
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBFx") << false;
    // A lead byte without its continuation, then an overlong form of NUL. The "z" matters: it ends
    // the hex escape, where a letter from a to f would be taken into it.
    QTest::newRow("bytes that are no UTF-8") << QByteArray("a\xE9z \xC0\x80") << false;
    // These three bytes would decode to U+D800, a surrogate, which UTF-8 does not allow.
    QTest::newRow("surrogate written") << QByteArray("a\xED\xA0\x80z") << false;
    QTest::newRow("control characters") << QByteArray("a\x01z\x0C") << false;
    // The length is needed: without it the array would end at the NUL and the row would test a
    // plain "a".
    QTest::newRow("NUL") << QByteArray("a\0b", 3) << false;
    // Forty levels go to the parser while the four of "nested inline elements" do not; the exact
    // limit between them is not tested.
    QTest::newRow("deep nesting") << QByteArray("<b>").repeated(40) + "x" + QByteArray("</b>").repeated(40) << false;
    QTest::newRow("document and body") << QByteArray("<html><body><p>a</p></body></html>") << false;
    // The fast path must give a value here, though there is no text to read: an empty result and
    // "not read" are different answers.
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("white space only") << QByteArray(" \n\t ") << true;
}

void TestHtmlText::simpleAgreesWithParser()
{
    QFETCH(QByteArray, html);
    QFETCH(bool, simple);
    const std::string parsed = ParsedHtmlText(Std(html));
    QCOMPARE(SimpleHtmlText(Std(html)).has_value(), simple);
    // HtmlText has to give the parser's text whichever way it takes, so this holds for rows of
    // both kinds.
    QCOMPARE(Bytes(HtmlText(Std(html))), Bytes(parsed));
}

// Every sequence of up to five pieces of HTML: where the fast path reads it, it gives the parser's
// text; and it reads most of them.
void TestHtmlText::everyShortSequence()
{
    // The pieces mix white space, paragraphs, inline elements and references, so that they meet in
    // orders nobody would write by hand. Each added piece costs time: sixteen pieces already make
    // 1,048,576 sequences of length five.
    static constexpr std::array<std::string_view, 16> kPieces {"a",
                                                               " ",
                                                               "\n",
                                                               "<p>",
                                                               "</p>",
                                                               "<br>",
                                                               "<b>",
                                                               "</b>",
                                                               "<sub>",
                                                               "</sub>",
                                                               "&amp;",
                                                               "&#32;",
                                                               "<span class=\"c\">",
                                                               "</span>",
                                                               "& ",
                                                               "<i> </i>"};
    constexpr std::size_t kLength = 5;
    std::array<std::size_t, kLength> at {};
    std::size_t simple = 0;
    std::size_t all = 0;
    // Lengths one to five give 16 + 256 + 4,096 + 65,536 + 1,048,576 = 1,118,480 texts in all.
    for (std::size_t length = 1; length <= kLength; ++length) {
        at.fill(0);
        for (;;) {
            std::string html;
            for (std::size_t k = 0; k < length; ++k)
                html += kPieces[at[k]];
            ++all;
            // A text the fast path gives up is no failure here; it only counts against the share
            // checked at the end.
            if (const std::optional<std::string> text = SimpleHtmlText(html)) {
                ++simple;
                // The message is built only on a difference, as building it for each of a million
                // texts would be slow. QFAIL then leaves the test at the first one.
                if (*text != ParsedHtmlText(html))
                    QFAIL(qPrintable(QStringLiteral("\"%1\": \"%2\" without the parser, \"%3\" with it")
                                         .arg(QString::fromStdString(html), QString::fromStdString(*text),
                                              QString::fromStdString(ParsedHtmlText(html)))));
            }
            // Counts like an odometer whose first digit turns fastest. With length 2, {15, 3}
            // becomes {16, 3}, the first digit wraps to 0 and the second steps to 4, so "<i>
            // </i><p>" is followed by "a</p>".
            std::size_t k = 0;
            while (k < length && ++at[k] == kPieces.size())
                at[k++] = 0;
            // All digits have wrapped, so the last sequence of this length is done.
            if (k == length)
                break;
        }
    }
    // Without this, a fast path that read nothing would pass the loop above. More than a quarter
    // must be read, which is at least 279,621 of the 1,118,480 texts.
    QVERIFY2(simple * 4 > all, qPrintable(QStringLiteral("%1 of %2 read without the parser").arg(simple).arg(all)));
}

QTEST_APPLESS_MAIN(TestHtmlText)
#include "tst_htmltext.moc"
