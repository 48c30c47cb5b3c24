// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/QuestionFormats.h"

#include <QTest>

#include <optional>
#include <string>

using namespace quenlark;

// Checks that the extension of a file name alone tells its question format, and that the open
// dialogs agree with that rule. The table-driven test runs each name through NameExtension,
// FormatOfName and IsLessonFileName; the other test turns the patterns of ReadFormats() back into
// names and asks FormatOfName about them. Qt Test runs formatOfName_data first and then
// formatOfName once a row, so the column names there must match the QFETCH names.
class TestFormatNames final : public QObject
{
    Q_OBJECT

private slots:
    void formatOfName_data();
    void formatOfName();
    void dialogsOfferWhatNamesTell();
};

void TestFormatNames::formatOfName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    /// The TQuestionFormat the name stands for; -1 for none.
    QTest::addColumn<int>("format");

    // The enum travels as an int so that one column can also hold -1 for names that tell no
    // format.
    const auto format = [](TQuestionFormat f) { return static_cast<int>(f); };
    QTest::newRow("lesson") << "/a/b/урок.qk"
                            << "qk" << format(TQuestionFormat::Lesson);
    // The expected extension is in lower case: "LESSON.QK" must give "qk", not "QK".
    QTest::newRow("lesson in capitals") << "LESSON.QK"
                                        << "qk" << format(TQuestionFormat::Lesson);
    // A leading dot starts an extension here, though nothing stands before it.
    QTest::newRow("only the extension") << ".qk"
                                        << "qk" << format(TQuestionFormat::Lesson);
    QTest::newRow("GIFT") << "a.Gift"
                          << "gift" << format(TQuestionFormat::Gift);
    QTest::newRow("Moodle XML") << "quiz.xml"
                                << "xml" << format(TQuestionFormat::MoodleXml);
    QTest::newRow("CSV") << "a.csv"
                         << "csv" << format(TQuestionFormat::Csv);
    // Two extensions may share a format, but the extension itself is still given as written,
    // "tsv".
    QTest::newRow("TSV") << "a.tsv"
                         << "tsv" << format(TQuestionFormat::Csv);
    QTest::newRow("KVTML") << "a.kvtml"
                           << "kvtml" << format(TQuestionFormat::Kvtml);
    QTest::newRow("Anki deck") << "a.apkg"
                               << "apkg" << format(TQuestionFormat::AnkiPackage);
    QTest::newRow("Anki collection") << "a.colpkg"
                                     << "colpkg" << format(TQuestionFormat::AnkiPackage);
    // Text files are told by their content.
    QTest::newRow("text") << "a.txt"
                          << "txt" << -1;
    QTest::newRow("no extension") << "/a/lesson"
                                  << "" << -1;
    QTest::newRow("a dot of a folder") << "/a.qk/lesson"
                                       << "" << -1;
    QTest::newRow("a name that only ends so") << "/a/lessonqk"
                                              << "" << -1;
    // Only what follows the last dot counts, so a renamed backup of a lesson is no lesson.
    QTest::newRow("two extensions") << "a.qk.backup"
                                    << "backup" << -1;
    QTest::newRow("a dot at the end") << "a."
                                      << "" << -1;
}

void TestFormatNames::formatOfName()
{
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QFETCH(int, format);

    const std::string path = name.toStdString();
    QCOMPARE(QString::fromStdString(NameExtension(path)), extension);
    const std::optional<TQuestionFormat> named = FormatOfName(path);
    QCOMPARE(named ? static_cast<int>(*named) : -1, format);
    // Checked for every row, so IsLessonFileName must say no to the other formats and to unknown
    // names as well.
    QCOMPARE(IsLessonFileName(path), format == static_cast<int>(TQuestionFormat::Lesson));
}

void TestFormatNames::dialogsOfferWhatNamesTell()
{
    // Every pattern of the open dialogs is a name of its format, but for text files, which any
    // of several formats may be; and every format the names tell is offered.
    std::vector<TQuestionFormat> offered;
    for (const TReadFormat &format : ReadFormats()) {
        offered.push_back(format.Format);
        // The length is passed along, so the conversion needs no terminating NUL after the
        // patterns.
        const QStringList patterns = QString::fromUtf8(format.Patterns.data(), format.Patterns.size()).split(u' ');
        QVERIFY(!patterns.isEmpty());
        for (const QString &pattern : patterns) {
            // An empty piece, as a doubled space between patterns would give, fails here too.
            QVERIFY2(pattern.startsWith(QStringLiteral("*.")), qPrintable(pattern));
            // Dropping the star makes a name of the pattern: "*.csv" becomes "file.csv".
            const std::string name = QStringLiteral("file").append(pattern.mid(1)).toStdString();
            if (pattern == QStringLiteral("*.txt"))
                QVERIFY(!FormatOfName(name));
            else
                QVERIFY2(FormatOfName(name) == format.Format, name.c_str());
        }
    }
    // A count of exactly one catches both a format left out of the dialogs and one offered twice.
    // The list is kept by hand: a new format is not checked until it is added here.
    for (const TQuestionFormat format :
         {TQuestionFormat::Lesson, TQuestionFormat::Gift, TQuestionFormat::Aiken, TQuestionFormat::MoodleXml,
          TQuestionFormat::Csv, TQuestionFormat::Kvtml, TQuestionFormat::AnkiPackage})
        QCOMPARE(std::count(offered.begin(), offered.end(), format), 1);
}

QTEST_MAIN(TestFormatNames)
#include "tst_formatnames.moc"
