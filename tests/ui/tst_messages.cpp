// SPDX-License-Identifier: GPL-3.0-or-later
// The window's words for what the core reports as kinds and data.
#include "content/LessonCheck.h"
#include "editor/LessonDocument.h"
#include "formats/MoodleXml.h"
#include "formats/QuestionFormats.h"
#include "history/History.h"
#include "support/TestText.h"
#include "ui/Messages.h"

#include <QTest>

#include <cerrno>

using namespace quenlark;
using quenlark::test::Std;

// Checks, word for word, the mostly Russian text that the message functions build from the core's
// kinds, numbers and strings. The summary tests feed small lessons or question banks through the
// real readers and checkers, so the expected question and line numbers follow from the input
// bytes. The other tests are table-driven: a slot with the suffix _data fills named rows, and Qt
// Test runs its partner once for each row. No state is shared between the tests, so each can run
// alone. A change of wording, number or punctuation in the messages has to be repeated here.
class TestMessages final : public QObject
{
    Q_OBJECT

private slots:
    void summarisesLessonProblems();
    void summarisesImportProblems();
    // Qt Test pairs this slot with namesWriteChanges by the _data suffix and does not run it as a
    // test of its own. Renaming one without the other would leave QFETCH without its columns.
    void namesWriteChanges_data();
    void namesWriteChanges();
    void namesFailures_data();
    void namesFailures();
    void namesNotices_data();
    void namesNotices();
    void countsMissingQuestions_data();
    void countsMissingQuestions();
};

// Covers the cap on listed problems and the wording for a file without questions. The second
// argument of ProblemSummary is how many problems are spelled out, while the number in the heading
// counts those left out as well.
void TestMessages::summarisesLessonProblems()
{
    QByteArray bytes;
    for (int i = 0; i < 7; ++i)
        bytes += "Q\r\na\r\nb\r\n#\r\n#\r\n#\r\n";
    const QString summary = ProblemSummary(CheckLesson(Std(bytes)), 5);
    // The heading shows the full count, 7, though only five are listed. QVERIFY2 prints the whole
    // summary on failure, since a bare QVERIFY would only show the expression.
    QVERIFY2(summary.startsWith(QString::fromUtf8("Урок открыт, но в нём есть ошибки оформления (7):")),
             qPrintable(summary));
    QVERIFY(summary.contains(QString::fromUtf8("вопрос 5, строка 25: нет ответа, отмеченного «@».")));
    // The sixth problem must fall past the cap. Its question number is searched with the comma
    // that follows it in a listed entry.
    QVERIFY(!summary.contains(QString::fromUtf8("вопрос 6,")));
    // 7 problems less the 5 listed leaves 2 for the closing line.
    QVERIFY(summary.contains(QString::fromUtf8("…и ещё 2.")));

    // An empty file counts as one problem of the file as a whole, so the entry carries no question
    // or line number. With one problem under a cap of five there is no closing "и ещё" line
    // either, which the exact comparison proves.
    const QString empty = ProblemSummary(CheckLesson(std::string_view()), 5);
    QCOMPARE(empty, QString::fromUtf8("Урок открыт, но в нём есть ошибки оформления (1):\n\n"
                                      "в файле нет ни одного вопроса."));
}

