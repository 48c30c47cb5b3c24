// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/FileOpening.h"
#include "support/FlowRun.h"
#include "support/TrueFalseWords.h"

#include <QDir>
#include <QTest>

#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

using namespace quenlark;
using quenlark::test::FlowRun;

Q_DECLARE_METATYPE(TFileOrigin)

namespace {

const QByteArray kSettings = "false\r\n200\r\n";
const QByteArray kLesson = "Q0\r\n@R0\r\nW0\r\n#\r\n#\r\n#\r\n"
                           "Q1\r\nW1\r\n@R1\r\n#\r\n#\r\n#\r\n";
const QByteArray kGift = "::q1:: Two? {=2 ~3}\n\n::q2:: Blue? {=blue ~red ~green}\n";
const QByteArray kAiken =
    "What is 2+2?\nA) 3\nB) 4\nANSWER: B\n\nThe capital of Norway?\nA. Rome\nB. Oslo\nANSWER: B\n";
const QByteArray kMoodleXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n"
                              "<question type=\"multichoice\"><name><text>q1</text></name>"
                              "<questiontext format=\"html\"><text>Two?</text></questiontext>"
                              "<single>true</single>"
                              "<answer fraction=\"100\"><text>2</text></answer>"
                              "<answer fraction=\"0\"><text>3</text></answer></question>\n</quiz>\n";
const QByteArray kWordList = "dog\tHund\ncat\tKatze\nsun\tSonne\n";
const QByteArray kNotes = "nothing to learn here\n";

/// What the door told, and the word list's answer it gives.
class RecordingOpeningDisplay final : public TFileOpeningDisplay
{
public:
    std::optional<TWordListOptions> ChooseWordList(const std::string &, const std::function<TWordList()> &list) override
    {
        listEntries.push_back(list().Entries.size());
        return wordList;
    }
    void BankOpened(const std::string &path, const TImportResult &imported) override
    {
        openedPath = path;
        banks.push_back(imported);
    }
    void FileRefused(const std::string &path, TFileRefusal refusal) override
    {
        refusedPath = path;
        refusals.push_back(refusal);
    }

    std::optional<TWordListOptions> wordList = TWordListOptions {};
    std::vector<std::size_t> listEntries;
    std::vector<TImportResult> banks;
    std::vector<TFileRefusal> refusals;
    std::string openedPath;
    std::string refusedPath;
};

/// Counts how often the file at path is opened, by anyone, from its making on.
class OpenCounter final
{
public:
    explicit OpenCounter(const std::string &path)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            ::inotify_add_watch(m_fd, path.c_str(), IN_OPEN);
    }
    ~OpenCounter()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenCounter(const OpenCounter &) = delete;
    OpenCounter &operator=(const OpenCounter &) = delete;

    bool Valid() const { return m_fd >= 0; }
    int Opens()
    {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got = ::read(m_fd, buffer, sizeof buffer); got > 0; got = ::read(m_fd, buffer, sizeof buffer)) {
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                m_opens += (event->mask & IN_OPEN) != 0 ? 1 : 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return m_opens;
    }

private:
    int m_fd;
    int m_opens = 0;
};

} // namespace

class TestFileOpening final : public QObject
{
    Q_OBJECT

private slots:
    void eachFileOnceByOneRule_data();
    void eachFileOnceByOneRule();
    void aWordListGivenUpOpensNothing();
    void commandLineNameInItsBytes();
};

