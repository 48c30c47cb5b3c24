// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/QuestionListModel.h"

#include "ui/EditorCommands.h"
#include "ui/ProblemListModel.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include <QUndoStack>
#include <atomic>

using namespace quenlark;

namespace {

/// Three questions; the second has no answer marked as the right one.
const std::string kLesson = "A\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n"
                            "B\r\na\r\nb\r\n#\r\n#\r\n#\r\n"
                            "C\r\n@c\r\nd\r\n#\r\n#\r\n#\r\n";

/// The rows as the list shows them, a "!" after the row of a question with problems.
QString Rows(const TQuestionListModel &model)
{
    // The "!" is taken from the accessible description, not the icon, because every row has an
    // icon. A question with problems thus shows as "2. B!" and one without as "1. A".
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        const bool warned = !index.data(Qt::AccessibleDescriptionRole).toString().isEmpty();
        rows << index.data().toString() + (warned ? QStringLiteral("!") : QString());
    }
    return rows.join(u'|');
}

/// Each problem as "question:line".
QString Problems(const TQuestionListModel &model)
{
    // Questions and lines both count from 1. Each question takes six lines, its text and five
    // answers, so the unmarked B of kLesson, second in the list, gives "2:7" and moves to "1:1"
    // once A is removed.
    QStringList problems;
    for (const std::vector<TLessonProblem> &question : model.problems()) {
        for (const TLessonProblem &problem : question)
            problems << QStringLiteral("%1:%2").arg(problem.Question).arg(problem.Line);
    }
    return problems.join(u' ');
}

/// An answer fits the trainer's row here when it has at most four bytes.
bool ShortAnswer(std::string_view answer)
{
    // The size of a string_view is in bytes, so the measure needs no font and gives the same
    // result on every machine: "bb" fits, "aaaaaa" does not.
    return answer.size() <= 4;
}

