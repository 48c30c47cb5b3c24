// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Messages.h"

#include "formats/QuestionFormats.h"
#include "ui/TextCodec.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <string>
#include <utility>

namespace quenlark {

namespace {

QString FromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string Quoted(const std::string &path)
{
    return "«" + path + "»";
}

/// What a system error number says of a file that was to be written.
std::string WriteCauseRu(int err)
{
    switch (err) {
    case 0: return "это не обычный файл и не ссылка на файл";
    case ENOENT: return "нет такой папки";
    case ENOTDIR: return "часть пути — не папка";
    case EACCES:
    case EPERM: return "нет доступа";
    case EROFS: return "диск только для чтения";
    case EISDIR: return "на этом месте папка";
    case ENOSPC: return "на диске нет места";
#ifdef EDQUOT
    case EDQUOT: return "исчерпана дисковая квота";
#endif
    case EFBIG: return "файл превысил допустимый размер";
    case ELOOP: return "слишком много символических ссылок";
    case ENAMETOOLONG: return "слишком длинное имя";
    case EMFILE:
    case ENFILE: return "открыто слишком много файлов";
    case EIO: return "ошибка ввода-вывода";
    default: return "системная ошибка " + std::to_string(err);
    }
}

std::string Describe(const TLessonProblem &problem)
{
    const std::string count = std::to_string(problem.Count);
    switch (problem.Kind) {
    case TProblemKind::NoMarkedAnswer: return "нет ответа, отмеченного «@»";
    case TProblemKind::SeveralMarkedAnswers: return "отмечено ответов: " + count + ", засчитывается последний";
    case TProblemKind::TooManyBlanks: return "пустых ответов «#»: " + count + ", а можно не больше трёх";
    case TProblemKind::EmptyQuestion: return "пустой вопрос";
    case TProblemKind::LineCut: return "в строке " + count + " байт, останутся первые 200";
    case TProblemKind::ShortLastGroup: return "файл кончается на " + count + "-й строке вопроса из шести";
    case TProblemKind::NotInEncoding: return "знаков, которых нет в кодировке Windows-1251: " + count;
    case TProblemKind::EmptyLesson: return "в файле нет ни одного вопроса";
    case TProblemKind::InvalidUtf8: return "файл начинается с метки UTF-8, но с этой строки его текст не в UTF-8";
    case TProblemKind::MixedLineEnds:
        return "эта строка кончается на CR, а строки до неё — на LF: концы строк смешаны, "
               "и все строки читаются до CR";
    }
    return {};
}

/// A Moodle question type as the Russian Moodle names it; empty for a type of no known name.
std::string_view MoodleTypeRu(std::string_view type)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 18> kTypes {{
        {"shortanswer", "короткий ответ"},
        {"match", "на соответствие"},
        {"matching", "на соответствие"},
        {"randomsamatch", "случайный на соответствие"},
        {"essay", "эссе"},
        {"numerical", "числовой"},
        {"description", "описание"},
        {"multianswer", "вложенные ответы (Cloze)"},
        {"cloze", "вложенные ответы (Cloze)"},
        {"calculated", "вычисляемый"},
        {"calculatedsimple", "простой вычисляемый"},
        {"calculatedmulti", "множественный вычисляемый"},
        {"ddwtos", "перетаскивание в текст"},
        {"gapselect", "выбор пропущенных слов"},
        {"ddimageortext", "перетаскивание на изображение"},
        {"ddmarker", "перетаскивание маркеров"},
        {"ordering", "упорядочивание"},
        {"random", "случайный"},
    }};
    for (const auto &[name, russian] : kTypes) {
        if (name == type)
            return russian;
    }
    return {};
}

std::string DescribeImport(const TImportProblem &problem)
{
    const std::string count = std::to_string(problem.Count);
    switch (problem.Issue) {
    case TImportIssue::Description: return "текст без блока ответов";
    case TImportIssue::Essay: return "вопрос-эссе (пустой блок ответов)";
    case TImportIssue::ShortAnswer: return "вопрос с кратким ответом";
    case TImportIssue::Numerical: return "числовой вопрос";
    case TImportIssue::Matching: return "вопрос на соответствие";
    case TImportIssue::BadBraces: return "скобки блока ответов не парные";
    case TImportIssue::TooFewAnswers: return "меньше двух ответов";
    case TImportIssue::TooManyAnswers: return "ответов " + count + ", а в вопросе урока их не больше пяти";
    case TImportIssue::NoRightAnswer: return "ни один ответ не отмечен «=» как правильный";
    case TImportIssue::WeightsOnly: return "у ответов есть веса, но ни один не даёт полного балла";
    case TImportIssue::SeveralRight: return "правильных ответов " + count + ", а в вопросе урока он один";
    case TImportIssue::EmptyQuestion: return "нет текста вопроса";
    case TImportIssue::EmptyAnswer: return "у ответа нет текста";
    case TImportIssue::WrongAnswerAt: return "неправильный ответ начинается с «@», которым в уроке отмечен правильный";
    case TImportIssue::AnswerIsBlankMark: return "ответ «#» в уроке означает пустое место";
    case TImportIssue::NotStarted: return "вопрос не начат, строка не прочитана";
    case TImportIssue::NotFinished: return "вопрос не закончен до начала следующего";
    case TImportIssue::UnknownLetter: return "«ANSWER: " + problem.Detail + "» не называет ни одного варианта";
    case TImportIssue::EndsUnfinished: return "файл кончается раньше строки ANSWER вопроса";
    case TImportIssue::TextCut: return "в тексте " + count + " байт, останутся первые 200";
    case TImportIssue::OtherType: {
        const std::string_view russian = MoodleTypeRu(problem.Detail);
        if (russian.empty())
            return "вопрос типа «" + problem.Detail + "»";
        return "вопрос типа «" + std::string(russian) + "» (в Moodle — " + problem.Detail + ")";
    }
    case TImportIssue::MultipleSelect: return "вопрос с выбором нескольких ответов";
    case TImportIssue::EmptyAnswerDropped:
        return problem.Count > 1 ? "ответы без текста (" + count + ") не вошли в вопрос"
                                 : "ответ без текста не вошёл в вопрос";
    case TImportIssue::PartialCredit: return "ответ с частью балла стал неправильным";
    case TImportIssue::XmlError: return "файл XML дальше этой строки не читается";
    case TImportIssue::AnswerBreakToSpace: return "перенос строки в ответе стал пробелом";
    case TImportIssue::UnknownEntity:
        return problem.Count == 1 ? "HTML-сущность «&" + problem.Detail + ";» неизвестна и осталась как есть"
                                  : "неизвестных HTML-сущностей " + count + " (первая — «&" + problem.Detail
                                        + ";»), они остались как есть";
    case TImportIssue::SlashBreaks: return "косая черта «/» в вопросе станет переносом строки в уроке (" + count + ")";
    case TImportIssue::NoCharacter:
        return problem.Count == 1 ? "«" + problem.Detail + "» в HTML не может быть в тексте и пропущено"
                                  : "ссылок и знаков в HTML, которых не может быть в тексте: " + count + " (первое — «"
                                        + problem.Detail + "»), они пропущены";
    case TImportIssue::ControlToSpace:
        return problem.Count == 1 ? "табуляция или управляющий знак стал пробелом"
                                  : "табуляций и управляющих знаков, ставших пробелами: " + count;
    case TImportIssue::ItemTooLong:
        return "вопрос занимает " + count + " байт, а вопрос больше " + std::to_string(kMaxItemBytes)
               + " байт не читается";
    case TImportIssue::XmlTooManyAttributes:
        return "у элемента XML больше " + count + " атрибутов, файл дальше не читается";
    case TImportIssue::XmlMarkupTooLong:
        return "тег или объявление типа документа длиннее " + count + " байт, файл дальше не читается";
    case TImportIssue::XmlQuestionCut: return "вопрос не дочитан: его обрывает ошибка в строке " + count;
    case TImportIssue::DtdEntity:
        return problem.Count == 1
                   ? "ссылка на сущность «&" + problem.Detail + ";» из объявления типа документа пропущена"
                   : "ссылок на сущности из объявления типа документа пропущено: " + count + " (первая — «&"
                         + problem.Detail + ";»)";
    case TImportIssue::XmlTextCut: return "текст длиннее " + count + " байт прочитан только до этой длины";
    case TImportIssue::HtmlTooManyAttributes: return "у HTML-элемента в тексте больше " + count + " атрибутов";
    case TImportIssue::NoWrongAnswer:
        return "в списке нет другого ответа, чтобы стать неправильным к «" + problem.Detail + "»";
    case TImportIssue::BlankRow: return "пустая строка пропущена";
    case TImportIssue::ShortRow: return "в строке одно слово, без ответа";
    case TImportIssue::LongRow: return "в строке " + count + " ячеек, после шестой они не вошли";
    case TImportIssue::UnclosedQuote: return "файл кончается внутри ячейки в кавычках, которая начинается здесь";
    case TImportIssue::InactiveEntries:
        return problem.Count == 1 ? "слово отмечено как неактивное" : "неактивных слов " + count + ", первое здесь";
    case TImportIssue::NoComment: return "у слова «" + problem.Detail + "» нет комментария, по которому о нём спросить";
    case TImportIssue::EmptyEntry:
        return problem.Detail.empty() ? "слово без текста" : "у слова «" + problem.Detail + "» нет перевода";
    case TImportIssue::NotKvtml: return "документ «" + problem.Detail + "» — не словарь KVTML";
    case TImportIssue::ClozeNote: return "карточка с пропусками (тип «" + problem.Detail + "»)";
    case TImportIssue::OneFieldNote: return "у карточки меньше двух полей (тип «" + problem.Detail + "»)";
    case TImportIssue::UnknownNoteType: return "тип карточки не найден в коллекции";
    case TImportIssue::MediaLeftOut:
        return problem.Count == 1 ? "звук или картинка «" + problem.Detail + "» не вошли"
                                  : "звуков и картинок не вошло: " + count + " (первый — «" + problem.Detail + "»)";
    case TImportIssue::Image: {
        const std::string name = problem.Detail.empty() ? std::string() : " «" + problem.Detail + "»";
        return problem.Count == 1
                   ? "в уроке нет картинок: картинка" + name + " не показывается, вопрос прочитан без неё"
                   : "в уроке нет картинок: картинки (" + count + ", первая" + name
                         + ") не показываются, вопрос прочитан без них";
    }
    }
    return {};
}

const char *FormatNameRu(TQuestionFormat format)
{
    switch (format) {
    case TQuestionFormat::Lesson: return "урока";
    case TQuestionFormat::Gift: return "GIFT";
    case TQuestionFormat::Aiken: return "Aiken";
    case TQuestionFormat::MoodleXml: return "Moodle XML";
    case TQuestionFormat::Csv: return "списка слов";
    case TQuestionFormat::Kvtml: return "KVTML";
    case TQuestionFormat::AnkiPackage: return "колоды Anki";
    }
    return "";
}

/// The error box's text of a history that cannot be used, as UTF-8 with the path's own bytes.
std::string HistoryMessage(const Error &error)
{
    const TErrorData &data = error.data();
    const std::string path = Quoted(data.Path);
    switch (error.kind()) {
    case TErrorKind::HistoryDamaged:
        return "Файл истории " + path
               + " повреждён, уроки не записываются. Файл оставлен как есть; "
                 "кнопка «Начать историю заново» в окне «Статистика» переносит его в сторону и начинает "
                 "новую историю.";
    case TErrorKind::HistoryBusy:
        return "Файл истории " + path + " занят другой программой дольше " + std::to_string(data.Number)
               + " с: урок не записан. Следующие уроки записываются, как только файл освободится.";
    case TErrorKind::HistoryReadOnly:
        return "Файл истории " + path + " открыт только для чтения: уроки не записываются.";
    case TErrorKind::HistoryUnusable:
        return "Файл истории " + path + " не удалось использовать (" + data.Text + ": " + data.Detail
               + "): урок не записан.";
    case TErrorKind::HistoryNoHome: return "Нет домашней папки, в которой хранится история: уроки не записываются.";
    case TErrorKind::HistoryNoFolder:
        return "Не удалось создать папку истории " + path + " (" + data.Detail + "): уроки не записываются.";
    case TErrorKind::HistoryNoFile:
        return "Не удалось создать файл истории " + path + " (" + data.Detail + "): уроки не записываются.";
    case TErrorKind::HistoryNewer:
        return "Файл истории " + path + " записан более новой версией программы: уроки не записываются.";
    case TErrorKind::HistoryNotMoved:
        return "Не удалось перенести повреждённый файл истории " + path + " в " + Quoted(data.Text) + " (" + data.Detail
               + ").";
    case TErrorKind::HistoryNotRestarted: return "Не удалось начать новую историю в " + path + ".";
    case TErrorKind::HistoryLink:
        return "Файл истории " + path
               + " — символическая ссылка; история через ссылку не открывается: уроки не записываются.";
    case TErrorKind::HistoryForeign:
        return "Файл " + path
               + " — база данных другой программы, а не история уроков: она оставлена как есть, уроки не "
                 "записываются.";
    case TErrorKind::SameFile: return "Этот файл нельзя заменить: это открытый урок. Выберите другое имя.";
    case TErrorKind::WriteFailed:
        if (data.Text == "backup")
            return "Урок не сохранён: не удалось записать его резервную копию " + path + " ("
                   + WriteCauseRu(static_cast<int>(data.Number)) + ").";
        return "Файл " + path + " не записан (" + WriteCauseRu(static_cast<int>(data.Number)) + ").";
    case TErrorKind::PackageDamaged: return "Эту колоду Anki прочитать нельзя (" + data.Detail + ").";
    case TErrorKind::PackageTooLarge:
        return "Колода Anki не открыта: её коллекция больше " + std::to_string(data.Number)
               + " байт в распакованном виде.";
    case TErrorKind::PackageTooManyFiles:
        return "Колода Anki не открыта: в ней больше " + std::to_string(data.Number) + " файлов.";
    case TErrorKind::PackageNoCollection: return "В этом архиве нет коллекции Anki: это не колода Anki.";
    case TErrorKind::NotInEncoding:
        return "Вопрос " + std::to_string(data.Number) + ": в кодировке Windows-1251 нет некоторых знаков его текста.";
    case TErrorKind::NotMoodleXml:
        return "Это не тест Moodle XML: корневой элемент файла — <" + data.Text + ">, а не <quiz>.";
    // The failures of reading and converting show the same text everywhere.
    case TErrorKind::InOut:
    case TErrorKind::Convert:
    case TErrorKind::NotRegularFile:
    case TErrorKind::FileChanged:
    case TErrorKind::SizeMismatch:
    case TErrorKind::TooManyQuestions: break;
    }
    return error.message();
}

} // namespace

