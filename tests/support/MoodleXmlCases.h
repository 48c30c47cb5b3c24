// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Moodle XML files that libxml2 2.9.14 alone reads slowly, or in much memory, or not at all,
// made at run time (the largest is 33 MB): what tst_commandline checks the program against,
// and what tools/bench times beside xmllint.

#include <cstdint>
#include <string>
#include <vector>

namespace quenlark::test {

struct TMoodleXmlCase
{
    /// A file name without ".xml".
    std::string Name;
    std::string Bytes;
    /// What --check says: questions read, its exit status and a line its report holds.
    std::int64_t Questions = 0;
    int Status = 0;
    std::string Reported;
};

namespace moodle {

/// A question of three lines; inner comes after its text.
inline std::string Question(const std::string &text, const std::string &type = "multichoice",
                            const std::string &inner = {})
{
    return "<question type=\"" + type + "\"><name><text>n</text></name>\n<questiontext format=\"html\"><text>" + text
           + "</text></questiontext>\n" + inner
           + "<single>true</single><answer fraction=\"100\"><text>a</text></answer>"
             "<answer fraction=\"0\"><text>b</text></answer></question>\n";
}

inline std::string Bank(const std::string &prolog, const std::string &questions)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + prolog + "<quiz>\n" + questions + "</quiz>\n";
}

template <typename TPart>
std::string Repeated(std::int64_t count, TPart part)
{
    std::string text;
    for (std::int64_t k = 0; k < count; ++k)
        text += part(k);
    return text;
}

/// count bytes of base64 in lines of 76, as Moodle writes an image.
inline std::string Base64(std::int64_t count)
{
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve(static_cast<std::size_t>(count + count / 76 + 1));
    std::uint32_t state = 12345;
    for (std::int64_t k = 0; k < count; ++k) {
        state = state * 1103515245u + 12345u;
        text += kDigits[(state >> 16) % 64];
        if (k % 76 == 75)
            text += '\n';
    }
    return text;
}

} // namespace moodle

/// The files, each with what reading it gives; comments is how many comments the two files of
/// comments hold (millions for the benchmarks; a test that counts the heap needs fewer).
inline std::vector<TMoodleXmlCase> MoodleXmlCases(std::int64_t comments = 3000000)
{
    using namespace moodle;
    std::vector<TMoodleXmlCase> cases;
    // A 200 KB entity used 50 times in each of 200 attributes: 2 GB, were it expanded.
    const std::string entity = "<!DOCTYPE quiz [<!ENTITY e \"" + std::string(200000, 'x') + "\">]>\n";
    const std::string references = Repeated(50, [](std::int64_t) { return std::string("&e;"); });
    cases.push_back({"entity-in-attributes",
                     Bank(entity, Repeated(200,
                                           [&](std::int64_t) {
                                               return "<question type=\"" + references
                                                      + "\"><questiontext><text>q</text></questiontext></question>\n";
                                           })),
                     0, 1, "line 2: refused: a tag or document type declaration of more than 4096 bytes"});
    // The same with a small entity: every reference left out and named, none expanded.
    cases.push_back(
        {"small-entity-in-attributes-and-texts",
         Bank("<!DOCTYPE quiz [<!ENTITY e \"" + std::string(1000, 'x') + "\">]>\n",
              Repeated(200, [&](std::int64_t) { return Question("q" + references, "multichoice" + references); })),
         200, 1, "line 4: 100 references to entities of the document type (the first: &e;) are left out"});
    cases.push_back(
        {"comments",
         Bank("", Question("one") + Repeated(comments, [](std::int64_t) { return std::string("<!-- c -->\n"); })
                      + Question("two")),
         2, 0, ""});
    cases.push_back({"comments-in-a-question",
                     Bank("", Question("one", "multichoice",
                                       Repeated(comments, [](std::int64_t) { return std::string("<!-- c -->\n"); }))),
                     1, 0, ""});
    cases.push_back(
        {"instructions",
         Bank("", Question("one") + "<?pi " + Repeated(4000000, [](std::int64_t) { return std::string("a>"); }) + "?>\n"
                      + Question("two")),
         2, 0, ""});
    // A real export with an image: its base64 <file> is 12 MB, past libxml2's 10 MB of a text; the
    // image is named, its question read.
    cases.push_back({"image-of-12-MB",
                     Bank("", Question("one")
                                  + "<question type=\"multichoice\"><name><text>img</text></name>\n"
                                    "<questiontext format=\"html\"><text><![CDATA[<p>Look: <img "
                                    "src=\"@@PLUGINFILE@@/a.png\"></p>]]></text>\n"
                                    "<file name=\"a.png\" path=\"/\" encoding=\"base64\">"
                                  + Base64(12 << 20)
                                  + "</file></questiontext>\n<single>true</single>"
                                    "<answer fraction=\"100\"><text>a</text></answer>"
                                    "<answer fraction=\"0\"><text>b</text></answer></question>\n"
                                  + Question("three") + Question("four")),
                     4, 1, "line 6: the image a.png is not shown, as a lesson shows none; the question stays"});
    cases.push_back({"attributes-200000",
                     Bank("", "<question type=\"multichoice\" "
                                  + Repeated(200000, [](std::int64_t k) { return "a" + std::to_string(k) + "=\"1\" "; })
                                  + "><questiontext><text>q</text></questiontext></question>\n"),
                     0, 1, "line 3: refused: an element with more than 1000 attributes"});
    cases.push_back({"attribute-of-8-MB",
                     Bank("", Question("one") + "<question type=\""
                                  + Repeated(4000000, [](std::int64_t) { return std::string("a>"); })
                                  + "\"><questiontext><text>q</text></questiontext></question>\n"),
                     1, 1, "line 6: refused: a tag or document type declaration of more than 65536 bytes"});
    cases.push_back(
        {"html-attributes-in-cdata",
         Bank("", Question("<![CDATA[<p "
                           + Repeated(90000, [](std::int64_t k) { return "a" + std::to_string(k) + "=\"1\" "; })
                           + ">x</p>]]>")),
         0, 1, "line 3: skipped: an HTML element in a text has more than 1000 attributes"});
    cases.push_back(
        {"cdata-of-8-MB",
         Bank("",
              Question("<![CDATA[" + Repeated(1100000, [](std::int64_t) { return std::string("<b>x</b>"); }) + "]]>")),
         1, 1, "line 3: a text of more than 262144 bytes is read only to its first 262144 bytes"});
    // 899 questions, then one an error cuts off: the 899 are read, the last is named.
    cases.push_back({"error-after-899-questions",
                     Bank("", Repeated(899, [](std::int64_t k) { return Question("q" + std::to_string(k)); })
                                  + "<question type=\"multichoice\"><questiontext><text>cut</questiontext>\n"),
                     899, 1, "line 2700: skipped: the question is cut off on line 2700"});
    // Bytes its declared encoding has no character for: libxml2 says so on the standard error
    // unless the reading takes its words.
    cases.push_back({"bytes-not-in-the-encoding",
                     "<?xml version=\"1.0\" encoding=\"ISO-2022-JP\"?>\n<quiz>\n" + Question("one")
                         + "<question type=\"multichoice\"><questiontext><text>A\x1b$B\xff\xfe</text></questiontext>"
                           "</question>\n</quiz>\n",
                     1, 1, "line 6: the rest of the file is not well-formed XML: input conversion failed"});
    return cases;
}

} // namespace quenlark::test