/// Each problem as "question:line:kind:count", each answer too wide as "question.slot", each row
/// of a list of problems as "question=text".
QString Judged(const TQuestionListModel &model, const TProblemListModel &list)
{
    // Everything goes into one string so that a single comparison covers the problems, the wide
    // answers and the list's rows, their order included.
    QStringList found;
    // problems() and wideAnswers() are read with the same row, so both must hold one entry per
    // question, in the order of the questions.
    for (std::size_t row = 0; row < model.problems().size(); ++row) {
        for (const TLessonProblem &problem : model.problems()[row])
            found << QStringLiteral("%1:%2:%3:%4")
                         .arg(problem.Question)
                         .arg(problem.Line)
                         .arg(static_cast<int>(problem.Kind))
                         .arg(problem.Count);
        // The row counts from 0 but problems name their question from 1; adding one makes both
        // kinds of entry speak of the same question.
        for (const int slot : model.wideAnswers()[row])
            found << QStringLiteral("%1.%2").arg(row + 1).arg(slot);
    }
    for (int row = 0; row < list.rowCount(); ++row) {
        const QModelIndex index = list.index(row);
        found << QStringLiteral("%1=%2")
                     .arg(index.data(TProblemListModel::QuestionRole).toInt())
                     .arg(index.data().toString());
    }
    return found.join(u' ');
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to get its rows. The class has no members: each test builds its own models, so no test
// depends on another having run.
class TestQuestionListModel final : public QObject
{
    Q_OBJECT

private slots:
    void changes_data();
    void changes();
    void numbersAlignAndMarksKeepTheirRoom();
    void editsKeepWhatAFreshJudgeFinds_data();
    void editsKeepWhatAFreshJudgeFinds();
    void largeLessonMeasuredInThreads();
};

// A step is a verb, a question's row counted from 0, and what the verb needs: "move 0 2" takes the
// first question to row 2, "answer 1 1 n" writes "n" into the first answer of the second question.
// Answer slots count from 1.
void TestQuestionListModel::changes_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("problems");
    // The rows where a view's places on the three questions read are after the steps, -1 for a
    // question gone.
    QTest::addColumn<QString>("places");
    // What each edit of one question said: "1" changed, "0" not.
    QTest::addColumn<QString>("edits");
    // Counted over all the steps of a row, so a change that leaves the problems as they were must
    // add nothing.
    QTest::addColumn<int>("problemSignals");

    // Shared by the rows whose steps end with the lesson looking as it was read.
    const QString all = QStringLiteral("1. A|2. B!|3. C");
    QTest::newRow("as read") << QStringList {} << all << "2:7"
                             << "0 1 2"
                             << "" << 0;
    // B loses one place and six lines, so its problem goes from 2:7 to 1:1 although B itself was
    // not edited.
    QTest::newRow("removing the first renumbers the rest") << QStringList {"remove 0"} << "1. B!|2. C"
                                                           << "1:1"
                                                           << "-1 0 1"
                                                           << "" << 1;
    // Each edit changes the new question's problems; four empty slots stay one.
    QTest::newRow("inserting after the first")
        << QStringList {"insert 1", "text 1 N", "answer 1 1 n", "mark 1 1"} << "1. A|2. N!|3. B!|4. C"
        << "2:7 3:13"
        << "0 2 3"
        << "111" << 4;
    QTest::newRow("the first one down") << QStringList {"move 0 1"} << "1. B!|2. A|3. C"
                                        << "1:1"
                                        << "1 0 2"
                                        << "" << 1;
    QTest::newRow("the first to the end") << QStringList {"move 0 2"} << "1. B!|2. C|3. A"
                                          << "1:1"
                                          << "2 0 1"
                                          << "" << 1;
    QTest::newRow("the last to the front") << QStringList {"move 2 0"} << "1. C|2. A|3. B!"
                                           << "3:13"
                                           << "1 2 0"
                                           << "" << 1;
    // Each move shifts the problem's place and is signalled by itself, so two signals are due even
    // though the end state equals the first.
    QTest::newRow("moved and back") << QStringList {"move 0 2", "move 2 0"} << all << "2:7"
                                    << "0 1 2"
                                    << "" << 2;
    // The edit is reported as a change and the row repainted, but problemsChanged stays silent
    // because B's problem is the same before and after.
    QTest::newRow("an edit that keeps the problems") << QStringList {"text 0 Q"} << "1. Q|2. B!|3. C"
                                                     << "2:7"
                                                     << "0 1 2"
                                                     << "1" << 0;
    // B's second answer becomes the right one, which removes the only problem of the lesson: the
    // "!" goes and the string of problems is empty.
    QTest::newRow("a mark that mends") << QStringList {"mark 1 2"} << "1. A|2. B|3. C"
                                       << ""
                                       << "0 1 2"
                                       << "1" << 1;
    // Setting what is already set must return false and send neither dataChanged nor
    // problemsChanged.
    QTest::newRow("a mark already there") << QStringList {"mark 0 1"} << all << "2:7"
                                          << "0 1 2"
                                          << "0" << 0;
    QTest::newRow("the same text again") << QStringList {"text 2 C"} << all << "2:7"
                                         << "0 1 2"
                                         << "0" << 0;
    QTest::newRow("a slash shows as a space") << QStringList {"text 0 a/b"} << "1. a b|2. B!|3. C"
                                              << "2:7"
                                              << "0 1 2"
                                              << "1" << 0;
    // Being unjudged takes the mark off the row only: problems() still holds 2:7. Views must hear
    // of it all the same, hence the one signal.
    QTest::newRow("a new question not judged yet") << QStringList {"unjudged 1"} << "1. A|2. B|3. C"
                                                   << "2:7"
                                                   << "0 1 2"
                                                   << "" << 1;
    // Inserting a question ends the unjudged state, so B gets its "!" back, now at 3:13. The new
    // question has no text, which leaves "1. " before its mark, and three problems, all placed at
    // its first line. One signal comes from each step.
    QTest::newRow("judged once questions are added") << QStringList {"unjudged 1", "insert 0"} << "1. !|2. A|3. B!|4. C"
                                                     << "1:1 1:1 1:1 3:13"
                                                     << "1 2 3"
                                                     << "" << 2;
    // The 45 letters are cut to 39 and an ellipsis, 40 characters in all; the number before them
    // is not part of that length.
    QTest::newRow("a long question shows its first words")
        << QStringList {"text 0 " + QString(45, u'x')} << "1. " + QString(39, u'x') + u'…' + "|2. B!|3. C"
        << "2:7"
        << "0 1 2"
        << "1" << 0;
}

