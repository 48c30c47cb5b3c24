// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EditedFile.h"
#include "runtime/Errors.h"
#include "runtime/TextFile.h"
#include "support/OutsideChanges.h"
#include "support/TrueFalseWords.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace quenlark;
using quenlark::test::OutsideChange;

Q_DECLARE_METATYPE(quenlark::TSaveFound)
Q_DECLARE_METATYPE(quenlark::TReloadStep)

namespace {

const QByteArray kRead = "Q1\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n";
const QByteArray kSaved = "Q2\r\n@c\r\nd\r\n#\r\n#\r\n#\r\n";

QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

std::string Std(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace

/// What the editor's file decides when another program touched the file it read: whether a save
/// writes, what the teacher may answer then, and what reading it again takes.
class TestEditedFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void saveFindsOutsideChanges_data();
    void saveFindsOutsideChanges();
    void saveAsFindsTheOpenFile_data();
    void saveAsFindsTheOpenFile();
    void failedOpenKeepsTheFile_data();
    void failedOpenKeepsTheFile();
    void reloadAsksOnlyWithEdits_data();
    void reloadAsksOnlyWithEdits();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_path;
};

void TestEditedFile::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_path = m_folder->filePath(QStringLiteral("lesson.qk"));
    QVERIFY(Write(m_path, kRead));
}

void TestEditedFile::saveFindsOutsideChanges_data()
{
    QTest::addColumn<OutsideChange>("change");
    QTest::addColumn<TSaveFound>("found");
    QTest::newRow("untouched") << OutsideChange::None << TSaveFound::Saved;
    QTest::newRow("question appended") << OutsideChange::QuestionAppended << TSaveFound::Changed;
    QTest::newRow("time one nanosecond later") << OutsideChange::TimeOnly << TSaveFound::Changed;
    QTest::newRow("replaced by rename") << OutsideChange::ReplacedByRename << TSaveFound::Changed;
    QTest::newRow("removed") << OutsideChange::Removed << TSaveFound::Removed;
}

// A save over a file another program wrote, replaced or removed writes nothing until the teacher
// chooses to save over it; reading it again is offered only while there is a file to read; and
// a save is what the next one expects.
void TestEditedFile::saveFindsOutsideChanges()
{
    QFETCH(OutsideChange, change);
    QFETCH(TSaveFound, found);

    TEditedFile file;
    const TEditedFile::TOpened opened = file.Open(Std(m_path), test::kTrueFalseWords);
    QCOMPARE(opened.Document.Count(), std::size_t {1});
    QCOMPARE(QString::fromStdString(file.Path()), m_path);
    QVERIFY(test::ChangeFromOutside(m_path, change));
    const QByteArray outside = Contents(m_path);

    QCOMPARE(file.Save(Std(m_path), Std(QString::fromLatin1(kSaved))), found);
    const std::vector<TChangedFileAnswer> answers = TEditedFile::Answers(found);
    if (found == TSaveFound::Saved) {
        QVERIFY(answers.empty());
    } else {
        // Nothing written, not even the backup.
        QCOMPARE(Contents(m_path), outside);
        QVERIFY(!QFile::exists(m_path + u'~'));
        QCOMPARE(answers.front(), TChangedFileAnswer::BackToEditing);
        QCOMPARE(std::count(answers.begin(), answers.end(), TChangedFileAnswer::Reload),
                 found == TSaveFound::Changed ? 1 : 0);
        QVERIFY(std::count(answers.begin(), answers.end(), TChangedFileAnswer::SaveOver) == 1);
        QCOMPARE(file.Save(Std(m_path), Std(QString::fromLatin1(kSaved)), true), TSaveFound::Saved);
    }
    QCOMPARE(Contents(m_path), kSaved);
    // The editor's own save is no outside change.
    QCOMPARE(file.Save(Std(m_path), Std(QString::fromLatin1(kRead))), TSaveFound::Saved);
    QCOMPARE(Contents(m_path), kRead);
}

void TestEditedFile::saveAsFindsTheOpenFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<TSaveFound>("found");
    QTest::newRow("the open file by a symbolic link") << QStringLiteral("symbolic") << TSaveFound::Changed;
    QTest::newRow("the open file by a hard link") << QStringLiteral("hard") << TSaveFound::Changed;
    QTest::newRow("another file") << QStringLiteral("other") << TSaveFound::Saved;
}