QString ErrorMessage(const Error &error)
{
    return DecodeMessage(HistoryMessage(error));
}

QString DescribeProblemRu(const TLessonProblem &problem)
{
    return FromUtf8(Describe(problem));
}

QString ProblemSummary(std::span<const TLessonProblem> problems, std::int64_t problemCount)
{
    std::string text = "Урок открыт, но в нём есть ошибки оформления (" + std::to_string(problemCount) + "):\n";
    for (const TLessonProblem &problem : problems) {
        text += "\n";
        if (problem.Question > 0)
            text += "вопрос " + std::to_string(problem.Question) + ", ";
        if (problem.Line > 0)
            text += "строка " + std::to_string(problem.Line) + ": ";
        text += Describe(problem) + ".";
    }
    const auto listed = static_cast<std::int64_t>(problems.size());
    if (problemCount > listed)
        text += "\n\n…и ещё " + std::to_string(problemCount - listed) + ".";
    return FromUtf8(text);
}

QString ProblemSummary(const TLessonReport &report, std::size_t shown)
{
    const std::span<const TLessonProblem> problems(report.Problems);
    return ProblemSummary(problems.first(std::min(shown, problems.size())), report.ProblemCount);
}

QString ImportProblemLine(const TImportProblem &problem)
{
    return FromUtf8("строка " + std::to_string(problem.Line) + ": " + (IsSkipped(problem.Issue) ? "пропущено — " : "")
                    + DescribeImport(problem) + ".");
}