// The model over a lesson: the rows it shows and the problems it keeps after each kind of change,
// its signals as views expect them, and where a view's current question goes.
void TestQuestionListModel::changes()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, rows);
    QFETCH(QString, problems);
    QFETCH(QString, places);
    QFETCH(QString, edits);
    QFETCH(int, problemSignals);

    TQuestionListModel model(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning), nullptr);
    model.setDocument(TLessonDocument::Read(kLesson));
    // A view keeps its current row and selection as such indexes, which the model's signals move.
    const std::vector<QPersistentModelIndex> read {model.index(0), model.index(1), model.index(2)};
    // The spies are made after setDocument, so the signals sent while the lesson is read do not
    // count towards the expected numbers.
    QSignalSpy problemsChanged(&model, &TQuestionListModel::problemsChanged);
    QSignalSpy dataChanged(&model, &QAbstractItemModel::dataChanged);

    QString said;
    for (const QString &step : steps) {
        // Splitting serves the verb and the numbers. Texts are taken with section() instead, which
        // returns all that follows the given space, so a text may hold spaces itself.
        const QStringList words = step.split(u' ');
        const auto index = static_cast<std::size_t>(words.value(1).toInt());
        const std::string text = step.section(u' ', 2).toStdString();
        // Cleared for every step, as the check below is about one edit; problemsChanged is left to
        // add up over all of them.
        dataChanged.clear();
        bool edited = false;
        if (words[0] == u"remove") {
            model.removeQuestion(index);
        } else if (words[0] == u"insert") {
            model.insertQuestion(index, NewQuestion());
        } else if (words[0] == u"move") {
            model.moveQuestion(index, static_cast<std::size_t>(words.value(2).toInt()));
        } else if (words[0] == u"text") {
            edited = model.setQuestionText(index, text);
        } else if (words[0] == u"answer") {
            edited = model.setAnswerText(index, words.value(2).toInt(), step.section(u' ', 3).toStdString());
        } else if (words[0] == u"unjudged") {
            model.setUnjudged(static_cast<int>(index));
        } else if (words[0] == u"mark") {
            edited = model.setRightAnswer(index, words.value(2).toInt());
        } else {
            // QFAIL leaves the test function, so a misspelt verb in a data row fails the test
            // instead of being skipped.
            QFAIL(qPrintable(step));
        }
        if (words[0] == u"text" || words[0] == u"answer" || words[0] == u"mark") {
            said += edited ? u'1' : u'0';
            // A changed question's row is repainted; an unchanged one is not.
            QCOMPARE(dataChanged.size(), edited ? 1 : 0);
            // The first argument of dataChanged is the top left index of the changed range; its
            // row must be the edited question's.
            if (edited)
                QCOMPARE(dataChanged.constFirst().constFirst().value<QModelIndex>().row(), static_cast<int>(index));
        }
    }
    QCOMPARE(Rows(model), rows);
    QCOMPARE(Problems(model), problems);
    QStringList placed;
    // Qt makes a persistent index invalid when its row is removed, which is written as -1. After a
    // move it must follow its question: "move 0 2" gives "2 0 1".
    for (const QPersistentModelIndex &question : read)
        placed << QString::number(question.isValid() ? question.row() : -1);
    QCOMPARE(placed.join(u' '), places);
    QCOMPARE(said, edits);
    QCOMPARE(problemsChanged.size(), problemSignals);
}

