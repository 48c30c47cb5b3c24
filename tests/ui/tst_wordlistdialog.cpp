// SPDX-License-Identifier: GPL-3.0-or-later
// The word-list dialog, the window's settings store that keeps its choice, and the window that
// asks once.

#include "support/ModalDialogs.h"
#include "support/TestText.h"
#include "ui/Unit1.h"
#include "ui/WindowSettings.h"
#include "ui/WordListDialog.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quenlark;
using quenlark::test::ModalAnswer;
using quenlark::test::SettingsFilePath;
using quenlark::test::UseConfigFolder;

namespace {

// Checks how a word list becomes a lesson, from the dialog that shapes the questions to the window
// that opens the file. The dialog is tried alone with a question maker handed to it, the store
// alone against its file, and then both through a real window that opens lists written to disk.
// Each test starts with a settings folder of its own, so no choice made in one can stop the dialog
// from coming in another.
const QByteArray kList = "Word;Translation\ncat;koshka\ndog;sobaka\nhouse;dom\nfish;ryba\ncar;mashina\n";

std::vector<TWordEntry> Entries()
{
    return {{"cat", "koshka", "", {}, false, 2},
            {"dog", "sobaka", "", {}, false, 3},
            {"house", "dom", "", {}, false, 4},
            {"fish", "ryba", "", {}, false, 5}};
}

} // namespace

class TestWordListDialog final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void previewFollowsTheChoice();
    void storeKeepsTheChoice();
    void windowAsksOnce();
    void givingUpOpensNothing();

private:
    QString Write(const QString &name, const QByteArray &bytes);
    // Held by pointer so that init can put a new folder in place for each test.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestWordListDialog::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Must come before a test makes its settings or its window, which look for the kept choice in
    // this folder.
    UseConfigFolder(*m_dir);
}

void TestWordListDialog::cleanup()
{
    m_dir.reset();
}

// Returns the full path, or an empty string if the file can't be opened. The file is closed on
// return, so the bytes are written out before the window reads them.
QString TestWordListDialog::Write(const QString &name, const QByteArray &bytes)
{
    QFile file(m_dir->filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(bytes);
    return file.fileName();
}

// The first question shows as the choice makes it: the word or its translation asked, as many
// answers as chosen, the right one marked.
void TestWordListDialog::previewFollowsTheChoice()
{
    const std::vector<TWordEntry> entries = Entries();
    // The dialog doesn't get the entries, only this function that makes a question from the
    // current options. It captures entries by reference, so they are declared first and outlive
    // the dialog.
    TWordListDialog dialog(nullptr, QStringLiteral("words.csv"), {TWordDirection::Forward, 3},
                           [&](const TWordListOptions &options) -> std::optional<TWordQuestion> {
                               const std::vector<TWordQuestion> made =
                                   MakeQuestions(entries, options.Direction, options.Answers, 7);
                               // Copies the first question out of a vector that ends with the
                               // call. front() needs at least one question, which the four entries
                               // give.
                               return made.front();
                           });
    auto *question = dialog.findChild<QLabel *>(QStringLiteral("WordListPreviewQuestion"));
    auto *answers = dialog.findChild<QLabel *>(QStringLiteral("WordListPreviewAnswers"));
    auto *count = dialog.findChild<QSpinBox *>(QStringLiteral("WordListAnswers"));
    auto *backward = dialog.findChild<QRadioButton *>(QStringLiteral("WordListBackward"));
    QVERIFY(question && answers && count && backward);
    QVERIFY(dialog.findChild<QRadioButton *>(QStringLiteral("WordListForward"))->isChecked());
    QCOMPARE(count->value(), 3);
    QCOMPARE(count->minimum(), 2);
    // The upper limit stays 5 though there are just four entries.
    QCOMPARE(count->maximum(), 5);
    QCOMPARE(question->text(), QStringLiteral("cat"));
    QStringList lines = answers->text().split(u'\n');
    QCOMPARE(lines.size(), 3);
    // The right answer is found by its mark, so the test doesn't depend on where it stands among
    // the answers.
    QCOMPARE(lines.filter(QString::fromUtf8("✓")).size(), 1);
    QVERIFY(lines.filter(QString::fromUtf8("✓")).constFirst().endsWith(QStringLiteral("koshka")));

    backward->setChecked(true);
    // No button is pressed: the preview has to change as soon as the controls do.
    count->setValue(4);
    QCOMPARE(question->text(), QStringLiteral("koshka"));
    lines = answers->text().split(u'\n');
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines.filter(QString::fromUtf8("✓")).constFirst().endsWith(QStringLiteral("cat")));
    QCOMPARE(dialog.Options(), (TWordListOptions {TWordDirection::Backward, 4}));
}

