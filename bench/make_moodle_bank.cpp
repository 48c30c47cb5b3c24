// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a Moodle XML question bank as Moodle exports one: COUNT "multichoice" questions under a
// category, each question text HTML in CDATA (paragraphs, bold, line breaks, entities, an
// attribute of the editor's), four answers of format="html" (some in CDATA paragraphs, some plain)
// and the feedback texts Moodle writes: make_moodle_bank COUNT > bank.xml
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

/// A made-up word of the question's number, the same for the same number.
std::string Word(unsigned long number)
{
    // One syllable stands for each decimal digit, indexed by the digit's value; all are two
    // letters long, so different numbers can't give the same word.
    static constexpr const char *kSyllables[] = {"ka", "lo", "mi", "ne", "ru", "sa", "to", "vi", "ze", "pu"};
    std::string word;
    do {
        // Digits are taken from the lowest up, so 12 gives "mi" then "lo", "milo"; testing after
        // the body lets 0 still give "ka".
        word += kSyllables[number % 10];
        number /= 10;
    } while (number != 0);
    return word;
}

// Appends one whole question to out and never empties it; main() decides when the text is written.
void Question(std::string &out, unsigned long number)
{
    const std::string word = Word(number);
    out += "<!-- question: " + std::to_string(number + 1000) + "  -->\n";
    out += "  <question type=\"multichoice\">\n    <name>\n      <text>Q" + std::to_string(number) + " " + word
           + "</text>\n    </name>\n";
    // CDATA lets the HTML stand unescaped: outside it, XML would reject names such as &laquo; and
    // the unclosed br.
    out += "    <questiontext format=\"html\">\n      <text><![CDATA[<p dir=\"ltr\" style=\"text-align: left;\">"
           "Which word means <b>&laquo;"
           + word
           + "&raquo;</b>?<br>Choose one &amp; only one.</p><p>\xD0\x92\xD1\x8B\xD0\xB1\xD0\xB5\xD1\x80\xD0\xB8"
             "\xD1\x82\xD0\xB5&nbsp;<i>\xD0\xBE\xD0\xB4\xD0\xB8\xD0\xBD</i> \xD0\xBE\xD1\x82\xD0\xB2\xD0\xB5\xD1\x82 "
             "(&#8470; "
           + std::to_string(number) + ").</p>]]></text>\n    </questiontext>\n";
    out += "    <generalfeedback format=\"html\">\n      <text></text>\n    </generalfeedback>\n"
           "    <defaultgrade>1.0000000</defaultgrade>\n    <penalty>0.3333333</penalty>\n    <hidden>0</hidden>\n"
           "    <idnumber></idnumber>\n    <single>true</single>\n    <shuffleanswers>true</shuffleanswers>\n"
           "    <answernumbering>abc</answernumbering>\n    <showstandardinstruction>0</showstandardinstruction>\n"
           "    <correctfeedback format=\"html\">\n      <text>Your answer is correct.</text>\n"
           "    </correctfeedback>\n    <partiallycorrectfeedback format=\"html\">\n"
           "      <text>Your answer is partially correct.</text>\n    </partiallycorrectfeedback>\n"
           "    <incorrectfeedback format=\"html\">\n      <text>Your answer is incorrect.</text>\n"
           "    </incorrectfeedback>\n    <shownumcorrect/>\n";
    // The right word comes first, the next three numbers' words after it: question 9 offers "pu",
    // "kalo", "lolo" and "milo". The third has no markup, so it needs no CDATA.
    const std::string answers[] = {
        "<![CDATA[<p dir=\"ltr\" style=\"text-align: left;\">" + word + "<br></p>]]>",
        "<![CDATA[<p>" + Word(number + 1) + " &amp; co</p>]]>",
        Word(number + 2),
        "<![CDATA[<p><b>" + Word(number + 3) + "</b>&nbsp;</p>]]>",
    };
    // The bound must match the size of answers. Only the first gets fraction 100, in keeping with
    // the single setting above.
    for (int k = 0; k < 4; ++k) {
        out += std::string("    <answer fraction=\"") + (k == 0 ? "100" : "0") + "\" format=\"html\">\n      <text>"
               + answers[k] + "</text>\n      <feedback format=\"html\">\n        <text></text>\n"
               + "      </feedback>\n    </answer>\n";
    }
    out += "  </question>\n\n";
}

} // namespace

int main(int argc, char *argv[])
{
    char *end = nullptr;
    const unsigned long count = argc == 2 ? std::strtoul(argv[1], &end, 10) : 0;
    // The argc test must come first, as end is still null when nothing was parsed. The others
    // refuse text without a leading number and text with a tail, such as "10x".
    if (argc != 2 || end == argv[1] || *end != '\0') {
        std::fprintf(stderr, "usage: make_moodle_bank COUNT > bank.xml\n");
        return 2;
    }
    // The category entry comes before the questions, and is written even when COUNT is 0.
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n<!-- question: 0  -->\n"
                      "  <question type=\"category\">\n    <category>\n      <text>$course$/top/Bank</text>\n"
                      "    </category>\n    <info format=\"moodle_auto_format\">\n      <text></text>\n"
                      "    </info>\n    <idnumber></idnumber>\n  </question>\n\n";
    for (unsigned long number = 0; number < count; ++number) {
        Question(out, number);
        // Writing out past 1 MiB keeps memory bounded by about that plus one question, whatever
        // COUNT is.
        if (out.size() > (1U << 20)) {
            if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size())
                return 1;
            out.clear();
        }
    }
    out += "</quiz>\n";
    // The flush is checked too, since a full disk may show only when stdio's buffer is written.
    return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