void TestFileOpening::eachFileOnceByOneRule_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TFileOrigin>("origin");
    /// The Import dialog's filter's format, -1 for none (all files).
    QTest::addColumn<int>("chosen");
    /// What opened: -1 a lesson, a TQuestionFormat a bank of it, -2 nothing (refused).
    QTest::addColumn<int>("opened");
    QTest::addColumn<int>("questions");

    constexpr int kLessonOpened = -1;
    constexpr int kRefused = -2;
    const auto bank = [](TQuestionFormat format) { return static_cast<int>(format); };
    const TFileOrigin named = TFileOrigin::Named;

    // Each format by its name, and by its content under a name that tells nothing.
    QTest::newRow("lesson by name") << "a.qk" << kLesson << named << -1 << kLessonOpened << 2;
    QTest::newRow("lesson by content") << "a.txt" << kLesson << named << -1 << kLessonOpened << 2;
    QTest::newRow("GIFT by name") << "a.gift" << kGift << named << -1 << bank(TQuestionFormat::Gift) << 2;
    QTest::newRow("GIFT by content") << "a.txt" << kGift << named << -1 << bank(TQuestionFormat::Gift) << 2;
    QTest::newRow("Aiken by content") << "a.txt" << kAiken << named << -1 << bank(TQuestionFormat::Aiken) << 2;
    QTest::newRow("Moodle XML by name") << "a.xml" << kMoodleXml << named << -1 << bank(TQuestionFormat::MoodleXml)
                                        << 1;
    QTest::newRow("Moodle XML by content")
        << "quiz" << kMoodleXml << named << -1 << bank(TQuestionFormat::MoodleXml) << 1;
    QTest::newRow("word list by name") << "a.csv" << kWordList << named << -1 << bank(TQuestionFormat::Csv) << 3;
    QTest::newRow("word list by content") << "a.txt" << kWordList << named << -1 << bank(TQuestionFormat::Csv) << 3;
    // A lesson's name is never read as anything else.
    QTest::newRow("GIFT named as a lesson") << "a.qk" << kGift << named << -1 << kLessonOpened << 1;
    // A file that is none of them opens as a lesson, which names its problems: its lines make one
    // question, as any six lines do.
    QTest::newRow("none of them") << "notes.txt" << kNotes << named << -1 << kLessonOpened << 1;

    // Импорт: content that shows no format is read as the filter chosen says, or as a lesson.
    const TFileOrigin imported = TFileOrigin::Imported;
    QTest::newRow("import: a bank whatever the filter")
        << "a.txt" << kAiken << imported << bank(TQuestionFormat::Gift) << bank(TQuestionFormat::Aiken) << 2;
    QTest::newRow("import: none of them, as the filter says")
        << "notes.txt" << kNotes << imported << bank(TQuestionFormat::Gift) << bank(TQuestionFormat::Gift) << 0;
    QTest::newRow("import: none of them, all files") << "notes.txt" << kNotes << imported << -1 << kLessonOpened << 1;
    QTest::newRow("import: a lesson's name, whatever the filter")
        << "a.qk" << kLesson << imported << bank(TQuestionFormat::Gift) << kLessonOpened << 2;

    // A drop: a bank by its content, a lesson by its name; anything else is refused.
    const TFileOrigin dropped = TFileOrigin::Dropped;
    QTest::newRow("drop: lesson") << "a.qk" << kLesson << dropped << -1 << kLessonOpened << 2;
    QTest::newRow("drop: GIFT by content") << "a.txt" << kGift << dropped << -1 << bank(TQuestionFormat::Gift) << 2;
    QTest::newRow("drop: lesson by content only") << "a.txt" << kLesson << dropped << -1 << kRefused << 0;
    QTest::newRow("drop: none of them") << "notes.txt" << kNotes << dropped << -1 << kRefused << 0;
}