// Save As onto the open file, by another name, expects it as the editor left it too.
void TestEditedFile::saveAsFindsTheOpenFile()
{
    QFETCH(QString, target);
    QFETCH(TSaveFound, found);

    const QString name = m_folder->filePath(target + QStringLiteral(".qk"));
    if (target == u"symbolic")
        QVERIFY(QFile::link(m_path, name));
    else if (target == u"hard")
        QCOMPARE(::link(QFile::encodeName(m_path).constData(), QFile::encodeName(name).constData()), 0);
    else
        QVERIFY(Write(name, kRead));
    TEditedFile file;
    file.Open(Std(m_path), test::kTrueFalseWords);
    QVERIFY(test::ChangeFromOutside(m_path, OutsideChange::QuestionAppended));

    QCOMPARE(file.Save(Std(name), Std(QString::fromLatin1(kSaved))), found);
    QCOMPARE(QString::fromStdString(file.Path()), found == TSaveFound::Saved ? name : m_path);
}

void TestEditedFile::failedOpenKeepsTheFile_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("file gone") << false;
    QTest::newRow("file became unreadable: a folder in its place") << true;
}

// Reading the file again when it is gone or cannot be read throws, and the editor keeps the file
// as it read it: a save then still finds that another program put a file there meanwhile.
void TestEditedFile::failedOpenKeepsTheFile()
{
    QFETCH(bool, folder);

    TEditedFile file;
    file.Open(Std(m_path), test::kTrueFalseWords);
    QVERIFY(QFile::remove(m_path));
    if (folder)
        QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("lesson.qk")));
    QVERIFY_THROWS_EXCEPTION(InOutError, file.Open(Std(m_path), test::kTrueFalseWords));
    QCOMPARE(QString::fromStdString(file.Path()), m_path);
    QCOMPARE(file.Reload(false), TReloadStep::Read);

    if (folder)
        QVERIFY(QDir(m_folder->path()).rmdir(QStringLiteral("lesson.qk")));
    QVERIFY(Write(m_path, kRead + kRead));
    QCOMPARE(file.Save(Std(m_path), Std(QString::fromLatin1(kSaved))), TSaveFound::Changed);
    QCOMPARE(Contents(m_path), kRead + kRead);
}

void TestEditedFile::reloadAsksOnlyWithEdits_data()
{
    QTest::addColumn<QString>("opened");
    QTest::addColumn<bool>("unsaved");
    QTest::addColumn<TReloadStep>("step");
    QTest::newRow("lesson file, clean") << QStringLiteral("lesson.qk") << false << TReloadStep::Read;
    QTest::newRow("lesson file, edited") << QStringLiteral("lesson.qk") << true << TReloadStep::AskToDropEdits;
    QTest::newRow("question bank, edited") << QStringLiteral("bank.gift") << true << TReloadStep::Nothing;
    QTest::newRow("new lesson, edited") << QString() << true << TReloadStep::Nothing;
}

// Only a lesson file is read again, and edits since the last save are given up only when the
// teacher agrees.
void TestEditedFile::reloadAsksOnlyWithEdits()
{
    QFETCH(QString, opened);
    QFETCH(bool, unsaved);
    QFETCH(TReloadStep, step);

    TEditedFile file;
    if (opened == u"bank.gift") {
        const QString bank = m_folder->filePath(opened);
        QVERIFY(Write(bank, "Question?{=yes ~no}\n"));
        QCOMPARE(file.Open(Std(bank), test::kTrueFalseWords).Document.Count(), std::size_t {1});
    } else if (!opened.isEmpty()) {
        file.Open(Std(m_path), test::kTrueFalseWords);
        file.Forget();
        file.Open(Std(m_path), test::kTrueFalseWords);
    }
    QCOMPARE(file.Path().empty(), step == TReloadStep::Nothing);
    QCOMPARE(file.Reload(unsaved), step);
}

QTEST_GUILESS_MAIN(TestEditedFile)
#include "tst_editedfile.moc"