QString ImportSummary(TQuestionFormat format, std::span<const TImportProblem> problems, std::int64_t problemCount)
{
    if (problemCount == 0)
        return {};
    std::string text = "Вопросы прочитаны из файла " + std::string(FormatNameRu(format))
                       + ", но не всё вошло в урок как есть (" + std::to_string(problemCount) + "):\n";
    for (const TImportProblem &problem : problems) {
        text += "\nстрока " + std::to_string(problem.Line) + ": " + (IsSkipped(problem.Issue) ? "пропущено — " : "")
                + DescribeImport(problem) + ".";
    }
    const auto listed = static_cast<std::int64_t>(problems.size());
    if (problemCount > listed)
        text += "\n\n…и ещё " + std::to_string(problemCount - listed) + ".";
    return FromUtf8(text);
}

QString MissingQuestionsText(std::int32_t count)
{
    const std::int32_t last = count % 10;
    const bool teen = count % 100 >= 11 && count % 100 <= 14;
    const char *words = !teen && last == 1                ? "вопрос не найден"
                        : !teen && last >= 2 && last <= 4 ? "вопроса не найдены"
                                                          : "вопросов не найдены";
    return QString::number(count) + QLatin1Char(' ') + QString::fromUtf8(words)
           + QString::fromUtf8(": файл урока перемещён или изменён");
}