// Runs the GIFT and Moodle XML readers on short inputs and checks both the assembled summary and
// the single lines it is made of.
void TestMessages::summarisesImportProblems()
{
    const TImportResult result = ReadGift("Q1{~a =b}\n\nShort{=x}\n\nQ2{=c ~d ~e}\n\nNo{}\n", ImportedTrueFalseWords());
    // Unlike ProblemSummary, this function takes a list already cut short and the total beside it.
    // One entry of two is passed, so the closing line must work out 2 - 1 = 1 from the total and
    // not from the span.
    QCOMPARE(ImportSummary(result.Format, std::span(result.Problems).first(1),
                           static_cast<std::int64_t>(result.Problems.size())),
             QString::fromUtf8("Вопросы прочитаны из файла GIFT, но не всё вошло в урок как есть (2):\n\n"
                               "строка 3: пропущено — вопрос с кратким ответом.\n\n"
                               "…и ещё 1."));
    // Nothing to report gives an empty text with no heading, so a caller can tell a clean import
    // by the empty string.
    QCOMPARE(ImportSummary(TQuestionFormat::Aiken, {}, 0), QString());

    // The kinds that say how many: answers without text, an item past the bound.
    const TImportResult counted =
        ReadGift("Q{=a ~ ~ ~b}\n\n" + std::string(kMaxItemBytes + 1, 'x'), ImportedTrueFalseWords());
    // The two blank "~" answers are merged into one problem with a count of 2, and the oversized
    // item gives the second. The size is checked before the entries are indexed below.
    QCOMPARE(counted.Problems.size(), std::size_t {2});
    QCOMPARE(ImportProblemLine(counted.Problems[0]),
             QString::fromUtf8("строка 1: ответы без текста (2) не вошли в вопрос."));
    QCOMPARE(ImportProblemLine(counted.Problems[1]),
             QString::fromUtf8("строка 3: пропущено — вопрос занимает 262145 байт, а вопрос больше 262144 байт не "
                               "читается."));

    // A bank's question of another type is named by its kind in Russian and by Moodle's name; a
    // type of no known name by Moodle's name alone. Its image is named with its file.
    const TImportResult other = ReadMoodleXml("<quiz>\n<question type=\"shortanswer\"/>\n<question type=\"match\"/>\n"
                                              "<question type=\"essay\"/>\n<question type=\"numerical\"/>\n"
                                              "<question type=\"description\"/>\n<question type=\"qtype_new\"/>\n"
                                              "<question type=\"truefalse\"><questiontext format=\"html\"><text>"
                                              "&lt;img src=\"@@PLUGINFILE@@/sun.png\"&gt;Sun?</text></questiontext>"
                                              "<answer fraction=\"100\"><text>true</text></answer><answer "
                                              "fraction=\"0\"><text>false</text></answer></question>\n</quiz>\n",
                                              ImportedTrueFalseWords());
    QStringList lines;
    for (const TImportProblem &problem : other.Problems)
        lines << ImportProblemLine(problem);
    QCOMPARE(lines,
             (QStringList {
                 QString::fromUtf8("строка 2: пропущено — вопрос типа «короткий ответ» (в Moodle — shortanswer)."),
                 QString::fromUtf8("строка 3: пропущено — вопрос типа «на соответствие» (в Moodle — match)."),
                 QString::fromUtf8("строка 4: пропущено — вопрос типа «эссе» (в Moodle — essay)."),
                 QString::fromUtf8("строка 5: пропущено — вопрос типа «числовой» (в Moodle — numerical)."),
                 QString::fromUtf8("строка 6: пропущено — вопрос типа «описание» (в Moodle — description)."),
                 QString::fromUtf8("строка 7: пропущено — вопрос типа «qtype_new»."),
                 QString::fromUtf8("строка 8: в уроке нет картинок: картинка «sun.png» не показывается, "
                                   "вопрос прочитан без неё."),
             }));
}