// quenlark.conf beside qk.ini keeps the choice; qk.ini is not touched; a value no version
// writes counts as no choice.
void TestWordListDialog::storeKeepsTheChoice()
{
    TWindowSettings settings;
    QCOMPARE(settings.Path(), m_dir->filePath(QStringLiteral("quenlark/quenlark.conf")));
    QVERIFY(!settings.WordListOptions());
    settings.SetWordListOptions({TWordDirection::Both, 2});
    // Read through a new object, so the choice can't be living only in the one that set it.
    QCOMPARE(TWindowSettings().WordListOptions(), (std::optional<TWordListOptions>({TWordDirection::Both, 2})));
    QVERIFY(!QFile::exists(SettingsFilePath(*m_dir)));
    QFile conf(settings.Path());
    QVERIFY(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The count 3 is valid by itself, so the unknown direction alone must void the whole choice.
    conf.write("[WordList]\nDirection=sideways\nAnswers=3\n");
    // Closing writes the buffered text out before the next object reads the file.
    conf.close();
    QVERIFY(!TWindowSettings().WordListOptions());
}

// The first word list asks; the choice makes its lesson and is kept, and the next list opens
// without a question.
void TestWordListDialog::windowAsksOnce()
{
    const QString first = Write(QStringLiteral("first.csv"), kList);
    const QString second = Write(QStringLiteral("second.tsv"), "a\tb\nc\td\ne\tf\n");
    auto window = std::make_unique<TForm1>();
    QString asked;
    ModalAnswer choose(
        [&](QWidget *modal) {
            QCOMPARE(modal->objectName(), QStringLiteral("WordListDialog"));
            // Read before the buttons are touched, so this is the question shown for the choice
            // the dialog opens with.
            asked = modal->findChild<QLabel *>(QStringLiteral("WordListPreviewQuestion"))->text();
            modal->findChild<QRadioButton *>(QStringLiteral("WordListBoth"))->setChecked(true);
            modal->findChild<QSpinBox *>(QStringLiteral("WordListAnswers"))->setValue(3);
            modal->findChild<QPushButton *>(QStringLiteral("WordListOk"))->click();
        },
        [](QWidget *modal) { return modal->objectName() == u"WordListDialog"; });
    // The answerer is set up before this call, so it is there whenever the dialog comes up.
    window->openAtStartUp(first);
    window->show();
    QTRY_COMPARE(choose.answered(), 1);
    QCOMPARE(asked, QStringLiteral("cat"));
    // Five entries asked both ways make 10 questions; the heading row is not an entry.
    QTRY_COMPARE(window->lessonState().QuestionCount, 10);
    const TQuestionRecord record = window->questions().FileOrder(0);
    QCOMPARE(record.QuestionText, std::string_view("cat"));
    // Three answers less the right one leave 2.
    QCOMPARE(record.BlankCount, std::uint8_t {2});
    QCOMPARE(TWindowSettings().WordListOptions(), (std::optional<TWordListOptions>({TWordDirection::Both, 3})));

    window->openAtStartUp(second);
    // Three rows asked both ways make 6, which shows that the kept direction was used. The first
    // row counts as an entry here.
    QTRY_COMPARE(window->lessonState().QuestionCount, 6);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    // Each entry's two directions stand side by side: a is question 0 and b is question 1.
    QCOMPARE(window->questions().FileOrder(1).QuestionText, std::string_view("b"));
}

// Отмена opens nothing and keeps nothing.
void TestWordListDialog::givingUpOpensNothing()
{
    const QString list = Write(QStringLiteral("words.csv"), kList);
    auto window = std::make_unique<TForm1>();
    ModalAnswer cancel(
        [](QWidget *modal) { modal->findChild<QPushButton *>(QStringLiteral("WordListCancel"))->click(); },
        [](QWidget *modal) { return modal->objectName() == u"WordListDialog"; });
    window->openAtStartUp(list);
    window->show();
    QTRY_COMPARE(cancel.answered(), 1);
    // The count is 0 before anything loads, so events run for a while to let a late load show
    // itself.
    QTest::qWait(50);
    QCOMPARE(window->lessonState().QuestionCount, 0);
    QVERIFY(!TWindowSettings().WordListOptions());
}

QTEST_MAIN(TestWordListDialog)
#include "tst_wordlistdialog.moc"