QString ReviewPositionText(const TReviewPosition &position)
{
    if (position.Index <= 0)
        return {};
    const QString name = QFileInfo(DecodePath(position.LessonPath)).fileName();
    return QString::fromUtf8("Повторение %1 из %2 · %3").arg(position.Index).arg(position.Count).arg(name);
}

QString DueTodayText(std::int64_t due)
{
    return QString::fromUtf8("Сегодня к повторению: %1 — Ctrl+R").arg(due);
}

QString UnreadLessonsText(const std::vector<TUnreadLesson> &lessons)
{
    QString text;
    for (const TUnreadLesson &lesson : lessons)
        text += QString::fromUtf8("\nНе удалось прочитать урок %1: %2")
                    .arg(QDir::toNativeSeparators(DecodePath(lesson.Path)), ErrorMessage(lesson.Failure));
    return text;
}

QString NoticeText(const TNotice &notice)
{
    switch (notice.Kind) {
    case TNoticeKind::LessonAborted: return QString::fromUtf8("Урок прерван!");
    case TNoticeKind::LessonProblems: return ProblemSummary(notice.Problems, notice.ProblemCount);
    case TNoticeKind::ImportProblems: return ImportSummary(notice.Format, notice.ImportProblems, notice.ProblemCount);
    case TNoticeKind::HistoryMovedAside:
        return FromUtf8("Повреждённый файл истории перенесён в «" + notice.Path + "». Уроки снова записываются в «"
                        + notice.Other + "».");
    }
    return {};
}