// Rows pair the bytes of a lesson file with the changes that writing it back would make.
void TestMessages::namesWriteChanges_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("changes");

    const QByteArray good = "Q1\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n";
    // The "@" mark counts towards the length: 1 + 230 = 231 bytes, of which the first 200 stay.
    QTest::newRow("long line") << QByteArray("Q\r\n@") + QByteArray(230, 'a') + "\r\nb\r\n#\r\n#\r\n#\r\n"
                               << QString::fromUtf8("вопрос 1, строка 2: из 231 байт останутся первые 200\n");
    // Four missing lines out of six mean that the tail counts as two lines, although it holds
    // three "\n" bytes. The lone "\n" after Q2 is thus not taken as a line end of its own.
    QTest::newRow("short last question") << good + "Q2\n\r\n@a\r\n"
                                         << QString::fromUtf8("вопрос 2, строка 7: недостающие строки (4) будут "
                                                              "дописаны пустыми ответами «#»\n");
    // A single extra blank line already opens a new question, of which 6 - 1 = 5 lines are
    // missing.
    QTest::newRow("blank line too many at the end")
        << good + "\r\n"
        << QString::fromUtf8("вопрос 2, строка 7: недостающие строки (5) будут дописаны пустыми ответами «#»\n");
    QByteArray many;
    for (int i = 0; i < 3; ++i)
        many += "Q\r\n@" + QByteArray(201 + i, 'a') + "\r\nb\r\n#\r\n#\r\n#\r\n";
    QTest::newRow("more than shown") << many
                                     << QString::fromUtf8("вопрос 1, строка 2: из 202 байт останутся первые 200\n"
                                                          "вопрос 2, строка 8: из 203 байт останутся первые 200\n"
                                                          "…и ещё 1\n");
}

void TestMessages::namesWriteChanges()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, changes);
    // The cap of 2 matters only to the last row, since the others have one change each. Here each
    // entry ends with a newline, whereas the problem summaries put a blank line between entries.
    QCOMPARE(WriteChangesRu(TLessonDocument::Read(Std(file)).ChangesOnWrite(), 2), changes);
}