void TestFileOpening::eachFileOnceByOneRule()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(TFileOrigin, origin);
    QFETCH(int, chosen);
    QFETCH(int, opened);
    QFETCH(int, questions);

    FlowRun run(kSettings);
    run.Activate();
    RecordingOpeningDisplay told;
    TFileOpening door(run.flow, told, quenlark::test::kTrueFalseWords);
    const std::string path = quenlark::test::WriteFile(run.Folder(), name, bytes);
    OpenCounter counter(path);
    QVERIFY(counter.Valid());

    const std::optional<TQuestionFormat> filter =
        chosen < 0 ? std::nullopt : std::optional(static_cast<TQuestionFormat>(chosen));
    QCOMPARE(door.Open(path, origin, filter), opened != -2);

    // One source: the file is opened once, whatever it turns out to be.
    QCOMPARE(counter.Opens(), 1);
    if (opened == -2) {
        QCOMPARE(told.refusals, std::vector {TFileRefusal::NotALesson});
        QCOMPARE(told.refusedPath, path);
        QVERIFY(run.flow.LessonPath().empty());
        QVERIFY(told.banks.empty());
        return;
    }
    QVERIFY(told.refusals.empty());
    QCOMPARE(run.flow.LessonPath(), path);
    QVERIFY(run.display.caption.ends_with(path));
    if (opened == -1) {
        QVERIFY(told.banks.empty());
        QCOMPARE(run.questions.LoadedCount(), questions);
        return;
    }
    QCOMPARE(told.banks.size(), std::size_t {1});
    QCOMPARE(static_cast<int>(told.banks[0].Format), opened);
    QCOMPARE(static_cast<int>(told.banks[0].Questions.size()), questions);
    QCOMPARE(told.openedPath, path);
    // The bank's questions are the lesson's, told without the flow's own box.
    QCOMPARE(run.questions.LoadedCount(), questions);
    QVERIFY(run.display.notices.empty());
    // A word list was shown to the user before it was read for the lesson, from the same source.
    QCOMPARE(told.listEntries.size(), std::size_t {IsWordList(told.banks[0].Format) ? 1u : 0u});
    if (!told.listEntries.empty())
        QCOMPARE(told.listEntries[0], std::size_t {3});
}

void TestFileOpening::aWordListGivenUpOpensNothing()
{
    FlowRun run(kSettings);
    run.Open();
    const std::string lesson = run.flow.LessonPath();
    RecordingOpeningDisplay told;
    told.wordList.reset();
    TFileOpening door(run.flow, told, quenlark::test::kTrueFalseWords);
    const std::string path = quenlark::test::WriteFile(run.Folder(), "words.csv", kWordList);
    QVERIFY(!door.Open(path, TFileOrigin::Named));
    QCOMPARE(told.listEntries, std::vector<std::size_t> {3});
    QVERIFY(told.banks.empty());
    QCOMPARE(run.flow.LessonPath(), lesson);

    // Nor does a drop of a folder, or of any file while a lesson runs: the lesson stays.
    QVERIFY(!door.Open(QFile::encodeName(run.Folder().path()).toStdString(), TFileOrigin::Dropped));
    run.flow.StartLesson();
    QVERIFY(run.flow.LessonRunning());
    // Импорт is off while a lesson runs, as Открыть is: the flow says so.
    QVERIFY(!run.display.commandEnabled.at(TCommand::ImportCommand));
    QVERIFY(!run.display.commandEnabled.at(TCommand::OpenCommand));
    QVERIFY(!door.Open(lesson, TFileOrigin::Dropped));
    QCOMPARE(told.refusals, (std::vector {TFileRefusal::Folder, TFileRefusal::LessonRunning}));
    QVERIFY(run.flow.LessonRunning());
    run.flow.AbortLesson();
    QVERIFY(run.display.commandEnabled.at(TCommand::ImportCommand));
}

void TestFileOpening::commandLineNameInItsBytes()
{
    // A name of the command line that is no UTF-8, relative to the working folder, opens as it is
    // spelt there.
    FlowRun run(kSettings);
    run.Activate();
    RecordingOpeningDisplay told;
    TFileOpening door(run.flow, told, quenlark::test::kTrueFalseWords);
    const std::string name = "le\xE7on.gift";
    const std::string folder = QFile::encodeName(run.Folder().path()).toStdString();
    const int fd = ::open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, kGift.constData(), static_cast<std::size_t>(kGift.size())), kGift.size());
    ::close(fd);
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(run.Folder().path()));
    const std::string path = TFileOpening::AbsolutePath(name);
    QVERIFY(QDir::setCurrent(before));
    QCOMPARE(path, folder + "/" + name);
    QVERIFY(door.Open(path, TFileOrigin::Named));
    QCOMPARE(told.openedPath, path);
    QCOMPARE(told.banks.size(), std::size_t {1});
    // An absolute name stays as it is.
    QCOMPARE(TFileOpening::AbsolutePath(path), path);
    // QTemporaryDir removes only the names it can spell.
    QCOMPARE(::unlink(path.c_str()), 0);
}

QTEST_MAIN(TestFileOpening)
#include "tst_fileopening.moc"