QString ProblemListRu(const std::vector<TLessonProblem> &problems, std::size_t shown)
{
    std::string text;
    for (std::size_t i = 0; i < problems.size() && i < shown; ++i) {
        const TLessonProblem &problem = problems[i];
        // A problem of the lesson as a whole names no question.
        if (problem.Question > 0)
            text += "вопрос " + std::to_string(problem.Question) + ", строка " + std::to_string(problem.Line) + ": ";
        text += Describe(problem) + "\n";
    }
    if (problems.size() > shown)
        text += "…и ещё " + std::to_string(problems.size() - shown) + "\n";
    return FromUtf8(text);
}

QString WriteChangesRu(const std::vector<TLessonProblem> &changes, std::size_t shown)
{
    std::string text;
    for (std::size_t i = 0; i < changes.size() && i < shown; ++i) {
        const TLessonProblem &change = changes[i];
        text += "вопрос " + std::to_string(change.Question) + ", строка " + std::to_string(change.Line) + ": ";
        if (change.Kind == TProblemKind::LineCut)
            text += "из " + std::to_string(change.Count) + " байт останутся первые 200";
        else
            text += "недостающие строки (" + std::to_string(6 - change.Count) + ") будут дописаны пустыми ответами «#»";
        text += "\n";
    }
    if (changes.size() > shown)
        text += "…и ещё " + std::to_string(changes.size() - shown) + "\n";
    return FromUtf8(text);
}