void TestMessages::namesFailures_data()
{
    QTest::addColumn<TErrorKind>("kind");
    // What the number means depends on the kind: seconds for HistoryBusy, a question number for
    // NotInEncoding, an errno value for WriteFailed, an error code for InOut. Rows whose message
    // needs no number pass 0.
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("detail");
    QTest::addColumn<QString>("message");

    const QByteArray file = "/h/history.sqlite";
    QTest::newRow("no Moodle quiz") << TErrorKind::NotMoodleXml << qint64(0) << QByteArray() << QByteArray("rss")
                                    << QByteArray()
                                    << QString::fromUtf8("Это не тест Moodle XML: корневой элемент файла — <rss>, а не "
                                                         "<quiz>.");
    // The message quotes a button and a window by their captions, so a renamed caption has to be
    // changed in this text as well.
    QTest::newRow("damaged") << TErrorKind::HistoryDamaged << qint64(0) << file << QByteArray() << QByteArray()
                             << QString::fromUtf8("Файл истории «/h/history.sqlite» повреждён, уроки не записываются. "
                                                  "Файл оставлен как есть; кнопка «Начать историю заново» в окне "
                                                  "«Статистика» переносит его в сторону и начинает новую историю.");
    QTest::newRow("busy") << TErrorKind::HistoryBusy << qint64(3) << file << QByteArray() << QByteArray()
                          << QString::fromUtf8("Файл истории «/h/history.sqlite» занят другой программой дольше 3 с: "
                                               "урок не записан. Следующие уроки записываются, как только файл "
                                               "освободится.");
    QTest::newRow("read-only")
        << TErrorKind::HistoryReadOnly << qint64(0) << file << QByteArray() << QByteArray()
        << QString::fromUtf8("Файл истории «/h/history.sqlite» открыт только для чтения: уроки не записываются.");
    // Text names the operation that failed and Detail gives the reason; they appear in that order
    // inside the parentheses.
    QTest::newRow("unusable") << TErrorKind::HistoryUnusable << qint64(0) << file << QByteArray("open")
                              << QByteArray("disk I/O error")
                              << QString::fromUtf8("Файл истории «/h/history.sqlite» не удалось использовать (open: "
                                                   "disk I/O error): урок не записан.");
    QTest::newRow("no home") << TErrorKind::HistoryNoHome << qint64(0) << QByteArray() << QByteArray() << QByteArray()
                             << QString::fromUtf8(
                                    "Нет домашней папки, в которой хранится история: уроки не записываются.");
    // Path is the folder here, not the history file as in the neighbouring rows.
    QTest::newRow("no folder")
        << TErrorKind::HistoryNoFolder << qint64(0) << QByteArray("/h") << QByteArray()
        << QByteArray("Invalid filename")
        << QString::fromUtf8("Не удалось создать папку истории «/h» (Invalid filename): уроки не записываются.");
    QTest::newRow("no file") << TErrorKind::HistoryNoFile << qint64(0) << file << QByteArray()
                             << QByteArray("File access denied")
                             << QString::fromUtf8("Не удалось создать файл истории «/h/history.sqlite» (File access "
                                                  "denied): уроки не записываются.");
    QTest::newRow("newer") << TErrorKind::HistoryNewer << qint64(0) << file << QByteArray() << QByteArray()
                           << QString::fromUtf8("Файл истории «/h/history.sqlite» записан более новой версией "
                                                "программы: уроки не записываются.");
    // Two paths are needed: Path is the damaged file and Text is the place it was to be moved to.
    QTest::newRow("not moved") << TErrorKind::HistoryNotMoved << qint64(0) << file << QByteArray("/h/aside")
                               << QByteArray("Disk full")
                               << QString::fromUtf8("Не удалось перенести повреждённый файл истории "
                                                    "«/h/history.sqlite» в «/h/aside» (Disk full).");
    QTest::newRow("not restarted") << TErrorKind::HistoryNotRestarted << qint64(0) << file << QByteArray()
                                   << QByteArray()
                                   << QString::fromUtf8("Не удалось начать новую историю в «/h/history.sqlite».");
    QTest::newRow("not in the encoding") << TErrorKind::NotInEncoding << qint64(7) << QByteArray() << QByteArray()
                                         << QByteArray()
                                         << QString::fromUtf8("Вопрос 7: в кодировке Windows-1251 нет некоторых "
                                                              "знаков его текста.");
    // A save of the editor that failed names the file it befell and why.
    QTest::newRow("backup in the way")
        << TErrorKind::WriteFailed << qint64(EISDIR) << QByteArray("/h/урок.qk~") << QByteArray("backup")
        << QByteArray()
        << QString::fromUtf8("Урок не сохранён: не удалось записать его резервную копию «/h/урок.qk~» (на этом месте "
                             "папка).");
    QTest::newRow("lesson too large") << TErrorKind::WriteFailed << qint64(EFBIG) << QByteArray("/h/урок.qk")
                                      << QByteArray() << QByteArray()
                                      << QString::fromUtf8("Файл «/h/урок.qk» не записан (файл превысил допустимый "
                                                           "размер).");
    // The failures of reading show the core's own text.
    QTest::newRow("not a regular file") << TErrorKind::NotRegularFile << qint64(0) << QByteArray()
                                        << QByteArray("socket") << QByteArray()
                                        << QString("Not a regular file: a socket");
    QTest::newRow("changed") << TErrorKind::FileChanged << qint64(0) << QByteArray() << QByteArray() << QByteArray()
                             << QString("The file changed while it was read");
    // The number alone picks the wording: 101 reads as "Disk full", with no path or text given.
    QTest::newRow("file operation") << TErrorKind::InOut << qint64(101) << QByteArray() << QByteArray() << QByteArray()
                                    << QString("Disk full");
    QTest::newRow("conversion") << TErrorKind::Convert << qint64(0) << QByteArray() << QByteArray("x1") << QByteArray()
                                << QString("'x1' is not a valid integer value");
}

void TestMessages::namesFailures()
{
    QFETCH(TErrorKind, kind);
    QFETCH(qint64, number);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, detail);
    QFETCH(QString, message);
    const TErrorData data {.Number = number, .Path = Std(path), .Text = Std(text), .Detail = Std(detail)};
    // The same kind and data go through both error types, so a message must depend on those alone
    // and not on which of the two classes carries them.
    QCOMPARE(ErrorMessage(Error(kind, data)), message);
    QCOMPARE(ErrorMessage(HistoryError(kind, data)), message);
}