// With ten questions or more the numbers are padded to one width; every row keeps the room of
// the problem mark, drawn only on the rows with problems.
void TestQuestionListModel::numbersAlignAndMarksKeepTheirRoom()
{
    TQuestionListModel model(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning), nullptr);
    model.setDocument(TLessonDocument::Read(kLesson));
    // With three questions every number has one digit, so no padding is added yet.
    QCOMPARE(model.index(0).data().toString(), QStringLiteral("1. A"));
    // Seven new questions at rows 3 to 9 bring the lesson to exactly ten, the first count that has
    // a number of two digits.
    for (std::size_t k = 3; k < 10; ++k)
        model.insertQuestion(k, NewQuestion());
    // U+2007 is the figure space, as wide as a digit, so "1." lines up with "10.". An ordinary
    // space would not do so in most fonts.
    QCOMPARE(model.index(0).data().toString(), QString::fromUtf8("\u20071. A"));
    QCOMPARE(model.index(9).data().toString(), QStringLiteral("10. "));
    for (int row = 0; row < model.rowCount(); ++row) {
        // An icon must be there even on rows without problems: it holds the room, so that texts do
        // not shift sideways when a mark comes or goes.
        const QIcon icon = model.index(row).data(Qt::DecorationRole).value<QIcon>();
        QVERIFY(!icon.isNull());
        const QImage drawn = icon.pixmap(16, 16).toImage();
        // One pixel that is not fully transparent counts as a drawn mark; the icon that only keeps
        // the room must have none.
        bool visible = false;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x)
                visible = visible || qAlpha(drawn.pixel(x, y)) != 0;
        }
        // Row 1 is B, without a right answer, and the rows from 3 on are the new empty questions.
        // A and C, at rows 0 and 2, have no problems.
        QCOMPARE(visible, row == 1 || row >= 3);
    }
}

void TestQuestionListModel::editsKeepWhatAFreshJudgeFinds_data()
{
    QTest::addColumn<QStringList>("steps");
    // How many answers were measured after the lesson was read: each when its text changed, and
    // the five of a question that an edit or its undo puts in; a mark moved measures nothing.
    QTest::addColumn<int>("measured");

    // Adding measures five answers, the undo only removes them, and the redo puts the question in
    // again for five more: 10.
    QTest::newRow("added in the middle, undone, redone") << QStringList {"add 1", "undo", "redo"} << 10;
    QTest::newRow("added at the front and the end") << QStringList {"add 0", "add 5", "undo", "undo"} << 10;
    // Deleting measures nothing; each of the two undos brings a question back and measures its
    // five answers.
    QTest::newRow("deleted, undone") << QStringList {"delete 0", "undo", "delete 3", "delete 2", "undo"} << 10;
    QTest::newRow("down, up, to the end") << QStringList {"move 0 1", "move 1 0", "move 0 3", "undo"} << 0;
    QTest::newRow("the last to the front") << QStringList {"move 3 0", "undo", "redo"} << 0;
    QTest::newRow("a mark that mends, undone") << QStringList {"mark 1 2", "undo", "redo"} << 0;
    // "b" becomes "bb", then eight letters, which is over the four bytes allowed, and the undo
    // returns to a text that fits: three new texts, three measures.
    QTest::newRow("an answer grows too wide") << QStringList {"answer 0 2 bb", "answer 0 2 bbbbbbbb", "undo"} << 3;
    // The second step ends in a space, so the text it sets is empty.
    QTest::newRow("a question text changes no answer") << QStringList {"text 2 Q", "text 2 ", "undo"} << 0;
    // Five for the question added, one for the answer written and five for the deleted question
    // that the undo restores; the mark and the move add none.
    QTest::newRow("a new question written, then moved")
        << QStringList {"add 2", "unjudged 2", "answer 2 1 n", "mark 2 1", "move 2 0", "delete 1", "undo"} << 11;
    QTest::newRow("left unjudged, another added")
        << QStringList {"add 0", "unjudged 0", "add 4", "unjudged 5", "delete 5", "undo"} << 15;
    // One for "longer", five for the question added and one for "x" make 7. The five undos add one
    // for the answer, five for the deleted question and one for the first text: 14. The first redo
    // sets "longer" again: 15; the second deletes and measures nothing.
    QTest::newRow("edits, deletes and moves mixed") << QStringList {"answer 3 1 longer",
                                                                    "delete 0",
                                                                    "move 2 0",
                                                                    "add 1",
                                                                    "answer 1 3 x",
                                                                    "undo",
                                                                    "undo",
                                                                    "undo",
                                                                    "undo",
                                                                    "undo",
                                                                    "redo",
                                                                    "redo"}
                                                    << 15;
}