QString ImportChangesText(const QString &fileName, const std::vector<TImportProblem> &problems, std::size_t shown)
{
    QString text = FromUtf8("Вопросы из файла «%1» стали уроком, но не всё вошло в него как есть (%2):\n")
                       .arg(fileName)
                       .arg(problems.size());
    for (std::size_t i = 0; i < problems.size() && i < shown; ++i)
        text += u'\n' + ImportProblemLine(problems[i]);
    if (problems.size() > shown)
        text += FromUtf8("\n…и ещё " + std::to_string(problems.size() - shown) + ".");
    return text;
}

QString MistakesSlashesText(std::int64_t slashes)
{
    if (slashes == 0)
        return {};
    return FromUtf8("\n\nВ уроке «/» — перенос строки, поэтому косые черты в вопросах (" + std::to_string(slashes)
                    + ") стали переносами.");
}

TTrueFalseWords ImportedTrueFalseWords() noexcept
{
    return {"Верно", "Неверно"};
}

namespace {

QString FilterOf(const TReadFormat &format)
{
    // Formats of no name of their own go by the window's words.
    QString name = FromUtf8(std::string(format.Name));
    switch (format.Format) {
    case TQuestionFormat::Lesson: name = QString::fromUtf8("Уроки"); break;
    case TQuestionFormat::Csv: name = QString::fromUtf8("Списки слов"); break;
    case TQuestionFormat::Kvtml: name = QString::fromUtf8("Словари KDE"); break;
    case TQuestionFormat::AnkiPackage: name = QString::fromUtf8("Колоды Anki"); break;
    case TQuestionFormat::Gift:
    case TQuestionFormat::Aiken:
    case TQuestionFormat::MoodleXml: break;
    }
    return name + QStringLiteral(" (") + FromUtf8(std::string(format.Patterns)) + u')';
}

} // namespace

QStringList ReadFormatFilters(bool lessonsFirst)
{
    QStringList filters;
    for (const TReadFormat &format : ReadFormats()) {
        if (format.Format != TQuestionFormat::Lesson)
            filters << FilterOf(format);
        else if (lessonsFirst)
            filters.prepend(FilterOf(format));
    }
    if (!lessonsFirst)
        filters << FilterOf(ReadFormats().front());
    return filters << QString::fromUtf8("Все файлы (*)");
}

std::optional<TQuestionFormat> FilterFormat(const QString &filter)
{
    for (const TReadFormat &format : ReadFormats()) {
        if (FilterOf(format) == filter && format.ReadWhenChosen)
            return format.Format;
    }
    return std::nullopt;
}

} // namespace quenlark
