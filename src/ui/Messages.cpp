// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Messages.h"

#include "flow/LessonFlow.h"
#include "formats/QuestionFormats.h"
#include "ui/TextCodec.h"
#include "ui/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

namespace quenlark {

namespace {

/// The translation context of the window's catalogue.
class TMessages final
{
    Q_DECLARE_TR_FUNCTIONS(Messages)
};

// Converts by explicit length rather than up to a terminator, so a zero byte inside the text does
// not cut it short. The functions below join their sentences as UTF-8 std::string and come here
// once at the end, except ErrorMessage, whose text can carry raw path bytes.
QString FromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString Number(std::int64_t number)
{
    return QString::number(number);
}

/// A path or name in the quotes the Russian texts put it in.
QString Quoted(const QString &path)
{
    //: Quotes around a file name or a word of a file inside a sentence.
    return TMessages::tr("«%1»").arg(path);
}

/// What a system error number says of a file that was to be written.
QString WriteCause(int err)
{
    switch (err) {
    //: Why a file was not written: the path names something that is neither a file nor a link to one.
    case 0: return TMessages::tr("это не обычный файл и не ссылка на файл");
    case ENOENT: return TMessages::tr("нет такой папки");
    case ENOTDIR: return TMessages::tr("часть пути — не папка");
    case EACCES:
    case EPERM: return TMessages::tr("нет доступа");
    case EROFS: return TMessages::tr("диск только для чтения");
    case EISDIR: return TMessages::tr("на этом месте папка");
    case ENOSPC: return TMessages::tr("на диске нет места");
#ifdef EDQUOT
    case EDQUOT: return TMessages::tr("исчерпана дисковая квота");
#endif
    case EFBIG: return TMessages::tr("файл превысил допустимый размер");
    case ELOOP: return TMessages::tr("слишком много символических ссылок");
    case ENAMETOOLONG: return TMessages::tr("слишком длинное имя");
    case EMFILE:
    case ENFILE: return TMessages::tr("открыто слишком много файлов");
    case EIO: return TMessages::tr("ошибка ввода-вывода");
    //: %1 is the number of an error of the operating system (errno).
    default: return TMessages::tr("системная ошибка %1").arg(err);
    }
}

QString Describe(const TLessonProblem &problem)
{
    const QString count = Number(problem.Count);
    switch (problem.Kind) {
    //: A problem of a question of a lesson file; "@" marks the right answer in the file.
    case TProblemKind::NoMarkedAnswer: return TMessages::tr("нет ответа, отмеченного «@»");
    //: %1 is how many answers of the question are marked right with "@".
    case TProblemKind::SeveralMarkedAnswers:
        return TMessages::tr("отмечено ответов: %1, засчитывается последний").arg(count);
    //: "#" stands for an empty answer in a lesson file; %1 is how many there are.
    case TProblemKind::TooManyBlanks: return TMessages::tr("пустых ответов «#»: %1, а можно не больше трёх").arg(count);
    case TProblemKind::EmptyQuestion: return TMessages::tr("пустой вопрос");
    //: %1 is the length of the line in bytes; a line keeps its first 200 bytes.
    case TProblemKind::LineCut: return TMessages::tr("в строке %1 байт, останутся первые 200").arg(count);
    //: A question of a lesson has six lines; %1 is the line of the last question the file ends on.
    case TProblemKind::ShortLastGroup:
        return TMessages::tr("файл кончается на %1-й строке вопроса из шести").arg(count);
    //: %1 is how many characters of the question cannot be written in the Windows-1251 encoding.
    case TProblemKind::NotInEncoding:
        return TMessages::tr("знаков, которых нет в кодировке Windows-1251: %1").arg(count);
    case TProblemKind::EmptyLesson: return TMessages::tr("в файле нет ни одного вопроса");
    case TProblemKind::InvalidUtf8:
        return TMessages::tr("файл начинается с метки UTF-8, но с этой строки его текст не в UTF-8");
    case TProblemKind::MixedLineEnds:
        return TMessages::tr("эта строка кончается на CR, а строки до неё — на LF: концы строк смешаны, "
                             "и все строки читаются до CR");
    }
    return {};
}

/// A Moodle question type as the window names it; nothing for a type of no known name.
const char *MoodleTypeName(std::string_view type)
{
    //: The names of Moodle's question types, as the Moodle of the window's language calls them.
    static constexpr std::array<std::pair<std::string_view, const char *>, 18> kTypes {{
        {"shortanswer", QT_TRANSLATE_NOOP("Messages", "короткий ответ")},
        {"match", QT_TRANSLATE_NOOP("Messages", "на соответствие")},
        {"matching", QT_TRANSLATE_NOOP("Messages", "на соответствие")},
        {"randomsamatch", QT_TRANSLATE_NOOP("Messages", "случайный на соответствие")},
        {"essay", QT_TRANSLATE_NOOP("Messages", "эссе")},
        {"numerical", QT_TRANSLATE_NOOP("Messages", "числовой")},
        {"description", QT_TRANSLATE_NOOP("Messages", "описание")},
        {"multianswer", QT_TRANSLATE_NOOP("Messages", "вложенные ответы (Cloze)")},
        {"cloze", QT_TRANSLATE_NOOP("Messages", "вложенные ответы (Cloze)")},
        {"calculated", QT_TRANSLATE_NOOP("Messages", "вычисляемый")},
        {"calculatedsimple", QT_TRANSLATE_NOOP("Messages", "простой вычисляемый")},
        {"calculatedmulti", QT_TRANSLATE_NOOP("Messages", "множественный вычисляемый")},
        {"ddwtos", QT_TRANSLATE_NOOP("Messages", "перетаскивание в текст")},
        {"gapselect", QT_TRANSLATE_NOOP("Messages", "выбор пропущенных слов")},
        {"ddimageortext", QT_TRANSLATE_NOOP("Messages", "перетаскивание на изображение")},
        {"ddmarker", QT_TRANSLATE_NOOP("Messages", "перетаскивание маркеров")},
        {"ordering", QT_TRANSLATE_NOOP("Messages", "упорядочивание")},
        {"random", QT_TRANSLATE_NOOP("Messages", "случайный")},
    }};
    for (const auto &[name, translated] : kTypes) {
        if (name == type)
            return translated;
    }
    return nullptr;
}

QString DescribeImport(const TImportProblem &problem)
{
    const QString count = Number(problem.Count);
    const QString detail = FromUtf8(problem.Detail);
    switch (problem.Issue) {
    //: What became of an item of a question file (GIFT, Aiken, Moodle XML, a word list) on its way into a lesson.
    case TImportIssue::Description: return TMessages::tr("текст без блока ответов");
    case TImportIssue::Essay: return TMessages::tr("вопрос-эссе (пустой блок ответов)");
    case TImportIssue::ShortAnswer: return TMessages::tr("вопрос с кратким ответом");
    case TImportIssue::Numerical: return TMessages::tr("числовой вопрос");
    case TImportIssue::Matching: return TMessages::tr("вопрос на соответствие");
    case TImportIssue::BadBraces: return TMessages::tr("скобки блока ответов не парные");
    case TImportIssue::TooFewAnswers: return TMessages::tr("меньше двух ответов");
    //: %1 is how many answers the item has; a question of a lesson has at most five.
    case TImportIssue::TooManyAnswers:
        return TMessages::tr("ответов %1, а в вопросе урока их не больше пяти").arg(count);
    //: In GIFT, "=" marks the right answer.
    case TImportIssue::NoRightAnswer: return TMessages::tr("ни один ответ не отмечен «=» как правильный");
    case TImportIssue::WeightsOnly: return TMessages::tr("у ответов есть веса, но ни один не даёт полного балла");
    case TImportIssue::SeveralRight:
        return TMessages::tr("правильных ответов %1, а в вопросе урока он один").arg(count);
    case TImportIssue::EmptyQuestion: return TMessages::tr("нет текста вопроса");
    case TImportIssue::EmptyAnswer: return TMessages::tr("у ответа нет текста");
    //: In a lesson file "@" marks the right answer.
    case TImportIssue::WrongAnswerAt:
        return TMessages::tr("неправильный ответ начинается с «@», которым в уроке отмечен правильный");
    //: In a lesson file an answer "#" stands for an empty place.
    case TImportIssue::AnswerIsBlankMark: return TMessages::tr("ответ «#» в уроке означает пустое место");
    case TImportIssue::NotStarted: return TMessages::tr("вопрос не начат, строка не прочитана");
    case TImportIssue::NotFinished: return TMessages::tr("вопрос не закончен до начала следующего");
    //: Aiken: %1 is what follows "ANSWER:" in the file.
    case TImportIssue::UnknownLetter: return TMessages::tr("«ANSWER: %1» не называет ни одного варианта").arg(detail);
    case TImportIssue::EndsUnfinished: return TMessages::tr("файл кончается раньше строки ANSWER вопроса");
    //: %1 is the length of the text in bytes; it keeps its first 200 bytes.
    case TImportIssue::TextCut: return TMessages::tr("в тексте %1 байт, останутся первые 200").arg(count);
    case TImportIssue::OtherType: {
        const char *name = MoodleTypeName(problem.Detail);
        //: %1 is a Moodle question type as Moodle names it in its files (e.g. "essay").
        if (name == nullptr)
            return TMessages::tr("вопрос типа «%1»").arg(detail);
        //: %1 is the question type's name in the window's language, %2 as Moodle names it in its files.
        return TMessages::tr("вопрос типа «%1» (в Moodle — %2)").arg(TMessages::tr(name), detail);
    }
    case TImportIssue::MultipleSelect: return TMessages::tr("вопрос с выбором нескольких ответов");
    case TImportIssue::EmptyAnswerDropped:
        return problem.Count > 1 ? TMessages::tr("ответы без текста (%1) не вошли в вопрос").arg(count)
                                 : TMessages::tr("ответ без текста не вошёл в вопрос");
    case TImportIssue::PartialCredit: return TMessages::tr("ответ с частью балла стал неправильным");
    case TImportIssue::XmlError: return TMessages::tr("файл XML дальше этой строки не читается");
    case TImportIssue::AnswerBreakToSpace: return TMessages::tr("перенос строки в ответе стал пробелом");
    //: %1 is the name of an HTML entity, as in "&nbsp;"; %2 is how many unknown entities there are.
    case TImportIssue::UnknownEntity:
        return problem.Count == 1
                   ? TMessages::tr("HTML-сущность «&%1;» неизвестна и осталась как есть").arg(detail)
                   : TMessages::tr("неизвестных HTML-сущностей %2 (первая — «&%1;»), они остались как есть")
                         .arg(detail, count);
    //: In a lesson "/" in a question is a line break; %1 is how many slashes there are.
    case TImportIssue::SlashBreaks:
        return TMessages::tr("косая черта «/» в вопросе станет переносом строки в уроке (%1)").arg(count);
    //: %1 is a character reference or character of HTML that no text may hold; %2 is how many there are.
    case TImportIssue::NoCharacter:
        return problem.Count == 1 ? TMessages::tr("«%1» в HTML не может быть в тексте и пропущено").arg(detail)
                                  : TMessages::tr("ссылок и знаков в HTML, которых не может быть в тексте: %2 "
                                                  "(первое — «%1»), они пропущены")
                                        .arg(detail, count);
    case TImportIssue::ControlToSpace:
        return problem.Count == 1 ? TMessages::tr("табуляция или управляющий знак стал пробелом")
                                  : TMessages::tr("табуляций и управляющих знаков, ставших пробелами: %1").arg(count);
    //: %1 is the question's length in bytes, %2 the longest question that is read, in bytes.
    case TImportIssue::ItemTooLong:
        return TMessages::tr("вопрос занимает %1 байт, а вопрос больше %2 байт не читается")
            .arg(count, Number(static_cast<std::int64_t>(kMaxItemBytes)));
    case TImportIssue::XmlTooManyAttributes:
        return TMessages::tr("у элемента XML больше %1 атрибутов, файл дальше не читается").arg(count);
    case TImportIssue::XmlMarkupTooLong:
        return TMessages::tr("тег или объявление типа документа длиннее %1 байт, файл дальше не читается").arg(count);
    //: %1 is the number of the line with the error.
    case TImportIssue::XmlQuestionCut:
        return TMessages::tr("вопрос не дочитан: его обрывает ошибка в строке %1").arg(count);
    //: %1 is the name of an entity declared in the XML document type, %2 how many references were left out.
    case TImportIssue::DtdEntity:
        return problem.Count == 1
                   ? TMessages::tr("ссылка на сущность «&%1;» из объявления типа документа пропущена").arg(detail)
                   : TMessages::tr("ссылок на сущности из объявления типа документа пропущено: %2 (первая — «&%1;»)")
                         .arg(detail, count);
    case TImportIssue::XmlTextCut:
        return TMessages::tr("текст длиннее %1 байт прочитан только до этой длины").arg(count);
    case TImportIssue::HtmlTooManyAttributes:
        return TMessages::tr("у HTML-элемента в тексте больше %1 атрибутов").arg(count);
    //: A word list: %1 is the word that has no other answer of the list to be a wrong answer to it.
    case TImportIssue::NoWrongAnswer:
        return TMessages::tr("в списке нет другого ответа, чтобы стать неправильным к «%1»").arg(detail);
    case TImportIssue::BlankRow: return TMessages::tr("пустая строка пропущена");
    case TImportIssue::ShortRow: return TMessages::tr("в строке одно слово, без ответа");
    //: A row of a word list (CSV): %1 is how many cells it has; those after the sixth are left out.
    case TImportIssue::LongRow: return TMessages::tr("в строке %1 ячеек, после шестой они не вошли").arg(count);
    case TImportIssue::UnclosedQuote:
        return TMessages::tr("файл кончается внутри ячейки в кавычках, которая начинается здесь");
    //: A KDE vocabulary (KVTML): %1 is how many of its words are marked inactive.
    case TImportIssue::InactiveEntries:
        return problem.Count == 1 ? TMessages::tr("слово отмечено как неактивное")
                                  : TMessages::tr("неактивных слов %1, первое здесь").arg(count);
    case TImportIssue::NoComment:
        return TMessages::tr("у слова «%1» нет комментария, по которому о нём спросить").arg(detail);
    case TImportIssue::EmptyEntry:
        return problem.Detail.empty() ? TMessages::tr("слово без текста")
                                      : TMessages::tr("у слова «%1» нет перевода").arg(detail);
    case TImportIssue::NotKvtml: return TMessages::tr("документ «%1» — не словарь KVTML").arg(detail);
    //: An Anki deck: %1 is the name of the note type.
    case TImportIssue::ClozeNote: return TMessages::tr("карточка с пропусками (тип «%1»)").arg(detail);
    case TImportIssue::OneFieldNote: return TMessages::tr("у карточки меньше двух полей (тип «%1»)").arg(detail);
    case TImportIssue::UnknownNoteType: return TMessages::tr("тип карточки не найден в коллекции");
    //: An Anki deck: %1 is the file name of a sound or picture, %2 how many were left out.
    case TImportIssue::MediaLeftOut:
        return problem.Count == 1 ? TMessages::tr("звук или картинка «%1» не вошли").arg(detail)
                                  : TMessages::tr("звуков и картинок не вошло: %2 (первый — «%1»)").arg(detail, count);
    case TImportIssue::Image:
        //: %1 is the picture's name with a space before it (« «name»»), or nothing when it has none.
        if (problem.Count == 1)
            return TMessages::tr("в уроке нет картинок: картинка%1 не показывается, вопрос прочитан без неё")
                .arg(problem.Detail.empty() ? QString() : u' ' + Quoted(detail));
        //: %1 is how many pictures there are, %2 the first one's name with a space before it, or nothing.
        return TMessages::tr("в уроке нет картинок: картинки (%1, первая%2) не показываются, вопрос прочитан без них")
            .arg(count, problem.Detail.empty() ? QString() : u' ' + Quoted(detail));
    }
    return {};
}

/// The file of a format in "Вопросы прочитаны из файла …".
QString FormatOfFile(TQuestionFormat format)
{
    switch (format) {
    //: Completes "Вопросы прочитаны из файла …" (the questions were read from a … file).
    case TQuestionFormat::Lesson: return TMessages::tr("урока");
    case TQuestionFormat::Gift: return QStringLiteral("GIFT");
    case TQuestionFormat::Aiken: return QStringLiteral("Aiken");
    case TQuestionFormat::MoodleXml: return QStringLiteral("Moodle XML");
    //: Completes "Вопросы прочитаны из файла …" (the questions were read from a … file).
    case TQuestionFormat::Csv: return TMessages::tr("списка слов");
    case TQuestionFormat::Kvtml: return QStringLiteral("KVTML");
    //: Completes "Вопросы прочитаны из файла …" (the questions were read from a … file).
    case TQuestionFormat::AnkiPackage: return TMessages::tr("колоды Anki");
    }
    return {};
}

/// The error box's text of a history that cannot be used, and of the failures to write.
QString HistoryMessage(const Error &error)
{
    const TErrorData &data = error.data();
    const QString path = Quoted(DecodeMessage(data.Path));
    const QString text = DecodeMessage(data.Text);
    const QString detail = DecodeMessage(data.Detail);
    const QString number = Number(static_cast<std::int64_t>(data.Number));
    switch (error.kind()) {
    //: %1 is the history file's path in quotes; «Начать историю заново» is a button of the statistics window.
    case TErrorKind::HistoryDamaged:
        return TMessages::tr("Файл истории %1 повреждён, уроки не записываются. Файл оставлен как есть; "
                             "кнопка «Начать историю заново» в окне «Статистика» переносит его в сторону и "
                             "начинает новую историю.")
            .arg(path);
    //: %1 is the history file's path, %2 the seconds waited.
    case TErrorKind::HistoryBusy:
        return TMessages::tr("Файл истории %1 занят другой программой дольше %2 с: урок не записан. Следующие уроки "
                             "записываются, как только файл освободится.")
            .arg(path, number);
    case TErrorKind::HistoryReadOnly:
        return TMessages::tr("Файл истории %1 открыт только для чтения: уроки не записываются.").arg(path);
    //: %1 is the history file's path; %2 and %3 are what SQLite said (in English).
    case TErrorKind::HistoryUnusable:
        return TMessages::tr("Файл истории %1 не удалось использовать (%2: %3): урок не записан.")
            .arg(path, text, detail);
    case TErrorKind::HistoryNoHome:
        return TMessages::tr("Нет домашней папки, в которой хранится история: уроки не записываются.");
    //: %1 is the folder's path, %2 why it could not be made (the system's words).
    case TErrorKind::HistoryNoFolder:
        return TMessages::tr("Не удалось создать папку истории %1 (%2): уроки не записываются.").arg(path, detail);
    case TErrorKind::HistoryNoFile:
        return TMessages::tr("Не удалось создать файл истории %1 (%2): уроки не записываются.").arg(path, detail);
    case TErrorKind::HistoryNewer:
        return TMessages::tr("Файл истории %1 записан более новой версией программы: уроки не записываются.").arg(path);
    //: %1 is the damaged file's path, %2 where it was to go, %3 why it could not (the system's words).
    case TErrorKind::HistoryNotMoved:
        return TMessages::tr("Не удалось перенести повреждённый файл истории %1 в %2 (%3).")
            .arg(path, Quoted(text), detail);
    case TErrorKind::HistoryNotRestarted: return TMessages::tr("Не удалось начать новую историю в %1.").arg(path);
    case TErrorKind::HistoryLink:
        return TMessages::tr("Файл истории %1 — символическая ссылка; история через ссылку не открывается: уроки не "
                             "записываются.")
            .arg(path);
    case TErrorKind::HistoryForeign:
        return TMessages::tr("Файл %1 — база данных другой программы, а не история уроков: она оставлена как есть, "
                             "уроки не записываются.")
            .arg(path);
    case TErrorKind::SameFile:
        return TMessages::tr("Этот файл нельзя заменить: это открытый урок. Выберите другое имя.");
    case TErrorKind::WriteFailed:
        //: %1 is the path of the backup copy, %2 why it could not be written.
        if (data.Text == "backup")
            return TMessages::tr("Урок не сохранён: не удалось записать его резервную копию %1 (%2).")
                .arg(path, WriteCause(static_cast<int>(data.Number)));
        //: %1 is the file's path, %2 why it could not be written.
        return TMessages::tr("Файл %1 не записан (%2).").arg(path, WriteCause(static_cast<int>(data.Number)));
    //: %1 is what is wrong with the archive (in English).
    case TErrorKind::PackageDamaged: return TMessages::tr("Эту колоду Anki прочитать нельзя (%1).").arg(detail);
    case TErrorKind::PackageTooLarge:
        return TMessages::tr("Колода Anki не открыта: её коллекция больше %1 байт в распакованном виде.").arg(number);
    case TErrorKind::PackageTooManyFiles:
        return TMessages::tr("Колода Anki не открыта: в ней больше %1 файлов.").arg(number);
    case TErrorKind::PackageNoCollection: return TMessages::tr("В этом архиве нет коллекции Anki: это не колода Anki.");
    //: %1 is the number of the question.
    case TErrorKind::NotInEncoding:
        return TMessages::tr("Вопрос %1: в кодировке Windows-1251 нет некоторых знаков его текста.").arg(number);
    //: %1 is the name of the root element the file has instead of <quiz>.
    case TErrorKind::NotMoodleXml:
        return TMessages::tr("Это не тест Moodle XML: корневой элемент файла — <%1>, а не <quiz>.").arg(text);
    // The failures of reading and converting show the same text everywhere.
    case TErrorKind::InOut:
    case TErrorKind::Convert:
    case TErrorKind::NotRegularFile:
    case TErrorKind::FileChanged:
    case TErrorKind::SizeMismatch:
    case TErrorKind::TooManyQuestions: break;
    }
    return DecodeMessage(error.message());
}

/// "вопрос 3, строка 13: " before a problem of a lesson.
QString QuestionAndLine(std::int64_t question, std::int64_t line)
{
    //: Before a problem of a lesson: %1 is the question's number, %2 the line's number in the file.
    return TMessages::tr("вопрос %1, строка %2: ").arg(question).arg(line);
}

/// "строка 12: пропущено — …." for a problem of an import.
QString ImportLine(const TImportProblem &problem)
{
    //: %1 is the line's number in the question file, %2 what became of the item there.
    return IsSkipped(problem.Issue)
               ? TMessages::tr("строка %1: пропущено — %2.").arg(Number(problem.Line), DescribeImport(problem))
               : TMessages::tr("строка %1: %2.").arg(Number(problem.Line), DescribeImport(problem));
}

} // namespace

QString RoundName(std::string_view orderMode)
{
    // The order modes of the rounds that are no plain lesson; a lesson from the settings goes by
    // "Random", "GoLesson" or none.
    static constexpr std::array<std::pair<std::string_view, const char *>, 4> kRounds {{
        //: The kind of a round in the heading of its summary: the mistakes of a lesson again.
        {kMistakesOrder, QT_TRANSLATE_NOOP("Messages", "Повторение ошибок")},
        //: The kind of a round: the hardest questions of a lesson.
        {kHardestOrder, QT_TRANSLATE_NOOP("Messages", "Трудные вопросы")},
        //: The kind of a round: the questions due for review today.
        {kReviewOrder, QT_TRANSLATE_NOOP("Messages", "Повторение на сегодня")},
        //: The kind of a round: the lesson editor's trial of a lesson.
        {kTryOrder, QT_TRANSLATE_NOOP("Messages", "Проверка урока")},
    }};
    for (const auto &[mode, name] : kRounds) {
        if (mode == orderMode)
            return TMessages::tr(name);
    }
    //: The kind of a round: a lesson as the settings order it.
    return TMessages::tr("Урок");
}

QString MoreText(std::int64_t more)
{
    //: The end of a list that shows only its first entries: %1 is how many are not shown.
    return TMessages::tr("…и ещё %1").arg(more);
}

QString ErrorMessage(const Error &error)
{
    return HistoryMessage(error);
}

QString DescribeProblemRu(const TLessonProblem &problem)
{
    return Describe(problem);
}

QString ProblemSummary(std::span<const TLessonProblem> problems, std::int64_t problemCount)
{
    //: The information box after opening a lesson: %1 is how many problems it has; a list of them follows.
    QString text = TMessages::tr("Урок открыт, но в нём есть ошибки оформления (%1):").arg(problemCount) + u'\n';
    for (const TLessonProblem &problem : problems) {
        text += u'\n';
        if (problem.Question > 0 && problem.Line > 0)
            text += QuestionAndLine(problem.Question, problem.Line);
        //: Before a problem of a lesson: %1 is the question's number.
        else if (problem.Question > 0)
            text += TMessages::tr("вопрос %1, ").arg(problem.Question);
        //: Before a problem of a lesson: %1 is the line's number in the file.
        else if (problem.Line > 0)
            text += TMessages::tr("строка %1: ").arg(problem.Line);
        text += Describe(problem) + u'.';
    }
    const auto listed = static_cast<std::int64_t>(problems.size());
    if (problemCount > listed)
        text += QStringLiteral("\n\n") + MoreText(problemCount - listed) + u'.';
    return text;
}

QString ProblemSummary(const TLessonReport &report, std::size_t shown)
{
    const std::span<const TLessonProblem> problems(report.Problems);
    // The clamp is required: taking the first elements of a span beyond its size is undefined. The
    // total comes from the report and not from the size, so the tail also counts problems that are
    // not passed on.
    return ProblemSummary(problems.first(std::min(shown, problems.size())), report.ProblemCount);
}

QString ImportProblemLine(const TImportProblem &problem)
{
    return ImportLine(problem);
}

QString ImportSummary(TQuestionFormat format, std::span<const TImportProblem> problems, std::int64_t problemCount)
{
    if (problemCount == 0)
        return {};
    //: The information box after importing: %1 names the kind of file (e.g. "GIFT", "списка слов"), %2 is how many
    //: problems there are; a list of them follows.
    QString text = TMessages::tr("Вопросы прочитаны из файла %1, но не всё вошло в урок как есть (%2):")
                       .arg(FormatOfFile(format), Number(problemCount))
                   + u'\n';
    for (const TImportProblem &problem : problems)
        text += u'\n' + ImportLine(problem);
    const auto listed = static_cast<std::int64_t>(problems.size());
    if (problemCount > listed)
        text += QStringLiteral("\n\n") + MoreText(problemCount - listed) + u'.';
    return text;
}

QString MissingQuestionsText(std::int32_t count)
{
    //: A review: %n due questions could not be found in their lesson files.
    return TMessages::tr("%n вопросов не найдены: файл урока перемещён или изменён", nullptr, count);
}

QString ReviewPositionText(const TReviewPosition &position)
{
    if (position.Index <= 0)
        return {};
    const QString name = QFileInfo(DecodePath(position.LessonPath)).fileName();
    //: A review runs: it is at question %1 of %2, which comes from the lesson file %3.
    return TMessages::tr("Повторение %1 из %2 · %3").arg(Number(position.Index), Number(position.Count), name);
}

QString DueTodayText(std::int64_t due)
{
    //: The notice at start-up: %1 questions are due for review today; Ctrl+R starts it.
    return TMessages::tr("Сегодня к повторению: %1 — Ctrl+R").arg(due);
}

QString UnreadLessonsText(const std::vector<TUnreadLesson> &lessons)
{
    QString text;
    for (const TUnreadLesson &lesson : lessons)
        //: %1 is the lesson file's path, %2 why it could not be read.
        text += u'\n'
                + TMessages::tr("Не удалось прочитать урок %1: %2")
                      .arg(QDir::toNativeSeparators(DecodePath(lesson.Path)), ErrorMessage(lesson.Failure));
    return text;
}

QString NoticeText(const TNotice &notice)
{
    switch (notice.Kind) {
    case TNoticeKind::LessonAborted: return TMessages::tr("Урок прерван!");
    case TNoticeKind::LessonProblems: return ProblemSummary(notice.Problems, notice.ProblemCount);
    case TNoticeKind::ImportProblems: return ImportSummary(notice.Format, notice.ImportProblems, notice.ProblemCount);
    //: %1 is where the damaged history file went, %2 the new history file.
    case TNoticeKind::HistoryMovedAside:
        return TMessages::tr("Повреждённый файл истории перенесён в %1. Уроки снова записываются в %2.")
            .arg(Quoted(FromUtf8(notice.Path)), Quoted(FromUtf8(notice.Other)));
    }
    return {};
}

QString ProblemListRu(const std::vector<TLessonProblem> &problems, std::size_t shown)
{
    QString text;
    for (std::size_t i = 0; i < problems.size() && i < shown; ++i) {
        const TLessonProblem &problem = problems[i];
        // A problem of the lesson as a whole names no question.
        if (problem.Question > 0)
            text += QuestionAndLine(problem.Question, problem.Line);
        text += Describe(problem) + u'\n';
    }
    if (problems.size() > shown)
        text += MoreText(static_cast<std::int64_t>(problems.size() - shown)) + u'\n';
    return text;
}

QString WriteChangesRu(const std::vector<TLessonProblem> &changes, std::size_t shown)
{
    QString text;
    for (std::size_t i = 0; i < changes.size() && i < shown; ++i) {
        const TLessonProblem &change = changes[i];
        text += QuestionAndLine(change.Question, change.Line);
        if (change.Kind == TProblemKind::LineCut)
            //: Saving a lesson: a line of %1 bytes keeps its first 200.
            text += TMessages::tr("из %1 байт останутся первые 200").arg(change.Count);
        else
            //: Saving a lesson: %1 missing lines of the last question are written as empty answers "#".
            text += TMessages::tr("недостающие строки (%1) будут дописаны пустыми ответами «#»").arg(6 - change.Count);
        text += u'\n';
    }
    if (changes.size() > shown)
        text += MoreText(static_cast<std::int64_t>(changes.size() - shown)) + u'\n';
    return text;
}

QString ImportChangesText(const QString &fileName, const std::vector<TImportProblem> &problems, std::size_t shown)
{
    //: %1 is the question file's name, %2 how many problems there are; a list of them follows.
    QString text = TMessages::tr("Вопросы из файла «%1» стали уроком, но не всё вошло в него как есть (%2):")
                       .arg(fileName, Number(static_cast<std::int64_t>(problems.size())))
                   + u'\n';
    for (std::size_t i = 0; i < problems.size() && i < shown; ++i)
        text += u'\n' + ImportLine(problems[i]);
    if (problems.size() > shown)
        text += u'\n' + MoreText(static_cast<std::int64_t>(problems.size() - shown)) + u'.';
    return text;
}

QString MistakesSlashesText(std::int64_t slashes)
{
    if (slashes == 0)
        return {};
    //: Added to the notice of saved mistakes: %1 slashes of the questions became line breaks.
    return QStringLiteral("\n\n")
           + TMessages::tr("В уроке «/» — перенос строки, поэтому косые черты в вопросах (%1) стали переносами.")
                 .arg(slashes);
}

TTrueFalseWords ImportedTrueFalseWords() noexcept
{
    // Lesson content written into the lesson's file, not words of the window: they stay in the
    // learners' language whatever language the window speaks.
    return {"Верно", "Неверно"};
}

} // namespace quenlark

namespace {

/// The catalogue's texts with a count take their Russian forms from the Russian translation: every
/// program that has the catalogue installs it as its application object is made.
void InstallCatalogueForms()
{
    quenlark::InstallRussianForms();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallCatalogueForms)