// However a lesson is edited and the edits undone, the problems and wide answers the model keeps,
// found one question at a time, and the list of problems that follows it, are what judging the
// whole lesson afresh finds; and an answer is measured only when its text is new.
void TestQuestionListModel::editsKeepWhatAFreshJudgeFinds()
{
    QFETCH(QStringList, steps);
    QFETCH(int, measured);

    int measures = 0;
    // Counts through a reference to the local variable, so it shows exactly how often the model
    // under test asks for a measure.
    const auto counted = [&measures](std::string_view answer) {
        ++measures;
        return ShortAnswer(answer);
    };
    const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    TQuestionListModel model(icon, nullptr);
    // The measure has to be set before the document, since reading the lesson is what measures all
    // its answers.
    model.setAnswerFits(counted);
    // Four questions: a wide answer, no mark, a fine one, one with two marks and a wide answer.
    model.setDocument(TLessonDocument::Read("A\r\n@aaaaaa\r\nb\r\n#\r\n#\r\n#\r\n"
                                            "B\r\na\r\nb\r\n#\r\n#\r\n#\r\n"
                                            "C\r\n@c\r\nd\r\n#\r\n#\r\n#\r\n"
                                            "D\r\n@d\r\n@eeeeeee\r\nf\r\n#\r\n#\r\n"));
    // Four questions of five slots each: empty slots are measured too. The count then starts again
    // from zero to hold only what the edits cost.
    QCOMPARE(measures, 20);
    measures = 0;
    // Made once and kept through all the steps, so it has to follow the model's signals; the list
    // it is compared with is built anew each time.
    TProblemListModel list(model, nullptr);
    QUndoStack undo;
    // The commands take a function to call with a row; nothing here has a current row to move, so
    // it does nothing.
    const auto show = [](int) {};

    for (const QString &step : steps) {
        const QStringList words = step.split(u' ');
        const auto index = static_cast<std::size_t>(words.value(1).toInt());
        if (words[0] == u"add") {
            // QUndoStack::push() calls the command's redo() at once; that is what changes the
            // model, so no direct call to it belongs here.
            undo.push(TEditorCommand::AddQuestion(model, show, index));
        } else if (words[0] == u"delete") {
            undo.push(TEditorCommand::DeleteQuestion(model, show, index));
        } else if (words[0] == u"move") {
            undo.push(
                TEditorCommand::MoveQuestion(model, show, index, static_cast<std::size_t>(words.value(2).toInt())));
        } else if (words[0] == u"undo") {
            undo.undo();
        } else if (words[0] == u"redo") {
            undo.redo();
        } else if (words[0] == u"unjudged") {
            // Set on the model directly and not through a command, so an undo step never stands
            // for it.
            model.setUnjudged(static_cast<int>(index));
        } else {
            // The copy must be taken before the edit below, because it is the state that undo
            // returns to.
            TEditorQuestion before = model.document().Question(index);
            const int slot = words.value(2).toInt();
            // Tells the command what was edited: 0 for the question's text, the slot for an
            // answer, -1 for the mark.
            int field = 0;
            if (words[0] == u"text") {
                model.setQuestionText(index, step.section(u' ', 2).toStdString());
            } else if (words[0] == u"answer") {
                model.setAnswerText(index, slot, step.section(u' ', 3).toStdString());
                field = slot;
            } else if (words[0] == u"mark") {
                model.setRightAnswer(index, slot);
                field = -1;
            } else {
                QFAIL(qPrintable(step));
            }
            // The model already holds the edit when push() runs the command's redo(). The expected
            // counts leave no room for measuring the same text a second time.
            undo.push(TEditorCommand::TextEdit(model, show, QString(), index, field, std::move(before)));
        }

        // Built again after every step, so a difference is caught at the step that causes it and
        // cannot be covered by a later one. It uses ShortAnswer without the counter, which keeps
        // its measures out of the total.
        TQuestionListModel fresh(icon, nullptr);
        fresh.setAnswerFits(ShortAnswer);
        fresh.setDocument(model.document());
        // Which question is unjudged belongs to the model and not to the document, so it has to be
        // carried over for the two to be comparable.
        fresh.setUnjudged(model.unjudged());
        const TProblemListModel freshList(fresh, nullptr);
        // Two empty strings would be equal too; this makes sure that there was something to
        // compare.
        QVERIFY2(!Judged(fresh, freshList).isEmpty(), qPrintable(step));
        QCOMPARE(Judged(model, list), Judged(fresh, freshList));
    }
    QCOMPARE(measures, measured);
}