void TestMessages::namesNotices_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");

    QTest::newRow("aborted") << int(TNoticeKind::LessonAborted) << QString::fromUtf8("Урок прерван!");
    // Takes two paths from the notice: Path is where the damaged file went, Other is where lessons
    // are recorded from now on.
    QTest::newRow("history moved aside")
        << int(TNoticeKind::HistoryMovedAside)
        << QString::fromUtf8("Повреждённый файл истории перенесён в «/h/aside». Уроки снова записываются в «/h/new».");
    // The notice lists one problem but gives a total of 3, hence "(3)" in the heading and 2 in the
    // closing line.
    QTest::newRow("lesson problems") << int(TNoticeKind::LessonProblems)
                                     << QString::fromUtf8("Урок открыт, но в нём есть ошибки оформления (3):\n\n"
                                                          "вопрос 2, строка 7: пустой вопрос.\n\n"
                                                          "…и ещё 2.");
    QTest::newRow("import problems") << int(TNoticeKind::ImportProblems)
                                     << QString::fromUtf8("Вопросы прочитаны из файла Aiken, но не всё вошло в урок "
                                                          "как есть (1):\n\n"
                                                          "строка 4: в тексте 300 байт, останутся первые 200.");
}

void TestMessages::namesNotices()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    // One notice is filled with the data for every row, and only the kind and the count vary. This
    // also shows that a kind ignores fields it has no use for: the aborted lesson stays a bare
    // sentence although both problem lists are filled. The count is 3 for lesson problems, to
    // exceed the single entry listed, and 1 otherwise, so that the import summary has no closing
    // line.
    TNotice notice {.Kind = static_cast<TNoticeKind>(kind),
                    .Problems = {{TProblemKind::EmptyQuestion, 2, 7, 0}},
                    .ImportProblems = {{TImportIssue::TextCut, 4, 300, {}}},
                    .Format = TQuestionFormat::Aiken,
                    .ProblemCount = static_cast<TNoticeKind>(kind) == TNoticeKind::LessonProblems ? 3 : 1,
                    .Path = "/h/aside",
                    .Other = "/h/new"};
    QCOMPARE(NoticeText(notice), text);
}

void TestMessages::countsMissingQuestions_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    // This tail does not change with the count; the noun and the verb before it do.
    const QString rest = QString::fromUtf8(": файл урока перемещён или изменён");
    // Russian counts: 1 and 21 take the singular, 2-4 and 22-24 the few form, the teens and the rest the many.
    QTest::newRow("1") << 1 << QString::fromUtf8("1 вопрос не найден") + rest;
    QTest::newRow("2") << 2 << QString::fromUtf8("2 вопроса не найдены") + rest;
    QTest::newRow("3") << 3 << QString::fromUtf8("3 вопроса не найдены") + rest;
    QTest::newRow("5") << 5 << QString::fromUtf8("5 вопросов не найдены") + rest;
    // 11 and 12 end in 1 and 2 but take the many form, so the last two digits have to be looked at
    // before the last one.
    QTest::newRow("11") << 11 << QString::fromUtf8("11 вопросов не найдены") + rest;
    QTest::newRow("12") << 12 << QString::fromUtf8("12 вопросов не найдены") + rest;
    QTest::newRow("21") << 21 << QString::fromUtf8("21 вопрос не найден") + rest;
    QTest::newRow("22") << 22 << QString::fromUtf8("22 вопроса не найдены") + rest;
    QTest::newRow("25") << 25 << QString::fromUtf8("25 вопросов не найдены") + rest;
    // Guards the same rule above one hundred: 111 % 100 is 11, so it must not follow 21 into the
    // singular.
    QTest::newRow("111") << 111 << QString::fromUtf8("111 вопросов не найдены") + rest;
}

void TestMessages::countsMissingQuestions()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    QCOMPARE(quenlark::MissingQuestionsText(count), text);
}

// The guiless main creates a QCoreApplication, so the message functions under test must work
// without a display or widgets. The moc file is included after it because the Q_OBJECT class is
// declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestMessages)
#include "tst_messages.moc"