// A lesson large enough to be measured by several threads, each with a measure of its own, finds
// what one measure finds alone, each answer measured once.
void TestQuestionListModel::largeLessonMeasuredInThreads()
{
    QByteArray lesson;
    // The first answer has one to five bytes and is too wide in every fifth question, the second
    // never passes three, and every eleventh question has five bytes in its last slot. That gives
    // 1000 and 455 wide answers, spread over the whole lesson.
    for (int question = 0; question < 5003; ++question) {
        const QByteArray wide(question % 5, 'w');
        lesson += "Q\r\n@a" + wide + "\r\nb" + QByteArray(question % 3, 'x') + "\r\n#\r\n#\r\n"
                  + (question % 11 == 0 ? "ccccc" : "#") + "\r\n";
    }
    const TLessonDocument document = TLessonDocument::Read(lesson.toStdString());
    const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    // The reference: one measure, set with setAnswerFits, judges the same document.
    TQuestionListModel alone(icon, nullptr);
    alone.setAnswerFits(ShortAnswer);
    alone.setDocument(document);

    // Both counters are atomic because measures may run in several threads at once; a plain int
    // would be a data race and could lose counts.
    std::atomic<int> measures = 0;
    std::atomic<int> made = 0;
    TQuestionListModel threaded(icon, nullptr);
    // The model is given a maker instead of a measure, so each thread can get a function object of
    // its own. The objects made here share only the atomic counter.
    threaded.setAnswerFitsMaker([&]() -> std::function<bool(std::string_view)> {
        ++made;
        return [&measures](std::string_view answer) {
            ++measures;
            return ShortAnswer(answer);
        };
    });
    threaded.setDocument(document);
    // How many measures are made depends on the threads used, so only the lower bound is checked.
    // The count of answers below is exact: 25015, with none missed or measured twice.
    QVERIFY(made.load() >= 1);
    QCOMPARE(measures.load(), 5003 * 5);
    const TProblemListModel aloneList(alone, nullptr);
    const TProblemListModel threadedList(threaded, nullptr);
    QVERIFY(!Judged(alone, aloneList).isEmpty());
    // Judged writes in the order of the questions, so results put together in the wrong order
    // would fail here as well as wrong ones.
    QCOMPARE(Judged(threaded, threadedList), Judged(alone, aloneList));
}

// Supplies main() with the application object that QApplication::style() and the icons in these
// tests need.
QTEST_MAIN(TestQuestionListModel)
#include "tst_questionlistmodel.moc"
