<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>Banner</name>
    <message>
        <location filename="../src/ui/Banner.cpp" line="+79"/>
        <source>тренажёр языковых тестов</source>
        <extracomment>Under the program&apos;s name in the banner of the &quot;About&quot; window; at most about 330 pixels wide in bold Tahoma of 11 pixels.</extracomment>
        <translation>language test trainer</translation>
    </message>
</context>
<context>
    <name>EditorProblems</name>
    <message>
        <location filename="../src/ui/EditorProblems.cpp" line="+19"/>
        <source>текст вопроса</source>
        <translation>the question text</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ответ %1</source>
        <translation>answer %1</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>отметьте правильный ответ</source>
        <translation>mark the right answer</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>отмечено правильных ответов: %1, оставьте один</source>
        <translation>%1 answers are marked right; keep one</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>нужно хотя бы два ответа</source>
        <translation>at least two answers are needed</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>впишите текст вопроса</source>
        <translation>type the question text</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 длиннее, чем вмещает урок, и при сохранении его конец пропадёт; сократите его</source>
        <translation>%1 is longer than a lesson can hold, and its end will be lost on saving; shorten it</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>в файле у него не все ответы; при сохранении недостающие станут пустыми</source>
        <translation>some of its answers are missing in the file; saving will add them as empty ones</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>знаков, которых нет в кодировке Windows-1251: %1; урок можно сохранить в UTF-8</source>
        <translation>characters not in the Windows-1251 encoding: %1; the lesson can be saved in UTF-8</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>добавьте хотя бы один вопрос</source>
        <translation>add at least one question</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Вопрос %1: %2</source>
        <translation>Question %1: %2</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Вопрос %1: ответ %2 не поместится в строку тренажёра, его конец не будет виден; сократите его</source>
        <translation>Question %1: answer %2 will not fit in the trainer’s row, and its end will not be seen; shorten it</translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <location filename="../src/ui/Translations.cpp" line="+66"/>
        <source>Русский</source>
        <extracomment>The name of the language of this translation, in that language: it names it in the menu that chooses the window&apos;s language.</extracomment>
        <translation>English</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <location filename="../src/ui/Messages.cpp" line="+43"/>
        <source>«%1»</source>
        <extracomment>Quotes around a file name or a word of a file inside a sentence.</extracomment>
        <translation>“%1”</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>это не обычный файл и не ссылка на файл</source>
        <extracomment>Why a file was not written: the path names something that is neither a file nor a link to one.</extracomment>
        <translation>it is neither a regular file nor a link to one</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>нет такой папки</source>
        <translation>no such folder</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>часть пути — не папка</source>
        <translation>a part of the path is not a folder</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>нет доступа</source>
        <translation>access denied</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>диск только для чтения</source>
        <translation>the disk is read-only</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>на этом месте папка</source>
        <translation>there is a folder in its place</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>на диске нет места</source>
        <translation>no space left on the disk</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>исчерпана дисковая квота</source>
        <translation>the disk quota is exhausted</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>файл превысил допустимый размер</source>
        <translation>the file is larger than allowed</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>слишком много символических ссылок</source>
        <translation>too many symbolic links</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>слишком длинное имя</source>
        <translation>the name is too long</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>открыто слишком много файлов</source>
        <translation>too many open files</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ошибка ввода-вывода</source>
        <translation>input/output error</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>системная ошибка %1</source>
        <extracomment>%1 is the number of an error of the operating system (errno).</extracomment>
        <translation>system error %1</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>нет ответа, отмеченного «@»</source>
        <extracomment>A problem of a question of a lesson file; &quot;@&quot; marks the right answer in the file.</extracomment>
        <translation>no answer is marked with “@”</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>отмечено ответов: %1, засчитывается последний</source>
        <extracomment>%1 is how many answers of the question are marked right with &quot;@&quot;.</extracomment>
        <translation>answers marked: %1; the last one counts</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>пустых ответов «#»: %1, а можно не больше трёх</source>
        <extracomment>&quot;#&quot; stands for an empty answer in a lesson file; %1 is how many there are.</extracomment>
        <translation>empty answers “#”: %1, but at most three are allowed</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>пустой вопрос</source>
        <translation>empty question</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>в строке %1 байт, останутся первые 200</source>
        <extracomment>%1 is the length of the line in bytes; a line keeps its first 200 bytes.</extracomment>
        <translation>the line has %1 bytes; the first 200 will be kept</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>файл кончается на %1-й строке вопроса из шести</source>
        <extracomment>A question of a lesson has six lines; %1 is the line of the last question the file ends on.</extracomment>
        <translation>the file ends at line %1 of a question’s six</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>знаков, которых нет в кодировке Windows-1251: %1</source>
        <extracomment>%1 is how many characters of the question cannot be written in the Windows-1251 encoding.</extracomment>
        <translation>characters that are not in the Windows-1251 encoding: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>в файле нет ни одного вопроса</source>
        <translation>the file has no questions</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>файл начинается с метки UTF-8, но с этой строки его текст не в UTF-8</source>
        <translation>the file starts with a UTF-8 mark, but from this line on its text is not UTF-8</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>эта строка кончается на CR, а строки до неё — на LF: концы строк смешаны, и все строки читаются до CR</source>
        <translation>this line ends with CR, but the lines before it end with LF: the line ends are mixed, and every line is read up to a CR</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>короткий ответ</source>
        <extracomment>The names of Moodle&apos;s question types, as the Moodle of the window&apos;s language calls them.</extracomment>
        <translation>short answer</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+1"/>
        <source>на соответствие</source>
        <translation>matching</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>случайный на соответствие</source>
        <translation>random short-answer matching</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>эссе</source>
        <translation>essay</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>числовой</source>
        <translation>numerical</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>описание</source>
        <translation>description</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+1"/>
        <source>вложенные ответы (Cloze)</source>
        <translation>embedded answers (Cloze)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>вычисляемый</source>
        <translation>calculated</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>простой вычисляемый</source>
        <translation>calculated simple</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>множественный вычисляемый</source>
        <translation>calculated multichoice</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>перетаскивание в текст</source>
        <translation>drag and drop into text</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>выбор пропущенных слов</source>
        <translation>select missing words</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>перетаскивание на изображение</source>
        <translation>drag and drop onto image</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>перетаскивание маркеров</source>
        <translation>drag and drop markers</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>упорядочивание</source>
        <translation>ordering</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>случайный</source>
        <translation>random</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>текст без блока ответов</source>
        <extracomment>What became of an item of a question file (GIFT, Aiken, Moodle XML, a word list) on its way into a lesson.</extracomment>
        <translation>a text without an answer block</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>вопрос-эссе (пустой блок ответов)</source>
        <translation>an essay question (empty answer block)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>вопрос с кратким ответом</source>
        <translation>a short-answer question</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>числовой вопрос</source>
        <translation>a numerical question</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>вопрос на соответствие</source>
        <translation>a matching question</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>скобки блока ответов не парные</source>
        <translation>the braces of the answer block do not match</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>меньше двух ответов</source>
        <translation>fewer than two answers</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>ответов %1, а в вопросе урока их не больше пяти</source>
        <extracomment>%1 is how many answers the item has; a question of a lesson has at most five.</extracomment>
        <translation>%1 answers, but a question of a lesson has at most five</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>ни один ответ не отмечен «=» как правильный</source>
        <extracomment>In GIFT, &quot;=&quot; marks the right answer.</extracomment>
        <translation>no answer is marked right with “=”</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>у ответов есть веса, но ни один не даёт полного балла</source>
        <translation>the answers have weights, but none gives full marks</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>правильных ответов %1, а в вопросе урока он один</source>
        <translation>%1 right answers, but a question of a lesson has one</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>нет текста вопроса</source>
        <translation>the question has no text</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>у ответа нет текста</source>
        <translation>an answer has no text</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>неправильный ответ начинается с «@», которым в уроке отмечен правильный</source>
        <extracomment>In a lesson file &quot;@&quot; marks the right answer.</extracomment>
        <translation>a wrong answer starts with “@”, which marks the right one in a lesson</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>ответ «#» в уроке означает пустое место</source>
        <extracomment>In a lesson file an answer &quot;#&quot; stands for an empty place.</extracomment>
        <translation>an answer “#” means an empty place in a lesson</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>вопрос не начат, строка не прочитана</source>
        <translation>no question started here; the line was not read</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>вопрос не закончен до начала следующего</source>
        <translation>the question does not end before the next one starts</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>«ANSWER: %1» не называет ни одного варианта</source>
        <extracomment>Aiken: %1 is what follows &quot;ANSWER:&quot; in the file.</extracomment>
        <translation>“ANSWER: %1” names none of the choices</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>файл кончается раньше строки ANSWER вопроса</source>
        <translation>the file ends before the question’s ANSWER line</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>в тексте %1 байт, останутся первые 200</source>
        <extracomment>%1 is the length of the text in bytes; it keeps its first 200 bytes.</extracomment>
        <translation>the text has %1 bytes; the first 200 will be kept</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>вопрос типа «%1»</source>
        <extracomment>%1 is a Moodle question type as Moodle names it in its files (e.g. &quot;essay&quot;).</extracomment>
        <translation>a question of type “%1”</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>вопрос типа «%1» (в Moodle — %2)</source>
        <extracomment>%1 is the question type&apos;s name in the window&apos;s language, %2 as Moodle names it in its files.</extracomment>
        <translation>a question of type “%1” (%2 in Moodle)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>вопрос с выбором нескольких ответов</source>
        <translation>a question with several answers to choose</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>ответы без текста (%1) не вошли в вопрос</source>
        <translation>answers without text (%1) were left out of the question</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ответ без текста не вошёл в вопрос</source>
        <translation>an answer without text was left out of the question</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ответ с частью балла стал неправильным</source>
        <translation>an answer with partial credit became a wrong one</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>файл XML дальше этой строки не читается</source>
        <translation>the XML file cannot be read past this line</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>перенос строки в ответе стал пробелом</source>
        <translation>a line break in an answer became a space</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>HTML-сущность «&amp;%1;» неизвестна и осталась как есть</source>
        <extracomment>%1 is the name of an HTML entity, as in &quot;&amp;nbsp;&quot;; %2 is how many unknown entities there are.</extracomment>
        <translation>the HTML entity “&amp;%1;” is unknown and was left as it is</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>неизвестных HTML-сущностей %2 (первая — «&amp;%1;»), они остались как есть</source>
        <translation>unknown HTML entities: %2 (the first is “&amp;%1;”); they were left as they are</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>косая черта «/» в вопросе станет переносом строки в уроке (%1)</source>
        <extracomment>In a lesson &quot;/&quot; in a question is a line break; %1 is how many slashes there are.</extracomment>
        <translation>a slash “/” in the question will become a line break in the lesson (%1)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>«%1» в HTML не может быть в тексте и пропущено</source>
        <extracomment>%1 is a character reference or character of HTML that no text may hold; %2 is how many there are.</extracomment>
        <translation>“%1” in HTML cannot be part of a text and was left out</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ссылок и знаков в HTML, которых не может быть в тексте: %2 (первое — «%1»), они пропущены</source>
        <translation>references and characters in HTML that cannot be part of a text: %2 (the first is “%1”); they were left out</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>табуляция или управляющий знак стал пробелом</source>
        <translation>a tab or control character became a space</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>табуляций и управляющих знаков, ставших пробелами: %1</source>
        <translation>tabs and control characters that became spaces: %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>вопрос занимает %1 байт, а вопрос больше %2 байт не читается</source>
        <extracomment>%1 is the question&apos;s length in bytes, %2 the longest question that is read, in bytes.</extracomment>
        <translation>the question takes %1 bytes, but a question of more than %2 bytes is not read</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>у элемента XML больше %1 атрибутов, файл дальше не читается</source>
        <translation>an XML element has more than %1 attributes; the file cannot be read further</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>тег или объявление типа документа длиннее %1 байт, файл дальше не читается</source>
        <translation>a tag or document type declaration is longer than %1 bytes; the file cannot be read further</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>вопрос не дочитан: его обрывает ошибка в строке %1</source>
        <extracomment>%1 is the number of the line with the error.</extracomment>
        <translation>the question was not read to its end: an error in line %1 cuts it off</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>ссылка на сущность «&amp;%1;» из объявления типа документа пропущена</source>
        <extracomment>%1 is the name of an entity declared in the XML document type, %2 how many references were left out.</extracomment>
        <translation>the reference to the entity “&amp;%1;” of the document type declaration was left out</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ссылок на сущности из объявления типа документа пропущено: %2 (первая — «&amp;%1;»)</source>
        <translation>references to entities of the document type declaration left out: %2 (the first is “&amp;%1;”)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>текст длиннее %1 байт прочитан только до этой длины</source>
        <translation>a text longer than %1 bytes was read only up to that length</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>у HTML-элемента в тексте больше %1 атрибутов</source>
        <translation>an HTML element in the text has more than %1 attributes</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>в списке нет другого ответа, чтобы стать неправильным к «%1»</source>
        <extracomment>A word list: %1 is the word that has no other answer of the list to be a wrong answer to it.</extracomment>
        <translation>the list has no other answer to be a wrong answer to “%1”</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>пустая строка пропущена</source>
        <translation>an empty line was skipped</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>в строке одно слово, без ответа</source>
        <translation>the line has one word and no answer</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>в строке %1 ячеек, после шестой они не вошли</source>
        <extracomment>A row of a word list (CSV): %1 is how many cells it has; those after the sixth are left out.</extracomment>
        <translation>the line has %1 cells; those after the sixth were left out</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>файл кончается внутри ячейки в кавычках, которая начинается здесь</source>
        <translation>the file ends inside a quoted cell that starts here</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>слово отмечено как неактивное</source>
        <extracomment>A KDE vocabulary (KVTML): %1 is how many of its words are marked inactive.</extracomment>
        <translation>the word is marked inactive</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>неактивных слов %1, первое здесь</source>
        <translation>%1 inactive words, the first one here</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>у слова «%1» нет комментария, по которому о нём спросить</source>
        <translation>the word “%1” has no comment to ask about it by</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>слово без текста</source>
        <translation>a word without text</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>у слова «%1» нет перевода</source>
        <translation>the word “%1” has no translation</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>документ «%1» — не словарь KVTML</source>
        <translation>the document “%1” is not a KVTML vocabulary</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>карточка с пропусками (тип «%1»)</source>
        <extracomment>An Anki deck: %1 is the name of the note type.</extracomment>
        <translation>a cloze note (type “%1”)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>у карточки меньше двух полей (тип «%1»)</source>
        <translation>the note has fewer than two fields (type “%1”)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>тип карточки не найден в коллекции</source>
        <translation>the note type is not in the collection</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>звук или картинка «%1» не вошли</source>
        <extracomment>An Anki deck: %1 is the file name of a sound or picture, %2 how many were left out.</extracomment>
        <translation>the sound or picture “%1” was left out</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>звуков и картинок не вошло: %2 (первый — «%1»)</source>
        <translation>sounds and pictures left out: %2 (the first is “%1”)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>в уроке нет картинок: картинка%1 не показывается, вопрос прочитан без неё</source>
        <extracomment>%1 is the picture&apos;s name with a space before it (« «name»»), or nothing when it has none.</extracomment>
        <translation>a lesson has no pictures: the picture%1 is not shown, and the question was read without it</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>в уроке нет картинок: картинки (%1, первая%2) не показываются, вопрос прочитан без них</source>
        <extracomment>%1 is how many pictures there are, %2 the first one&apos;s name with a space before it, or nothing.</extracomment>
        <translation>a lesson has no pictures: the pictures (%1, the first%2) are not shown, and the question was read without them</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>урока</source>
        <extracomment>Completes &quot;Вопросы прочитаны из файла …&quot; (the questions were read from a … file).</extracomment>
        <translation>lesson</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>списка слов</source>
        <extracomment>Completes &quot;Вопросы прочитаны из файла …&quot; (the questions were read from a … file).</extracomment>
        <translation>word list</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>колоды Anki</source>
        <extracomment>Completes &quot;Вопросы прочитаны из файла …&quot; (the questions were read from a … file).</extracomment>
        <translation>Anki deck</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Файл истории %1 повреждён, уроки не записываются. Файл оставлен как есть; кнопка «Начать историю заново» в окне «Статистика» переносит его в сторону и начинает новую историю.</source>
        <extracomment>%1 is the history file&apos;s path in quotes; «Начать историю заново» is a button of the statistics window.</extracomment>
        <translation>The history file %1 is damaged; lessons are not recorded. The file was left as it is; the button “Start the history anew” in the “Statistics” window moves it aside and starts a new history.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Файл истории %1 занят другой программой дольше %2 с: урок не записан. Следующие уроки записываются, как только файл освободится.</source>
        <extracomment>%1 is the history file&apos;s path, %2 the seconds waited.</extracomment>
        <translation>The history file %1 has been busy with another program for more than %2 s: the lesson was not recorded. The next lessons are recorded as soon as the file is free.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Файл истории %1 открыт только для чтения: уроки не записываются.</source>
        <translation>The history file %1 is open for reading only: lessons are not recorded.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Файл истории %1 не удалось использовать (%2: %3): урок не записан.</source>
        <extracomment>%1 is the history file&apos;s path; %2 and %3 are what SQLite said (in English).</extracomment>
        <translation>The history file %1 could not be used (%2: %3): the lesson was not recorded.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Нет домашней папки, в которой хранится история: уроки не записываются.</source>
        <translation>There is no home folder to keep the history in: lessons are not recorded.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Не удалось создать папку истории %1 (%2): уроки не записываются.</source>
        <extracomment>%1 is the folder&apos;s path, %2 why it could not be made (the system&apos;s words).</extracomment>
        <translation>The history folder %1 could not be created (%2): lessons are not recorded.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Не удалось создать файл истории %1 (%2): уроки не записываются.</source>
        <translation>The history file %1 could not be created (%2): lessons are not recorded.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Файл истории %1 записан более новой версией программы: уроки не записываются.</source>
        <translation>The history file %1 was written by a newer version of the program: lessons are not recorded.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Не удалось перенести повреждённый файл истории %1 в %2 (%3).</source>
        <extracomment>%1 is the damaged file&apos;s path, %2 where it was to go, %3 why it could not (the system&apos;s words).</extracomment>
        <translation>The damaged history file %1 could not be moved to %2 (%3).</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Не удалось начать новую историю в %1.</source>
        <translation>A new history could not be started in %1.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Файл истории %1 — символическая ссылка; история через ссылку не открывается: уроки не записываются.</source>
        <translation>The history file %1 is a symbolic link; the history is not opened through a link: lessons are not recorded.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Файл %1 — база данных другой программы, а не история уроков: она оставлена как есть, уроки не записываются.</source>
        <translation>The file %1 is another program’s database, not a history of lessons: it was left as it is, and lessons are not recorded.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Этот файл нельзя заменить: это открытый урок. Выберите другое имя.</source>
        <translation>This file cannot be replaced: it is the open lesson. Choose another name.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Урок не сохранён: не удалось записать его резервную копию %1 (%2).</source>
        <extracomment>%1 is the path of the backup copy, %2 why it could not be written.</extracomment>
        <translation>The lesson was not saved: its backup copy %1 could not be written (%2).</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Файл %1 не записан (%2).</source>
        <extracomment>%1 is the file&apos;s path, %2 why it could not be written.</extracomment>
        <translation>The file %1 was not written (%2).</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Эту колоду Anki прочитать нельзя (%1).</source>
        <extracomment>%1 is what is wrong with the archive (in English).</extracomment>
        <translation>This Anki deck cannot be read (%1).</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Колода Anki не открыта: её коллекция больше %1 байт в распакованном виде.</source>
        <translation>The Anki deck was not opened: its collection is larger than %1 bytes unpacked.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Колода Anki не открыта: в ней больше %1 файлов.</source>
        <translation>The Anki deck was not opened: it holds more than %1 files.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>В этом архиве нет коллекции Anki: это не колода Anki.</source>
        <translation>This archive holds no Anki collection: it is not an Anki deck.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Вопрос %1: в кодировке Windows-1251 нет некоторых знаков его текста.</source>
        <extracomment>%1 is the number of the question.</extracomment>
        <translation>Question %1: some characters of its text are not in the Windows-1251 encoding.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Это не тест Moodle XML: корневой элемент файла — &lt;%1&gt;, а не &lt;quiz&gt;.</source>
        <extracomment>%1 is the name of the root element the file has instead of &lt;quiz&gt;.</extracomment>
        <translation>This is not a Moodle XML quiz: the file’s root element is &lt;%1&gt;, not &lt;quiz&gt;.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>вопрос %1, строка %2: </source>
        <extracomment>Before a problem of a lesson: %1 is the question&apos;s number, %2 the line&apos;s number in the file.</extracomment>
        <translation>question %1, line %2: </translation>
    </message>
    <message>
        <location line="+8"/>
        <source>строка %1: пропущено — %2.</source>
        <extracomment>%1 is the line&apos;s number in the question file, %2 what became of the item there.</extracomment>
        <translation>line %1: skipped — %2.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>строка %1: %2.</source>
        <translation>line %1: %2.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Повторение ошибок</source>
        <extracomment>The kind of a round in the heading of its summary: the mistakes of a lesson again.</extracomment>
        <translation>Mistakes again</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Трудные вопросы</source>
        <extracomment>The kind of a round: the hardest questions of a lesson.</extracomment>
        <translation>Hardest questions</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Повторение на сегодня</source>
        <extracomment>The kind of a round: the questions due for review today.</extracomment>
        <translation>Today’s review</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Проверка урока</source>
        <extracomment>The kind of a round: the lesson editor&apos;s trial of a lesson.</extracomment>
        <translation>Lesson trial</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Урок</source>
        <extracomment>The kind of a round: a lesson as the settings order it.</extracomment>
        <translation>Lesson</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>…и ещё %1</source>
        <extracomment>The end of a list that shows only its first entries: %1 is how many are not shown.</extracomment>
        <translation>…and %1 more</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Урок открыт, но в нём есть ошибки оформления (%1):</source>
        <extracomment>The information box after opening a lesson: %1 is how many problems it has; a list of them follows.</extracomment>
        <translation>The lesson is open, but it breaks the lesson format (%1):</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>вопрос %1, </source>
        <extracomment>Before a problem of a lesson: %1 is the question&apos;s number.</extracomment>
        <translation>question %1, </translation>
    </message>
    <message>
        <location line="+3"/>
        <source>строка %1: </source>
        <extracomment>Before a problem of a lesson: %1 is the line&apos;s number in the file.</extracomment>
        <translation>line %1: </translation>
    </message>
    <message>
        <location line="+26"/>
        <source>Вопросы прочитаны из файла %1, но не всё вошло в урок как есть (%2):</source>
        <extracomment>The information box after importing: %1 names the kind of file (e.g. &quot;GIFT&quot;, &quot;списка слов&quot;), %2 is how many problems there are; a list of them follows.</extracomment>
        <translation>The questions were read from a %1 file, but not everything went into the lesson as it was (%2):</translation>
    </message>
    <message numerus="yes">
        <location line="+14"/>
        <source>%n вопросов не найдены: файл урока перемещён или изменён</source>
        <extracomment>A review: %n due questions could not be found in their lesson files.</extracomment>
        <translation>
            <numerusform>%n question not found: the lesson file was moved or changed</numerusform>
            <numerusform>%n questions not found: the lesson file was moved or changed</numerusform>
        </translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Повторение %1 из %2 · %3</source>
        <extracomment>A review runs: it is at question %1 of %2, which comes from the lesson file %3.</extracomment>
        <translation>Review %1 of %2 · %3</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Сегодня к повторению: %1 — Ctrl+R</source>
        <extracomment>The notice at start-up: %1 questions are due for review today; Ctrl+R starts it.</extracomment>
        <translation>Due for review today: %1 — Ctrl+R</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Не удалось прочитать урок %1: %2</source>
        <extracomment>%1 is the lesson file&apos;s path, %2 why it could not be read.</extracomment>
        <translation>The lesson %1 could not be read: %2</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Урок прерван!</source>
        <translation>Lesson aborted!</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Повреждённый файл истории перенесён в %1. Уроки снова записываются в %2.</source>
        <extracomment>%1 is where the damaged history file went, %2 the new history file.</extracomment>
        <translation>The damaged history file was moved to %1. Lessons are recorded in %2 again.</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>из %1 байт останутся первые 200</source>
        <extracomment>Saving a lesson: a line of %1 bytes keeps its first 200.</extracomment>
        <translation>of %1 bytes the first 200 will be kept</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>недостающие строки (%1) будут дописаны пустыми ответами «#»</source>
        <extracomment>Saving a lesson: %1 missing lines of the last question are written as empty answers &quot;#&quot;.</extracomment>
        <translation>the missing lines (%1) will be added as empty answers “#”</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Вопросы из файла «%1» стали уроком, но не всё вошло в него как есть (%2):</source>
        <extracomment>%1 is the question file&apos;s name, %2 how many problems there are; a list of them follows.</extracomment>
        <translation>The questions of the file “%1” became a lesson, but not everything went into it as it was (%2):</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>В уроке «/» — перенос строки, поэтому косые черты в вопросах (%1) стали переносами.</source>
        <extracomment>Added to the notice of saved mistakes: %1 slashes of the questions became line breaks.</extracomment>
        <translation>In a lesson “/” is a line break, so the slashes in the questions (%1) became line breaks.</translation>
    </message>
    <message>
        <location filename="../src/ui/FileFilters.cpp" line="+29"/>
        <source>Уроки</source>
        <extracomment>A filter of the dialogs that open files.</extracomment>
        <translation>Lessons</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Списки слов</source>
        <extracomment>A filter of the dialogs that open files: word lists (CSV, tab-separated text).</extracomment>
        <translation>Word lists</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Словари KDE</source>
        <extracomment>A filter of the dialogs that open files: KDE&apos;s vocabularies (KVTML).</extracomment>
        <translation>KDE vocabularies</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Колоды Anki</source>
        <extracomment>A filter of the dialogs that open files: Anki&apos;s decks.</extracomment>
        <translation>Anki decks</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Все файлы (*)</source>
        <extracomment>The last filter of the dialogs that open files.</extracomment>
        <translation>All files (*)</translation>
    </message>
</context>
<context>
    <name>TEditorActions</name>
    <message>
        <location filename="../src/ui/EditorActions.cpp" line="+28"/>
        <source>Новый</source>
        <translation>New</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Открыть…</source>
        <translation>Open…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Сохранить как…</source>
        <translation>Save as…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Отменить</source>
        <translation>Undo</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Повторить</source>
        <translation>Redo</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Добавить вопрос</source>
        <translation>Add question</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Удалить вопрос</source>
        <translation>Delete question</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Вопрос выше</source>
        <translation>Move question up</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Вопрос ниже</source>
        <translation>Move question down</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Ответ %1 правильный</source>
        <extracomment>%1 is the number of the answer, 1 to 5.</extracomment>
        <translation>Answer %1 is right</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Вставить строки таблицы</source>
        <translation>Paste table rows</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Вставить строки таблицы как вопросы: вопрос, правильный ответ и до четырёх неверных через табуляцию (%1 в списке вопросов)</source>
        <extracomment>%1 is the paste shortcut, as Ctrl+V.</extracomment>
        <translation>Paste table rows as questions: the question, the right answer and up to four wrong ones, separated by tabs (%1 in the question list)</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Проверить в тренажёре</source>
        <translation>Try in the trainer</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Файл</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>&amp;Правка</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>&amp;Урок</source>
        <translation>&amp;Lesson</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Панель редактора</source>
        <translation>Editor toolbar</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Добавить</source>
        <extracomment>A toolbar button&apos;s short label.</extracomment>
        <translation>Add</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Удалить</source>
        <extracomment>A toolbar button&apos;s short label.</extracomment>
        <translation>Delete</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Выше</source>
        <extracomment>A toolbar button&apos;s short label: the question moves up.</extracomment>
        <translation>Up</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Ниже</source>
        <extracomment>A toolbar button&apos;s short label: the question moves down.</extracomment>
        <translation>Down</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Открыть</source>
        <extracomment>A toolbar button&apos;s short label.</extracomment>
        <translation>Open</translation>
    </message>
</context>
<context>
    <name>TEditorBoxes</name>
    <message>
        <location filename="../src/ui/EditorBoxes.cpp" line="+30"/>
        <source>Урок «%1» изменён. Сохранить изменения?</source>
        <extracomment>%1 is the lesson&apos;s file name, or &quot;новый урок&quot;.</extracomment>
        <translation>The lesson “%1” has been changed. Save the changes?</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+53"/>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <location line="-52"/>
        <source>Не сохранять</source>
        <translation>Don’t save</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+73"/>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="-61"/>
        <source>Открыть «%1» заново? Правки, сделанные после последнего сохранения, пропадут.</source>
        <extracomment>%1 is the lesson&apos;s file name.</extracomment>
        <translation>Open “%1” again? The edits made since it was last saved will be lost.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Оставить правки</source>
        <translation>Keep edits</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Отказаться от правок</source>
        <translation>Discard edits</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Пока урок был открыт в редакторе, файл «%1» удалила или переименовала другая программа.</source>
        <extracomment>%1 is the lesson&apos;s file name.</extracomment>
        <translation>While the lesson was open in the editor, another program deleted or renamed the file “%1”.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Пока урок был открыт в редакторе, файл «%1» изменила другая программа. Если сохранить урок поверх, её изменения пропадут: до следующего сохранения они останутся только в резервной копии «%1~».</source>
        <extracomment>%1 is the lesson&apos;s file name; &quot;%1~&quot; names its backup.</extracomment>
        <translation>While the lesson was open in the editor, another program changed the file “%1”. If you save the lesson over it, those changes will be lost: until the next save they will be kept only in the backup copy “%1~”.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1

Папка: %2</source>
        <extracomment>%1 says what happened to the file, %2 is its folder.</extracomment>
        <translation>%1

Folder: %2</translation>
    </message>
    <message>
        <location line="+7"/>
        <location line="+35"/>
        <source>Вернуться к правке</source>
        <translation>Back to editing</translation>
    </message>
    <message>
        <location line="-32"/>
        <source>Сохранить поверх</source>
        <translation>Save over it</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Сохранить как…</source>
        <translation>Save as…</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Открыть файл заново</source>
        <translation>Reopen the file</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>В кодировке Windows-1251 нет некоторых знаков урока. Сохранить урок в UTF-8 с меткой порядка байтов? Так его прочтёт этот тренажёр, но не программы, которые знают только Windows-1251.</source>
        <translation>Some characters of the lesson are not in the Windows-1251 encoding. Save the lesson in UTF-8 with a byte order mark? This trainer will read it, but programs that know only Windows-1251 will not.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Сохранить в UTF-8</source>
        <translation>Save in UTF-8</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Сохранить с ошибками</source>
        <translation>Save anyway</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>В тренажёре идёт урок. Проверьте этот урок после того, как тот закончится или будет прерван.</source>
        <translation>A lesson is running in the trainer. Try this lesson once that one has finished or been aborted.</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Файл «%1» оформлен не по правилам. Сохранение изменит его:

%2</source>
        <extracomment>%1 is the file&apos;s name, %2 the list of what a save changes in it.</extracomment>
        <translation>The file “%1” does not follow the lesson format. Saving will change it:

%2</translation>
    </message>
</context>
<context>
    <name>TEditorCommand</name>
    <message>
        <location filename="../src/ui/EditorCommands.cpp" line="+33"/>
        <source>новый вопрос</source>
        <extracomment>What Undo names in its tooltip, as &quot;Отменить: новый вопрос&quot;.</extracomment>
        <translation>adding a question</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>вставку вопросов</source>
        <extracomment>What Undo names in its tooltip, as &quot;Отменить: вставку вопросов&quot;.</extracomment>
        <translation>pasting questions</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>удаление вопроса</source>
        <extracomment>What Undo names in its tooltip, as &quot;Отменить: удаление вопроса&quot;.</extracomment>
        <translation>deleting a question</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>перенос вопроса</source>
        <extracomment>What Undo names in its tooltip, as &quot;Отменить: перенос вопроса&quot;.</extracomment>
        <translation>moving a question</translation>
    </message>
</context>
<context>
    <name>quenlark::TAnswerPanel</name>
    <message>
        <location filename="../src/ui/AnswerPanel.cpp" line="+19"/>
        <source>клавиша %1</source>
        <extracomment>Said by a screen reader of an answer button: the key that presses it.</extracomment>
        <translation>key %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>неверный ответ, </source>
        <extracomment>Said by a screen reader before the key of an answer struck through as wrong.</extracomment>
        <translation>wrong answer, </translation>
    </message>
    <message>
        <location line="+42"/>
        <source>Нет ответа</source>
        <extracomment>Said by a screen reader of an answer button whose slot holds no answer.</extracomment>
        <translation>No answer</translation>
    </message>
</context>
<context>
    <name>quenlark::TForm1</name>
    <message>
        <location filename="../src/ui/Unit1.cpp" line="+109"/>
        <source>Повторить сегодня (%1)</source>
        <extracomment>The review command with the number of questions due today.</extracomment>
        <translation>Review today (%1)</translation>
    </message>
    <message>
        <location line="+0"/>
        <location line="+104"/>
        <source>Повторить сегодня</source>
        <translation>Review today</translation>
    </message>
    <message>
        <location line="-67"/>
        <source>Разбор урока: %1</source>
        <extracomment>A notice after a lesson: the key that opens its summary.</extracomment>
        <translation>Lesson summary: %1</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>Файл   </source>
        <extracomment>The spaces after the word widen the menu bar&apos;s first menu, as they always have.</extracomment>
        <translation>File   </translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Параметры</source>
        <translation>Settings</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Импорт…</source>
        <translation>Import…</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Сохранить ошибки как урок…</source>
        <translation>Save mistakes as a lesson…</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Редактор уроков</source>
        <translation>Lesson editor</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Урок</source>
        <translation>Lesson</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Начать урок</source>
        <translation>Start lesson</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Прервать урок</source>
        <translation>Abort lesson</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Предыдущий ответ</source>
        <translation>Previous answer</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Повторить ошибки</source>
        <translation>Repeat mistakes</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Статистика</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Разбор урока</source>
        <translation>Lesson summary</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Формат файла с уроком</source>
        <translation>Lesson file format</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <location line="+100"/>
        <source>Импорт вопросов</source>
        <translation>Import questions</translation>
    </message>
    <message>
        <location line="+199"/>
        <source>Сохранить ошибки как урок</source>
        <translation>Save mistakes as a lesson</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>-ошибки.qk</source>
        <extracomment>Ends the name offered for the mistakes of a lesson: &quot;урок.qk&quot; gives &quot;урок-ошибки.qk&quot;.</extracomment>
        <translation>-mistakes.qk</translation>
    </message>
</context>
<context>
    <name>quenlark::TForm2</name>
    <message>
        <location filename="../src/ui/Unit2.cpp" line="+29"/>
        <source>Параметры</source>
        <translation>Settings</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Ок</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Выбирать случайным образом</source>
        <translation>Choose at random</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Количество попыток:</source>
        <translation>Number of attempts:</translation>
    </message>
</context>
<context>
    <name>quenlark::TForm3</name>
    <message>
        <location filename="../src/ui/Unit3.cpp" line="+24"/>
        <source>Результат</source>
        <translation>Result</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Урок закончен</source>
        <translation>Lesson finished</translation>
    </message>
    <message>
        <location line="+2"/>
        <source> Ваш  результат: </source>
        <translation> Your result: </translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Правильно:</source>
        <translation>Right:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Неправильно:</source>
        <translation>Wrong:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Всего попыток:</source>
        <translation>Attempts in all:</translation>
    </message>
</context>
<context>
    <name>quenlark::TForm4</name>
    <message>
        <location filename="../src/ui/Unit4.cpp" line="+29"/>
        <source>Предыдущий ответ </source>
        <translation>Previous answer </translation>
    </message>
    <message>
        <location line="+26"/>
        <source>Правильный ответ: %1</source>
        <translation>Right answer: %1</translation>
    </message>
</context>
<context>
    <name>quenlark::TForm5</name>
    <message>
        <location filename="../src/ui/Unit5.cpp" line="+19"/>
        <source>Формат файла с уроком (.qk)</source>
        <translation>The lesson file format (.qk)</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Урок, это файл предстовляющий собой последовательность текстовых строк
Где:

Первая строка это сам вопрос.
Вторая,  третья, четвертая, пятая и шестая строки это сами варианты ответов.
Всего вариантов ответов пять.
Но ответов может быть и меньше (минимум 2), для этого пустые ответы заменяются символом “#”
Правильный ответ (он всегда один) сигнализируется добавлением в начало строки символа “@” 

Пример 1:

Переведите /// Я хочу рассказать тебе правдивую историю.
I want to telling you a true story.
@I want to tell you a true story.
#
#
#

Этот пример означает что программа предложит всего 2 варианта ответов, и правильный из них
I want to tell you a true story.

Пример 2:

Это случилось с моим другом год назад.
@It happened to a friend of mine a year ago.
It happened to a friends of mine a year ago.
It happenning to a friend of mine a year ago.
It happened to  friend of mine a year ago.
#

Этот пример означает что программа предложит всего 4 варианта ответов, и правильный из них
It happened to a friend of mine a year ago. (первый в списке ответов)


Знак, “/” который можно вставлять только в вопрос (пример 1) означает, что он будет заменен 
переводом строки, для того чтобы отделить  задание от вопроса,  если таковой имеется. 

Внимание!!!

Если Вы составили свои уроки, пожалуйста, присылайте их автору программы по электронной почте
lessons@quenlark.example.org, чтобы их можно было распространять вместе с программой.
Ваши уроки помогут и другим людям, которые изучают язык.
Новые уроки будут публиковаться на странице программы в Интернете:
https://quenlark.example.org

Заранее спасибо!</source>
        <extracomment>The help on the lesson file&apos;s format. Lines 8, 35 and 36 end with a space; the lines of the examples are a lesson&apos;s own lines (&quot;@&quot; marks the right answer, &quot;#&quot; an empty one, &quot;/&quot; a line break).</extracomment>
        <translation>A lesson is a file that is a sequence of text lines
Where:

The first line is the question itself.
The second, third, fourth, fifth and sixth lines are the answers to choose from.
There are five answers in all.
But there may be fewer answers (2 at least): for that, empty answers are replaced with the character “#”
The right answer (there is always exactly one) is marked by adding the character “@” at the start of its line 

Example 1:

Переведите /// Я хочу рассказать тебе правдивую историю.
I want to telling you a true story.
@I want to tell you a true story.
#
#
#

This example means that the program offers only 2 answers, and the right one of them is
I want to tell you a true story.

Example 2:

Это случилось с моим другом год назад.
@It happened to a friend of mine a year ago.
It happened to a friends of mine a year ago.
It happenning to a friend of mine a year ago.
It happened to  friend of mine a year ago.
#

This example means that the program offers only 4 answers, and the right one of them is
It happened to a friend of mine a year ago. (the first in the list of answers)


The character “/”, which may be put only into a question (example 1), means that it is replaced 
with a line break, to set the task apart from the question, if there is one. 

Attention!!!

If you have made lessons of your own, please send them to the author of the program by e-mail
lessons@quenlark.example.org, so that they can be shared along with the program.
Your lessons will help other people who learn the language too.
New lessons will be published on the program&apos;s web page:
https://quenlark.example.org

Thank you in advance!</translation>
    </message>
</context>
<context>
    <name>quenlark::TForm6</name>
    <message>
        <location filename="../src/ui/Unit6.cpp" line="+40"/>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>© Разработчики Quenlark. Программа распространяется свободно.</source>
        <translation>© The Quenlark developers. The program is free to share.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Внимание!!!

Если Вы составили свои уроки, пожалуйста, присылайте их
автору программы по адресу lessons@quenlark.example.org,
чтобы их можно было распространять вместе с программой.
Ваши уроки помогут и другим людям, которые изучают язык.
Новые уроки будут публиковаться на странице программы:
https://quenlark.example.org

Заранее спасибо!
</source>
        <extracomment>The note of the &quot;About&quot; window; it ends with an empty line.</extracomment>
        <translation>Attention!!!

If you have made lessons of your own, please send them
to the author of the program at lessons@quenlark.example.org,
so that they can be shared along with the program.
Your lessons will help other people who learn the language too.
New lessons will be published on the program&apos;s web page:
https://quenlark.example.org

Thank you in advance!
</translation>
    </message>
</context>
<context>
    <name>quenlark::TImportFeedback</name>
    <message>
        <location filename="../src/ui/ImportFeedback.cpp" line="+73"/>
        <source>Прочитано вопросов: %1</source>
        <extracomment>A notice after a question bank was opened: how many questions it brought.</extracomment>
        <translation>Questions read: %1</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Идёт урок. Откройте файл после того, как урок закончится или будет прерван.</source>
        <translation>A lesson is running. Open the file once the lesson has finished or been aborted.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>«%1» — это папка, а не файл урока.</source>
        <translation>“%1” is a folder, not a lesson file.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>«%1» — не файл урока: у файлов уроков расширение .qk.</source>
        <translation>“%1” is not a lesson file: lesson files end in .qk.</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>Импорт вопросов</source>
        <translation>Import questions</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Прочитано вопросов: %1. Не вошло в урок как есть: %2.</source>
        <translation>Questions read: %1. Not taken into the lesson as they were: %2.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Что не вошло в урок</source>
        <translation>What was not taken into the lesson</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Ок</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Сохранить отчёт…</source>
        <translation>Save report…</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Открыть в редакторе</source>
        <translation>Open in editor</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Сохранить отчёт</source>
        <translation>Save report</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Текст (*.txt)</source>
        <translation>Text (*.txt)</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Ошибки сохранены как урок:
%1</source>
        <translation>Mistakes saved as a lesson:
%1</translation>
    </message>
</context>
<context>
    <name>quenlark::TLanguageMenu</name>
    <message>
        <location filename="../src/ui/LanguageMenu.cpp" line="+18"/>
        <location line="+21"/>
        <source>Язык</source>
        <extracomment>The menu that chooses the language of the window.
----------
The box after choosing the window&apos;s language; %1 is the language&apos;s name in itself.</extracomment>
        <translation>Language</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Окно будет говорить на языке «%1» со следующего запуска программы.</source>
        <translation>The window will speak %1 from the next start of the program on.</translation>
    </message>
</context>
<context>
    <name>quenlark::TLessonEditor</name>
    <message>
        <location filename="../src/ui/LessonEditor.cpp" line="+112"/>
        <source>Вопросы урока</source>
        <translation>Lesson questions</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Ош&amp;ибки урока:</source>
        <translation>&amp;Problems:</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Ошибки урока</source>
        <translation>Lesson problems</translation>
    </message>
    <message>
        <location line="+94"/>
        <source>Открыть урок</source>
        <translation>Open lesson</translation>
    </message>
    <message>
        <location line="+56"/>
        <source>…и ещё %1</source>
        <extracomment>%1 is how many more problems there are than those named.</extracomment>
        <translation>…and %1 more</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>В уроке есть ошибки (%1):

%2
</source>
        <extracomment>%1 is how many problems the lesson has, %2 the first of them, a line each.</extracomment>
        <translation>The lesson has problems (%1):

%2
</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>
Сохранение изменит файл:
%1</source>
        <translation>
Saving will change the file:
%1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>
Вернуться к правке или сохранить урок с ними?</source>
        <translation>
Go back to editing, or save the lesson with them?</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Сохранить урок</source>
        <translation>Save lesson</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Уроки (*.qk)</source>
        <translation>Lessons (*.qk)</translation>
    </message>
    <message>
        <location line="+119"/>
        <source>В буфере обмена нет строк таблицы</source>
        <translation>The clipboard holds no table rows</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Вставлено вопросов: %1</source>
        <translation>Questions pasted: %1</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>; в строках %1 больше шести ячеек, лишние не вставлены</source>
        <extracomment>Follows &quot;Вставлено вопросов: N&quot;; %1 lists the numbers of the rows.</extracomment>
        <translation>; rows %1 have more than six cells, and the extra ones were left out</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>правильный ответ</source>
        <extracomment>What Undo names in its tooltip: &quot;Отменить: правильный ответ&quot;.</extracomment>
        <translation>marking the right answer</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>текст вопроса</source>
        <extracomment>Fills %2 of &quot;Вопрос %1: %2 не помещается в урок&quot;.</extracomment>
        <translation>the question text</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>правку вопроса</source>
        <extracomment>What Undo names in its tooltip: &quot;Отменить: правку вопроса&quot;.</extracomment>
        <translation>editing the question</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>ответ %1</source>
        <extracomment>Fills %2 of &quot;Вопрос %1: %2 не помещается в урок&quot;; %1 here is the answer&apos;s number.</extracomment>
        <translation>answer %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>правку ответа</source>
        <extracomment>What Undo names in its tooltip: &quot;Отменить: правку ответа&quot;.</extracomment>
        <translation>editing an answer</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Вопрос %1: %2 не помещается в урок, лишнее не принято</source>
        <extracomment>%1 is the question&apos;s number, %2 the field, as &quot;текст вопроса&quot; or &quot;ответ 2&quot;.</extracomment>
        <translation>Question %1: %2 does not fit in a lesson; the rest was not taken</translation>
    </message>
    <message>
        <location line="+46"/>
        <source>Редактор уроков — %1[*]</source>
        <extracomment>%1 is the lesson&apos;s file name, or &quot;новый урок&quot;.</extracomment>
        <translation>Lesson editor — %1[*]</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>новый урок</source>
        <translation>new lesson</translation>
    </message>
</context>
<context>
    <name>quenlark::TLessonSummaryDialog</name>
    <message>
        <location filename="../src/ui/LessonSummaryDialog.cpp" line="+31"/>
        <source>%1 · прерван</source>
        <extracomment>The heading of the summary: %1 is the kind of round (&quot;Урок&quot;, &quot;Повторение ошибок&quot;…).</extracomment>
        <translation>%1 · aborted</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 · закончен</source>
        <translation>%1 · finished</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 · %2 · прерван</source>
        <extracomment>The heading of the summary: %1 is the kind of round (&quot;Урок&quot;, &quot;Повторение ошибок&quot;…), %2 the lesson file&apos;s name.</extracomment>
        <translation>%1 · %2 · aborted</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 · %2 · закончен</source>
        <translation>%1 · %2 · finished</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>%1 ч %2 мин</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 мин %2 с</source>
        <translation>%1 min %2 s</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 с</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Разбор урока</source>
        <translation>Lesson summary</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Правильно с первой попытки: %1 из %2 (%3 %)</source>
        <translation>Right at the first try: %1 of %2 (%3 %)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Правильно с первой попытки: — (ни на один вопрос не ответили)</source>
        <translation>Right at the first try: — (no question was answered)</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Правильно с первой попытки</source>
        <translation>Right at the first try</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Время: %1</source>
        <translation>Time: %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Ошибок не было.</source>
        <translation>There were no mistakes.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Вопросы с ошибками: %1</source>
        <translation>Questions with mistakes: %1</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Вопросы с ошибками</source>
        <translation>Questions with mistakes</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>Повторить ошибки</source>
        <translation>Repeat mistakes</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Сохранить ошибки как урок…</source>
        <translation>Save mistakes as a lesson…</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Сохранить отчёт…</source>
        <translation>Save report…</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Отчёт сохранён: %1</source>
        <translation>Report saved: %1</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Сохранить отчёт</source>
        <translation>Save report</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>-разбор.csv</source>
        <translation>-summary.csv</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>разбор.csv</source>
        <translation>summary.csv</translation>
    </message>
</context>
<context>
    <name>quenlark::TLessonSummaryModel</name>
    <message>
        <location filename="../src/ui/LessonSummaryModel.cpp" line="+24"/>
        <source>Вопрос</source>
        <extracomment>The column headers of the list of mistakes and of its report (a CSV file).</extracomment>
        <translation>Question</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Ваши ответы</source>
        <extracomment>A column header: the wrong answers the learner clicked.</extracomment>
        <translation>Your answers</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Правильный ответ</source>
        <translation>Right answer</translation>
    </message>
</context>
<context>
    <name>quenlark::TPredictionQualityPanel</name>
    <message>
        <location filename="../src/ui/PredictionQualityPanel.cpp" line="+23"/>
        <source>логарифмическая потеря %1, RMSE (по группам) %2</source>
        <translation>log loss %1, RMSE (binned) %2</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Точность предсказаний</source>
        <translation>Prediction accuracy</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Считается…</source>
        <translation>Calculating…</translation>
    </message>
    <message>
        <location line="+4"/>
        <location line="+14"/>
        <source>Стандартные параметры:</source>
        <translation>Default parameters:</translation>
    </message>
    <message>
        <location line="-13"/>
        <source>пока нет повторений</source>
        <translation>no reviews yet</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+12"/>
        <source>Свои параметры:</source>
        <translation>Your parameters:</translation>
    </message>
    <message>
        <location line="-11"/>
        <source>будут подобраны по вашей истории, когда в ней будет ещё %1 повторений (сейчас %2 из %3)</source>
        <translation>will be fitted to your history once it has %1 more reviews (%2 of %3 now)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>подбираются</source>
        <translation>being fitted</translation>
    </message>
    <message>
        <location line="+4"/>
        <source> (на последних %1 ответах, которых подбор не видел)</source>
        <translation> (on the last %1 answers, which the fitting did not see)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Подобраны:</source>
        <translation>Fitted:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1, по %2 повторениям</source>
        <translation>%1, from %2 reviews</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Вспоминается при повторении:</source>
        <translation>Recalled at review:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 при желаемых %2 (с поправкой на угаданные ответы, %3 повторений в срок)</source>
        <translation>%1 against the desired %2 (allowing for guessed answers; %3 reviews on time)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>пока нет повторений в срок (желаемая доля %1)</source>
        <translation>no reviews on time yet (desired retention %1)</translation>
    </message>
</context>
<context>
    <name>quenlark::TQuestionForm</name>
    <message>
        <location filename="../src/ui/QuestionForm.cpp" line="+112"/>
        <source>&amp;Вопрос:</source>
        <translation>&amp;Question:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Текст вопроса</source>
        <translation>Question text</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Новая строка в вопросе записывается в файл знаком «/»</source>
        <translation>A new line in the question is written to the file as “/”</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Вопрос</source>
        <translation>Question</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Ответ %1:</source>
        <translation>Answer %1:</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+10"/>
        <source>Ответ %1</source>
        <translation>Answer %1</translation>
    </message>
    <message>
        <location line="-9"/>
        <source>нет ответа</source>
        <translation>no answer</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>правильный</source>
        <translation>right</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Ответ %1 правильный</source>
        <translation>Answer %1 is right</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>000 зн., лишних 000</source>
        <extracomment>Never shown: the widest a counter of the fields gets, for their width.</extracomment>
        <translation>length 000, 000 over</translation>
    </message>
    <message>
        <location line="+56"/>
        <source>лишних %1</source>
        <translation>%1 over</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>ещё %1</source>
        <translation>%1 left</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 зн., %2</source>
        <extracomment>A field&apos;s counter: %1 characters, then the room left (&quot;ещё 12&quot;) or past the limit.</extracomment>
        <translation>length %1, %2</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1: знаков %2, %3</source>
        <extracomment>Read by a screen reader: %1 names the field, %2 counts its characters, %3 is the room.</extracomment>
        <translation>%1: length %2, %3</translation>
    </message>
</context>
<context>
    <name>quenlark::TQuestionListModel</name>
    <message>
        <location filename="../src/ui/QuestionListModel.cpp" line="+69"/>
        <source>есть ошибки</source>
        <translation>has problems</translation>
    </message>
</context>
<context>
    <name>quenlark::TStatisticsDialog</name>
    <message>
        <location filename="../src/ui/StatisticsCharts.cpp" line="+53"/>
        <source>День</source>
        <translation>Day</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>сегодня</source>
        <translation>today</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>завтра</source>
        <translation>tomorrow</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>График успехов урока</source>
        <translation>Lesson progress chart</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Верно с первой попытки, по дням</source>
        <translation>Right at the first try, by day</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Доля вопросов</source>
        <translation>% of questions</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>%1: %2 верно с первой попытки, %3</source>
        <translation>%1: %2 right at the first try, %3</translation>
    </message>
    <message numerus="yes">
        <location line="+4"/>
        <source>%n уроков</source>
        <extracomment>A point&apos;s tip on the progress chart: the lessons taken that day.</extracomment>
        <translation>
            <numerusform>%n lesson</numerusform>
            <numerusform>%n lessons</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>%n повторов, тренировок или повторений</source>
        <translation>
            <numerusform>%n mistake repeat, drill or review</numerusform>
            <numerusform>%n mistake repeats, drills or reviews</numerusform>
        </translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Уроки</source>
        <translation>Lessons</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Повторы ошибок, тренировки и повторения</source>
        <translation>Mistake repeats, drills and reviews</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>К повторению</source>
        <translation>Due</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>%1, %2: к повторению %3</source>
        <translation>%1, %2: %3 due</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Вопросы к повторению, по всем урокам</source>
        <translation>Questions due for review, all lessons</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Прогноз повторений на 14 дней</source>
        <translation>14-day review forecast</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>за %1 дней уроков не было</source>
        <translation>no lessons in the last %1 days</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>за %1 дней: %2 верно с первой попытки</source>
        <translation>last %1 days: %2 right at the first try</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>завтра к повторению %1, сегодня %2, за %3 дней %4</source>
        <translation>%1 due tomorrow, %2 today, %4 in %3 days</translation>
    </message>
    <message>
        <location filename="../src/ui/StatisticsDialog.cpp" line="+94"/>
        <source>Трудные вопросы</source>
        <translation>Hardest questions</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Вопрос</source>
        <translation>Question</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Правильный ответ</source>
        <translation>Right answer</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ошибок</source>
        <translation>Mistakes</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Последняя ошибка</source>
        <translation>Last mistake</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Вопрос %1 урока: %2</source>
        <translation>Question %1 of the lesson: %2</translation>
    </message>
    <message>
        <location filename="../src/ui/LessonListModel.cpp" line="+80"/>
        <source>Урок</source>
        <translation>Lesson</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Последний раз</source>
        <translation>Last taken</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>С первой попытки</source>
        <translation>First try</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>К повторению сегодня</source>
        <translation>Due today</translation>
    </message>
    <message>
        <location line="-19"/>
        <source>Считается</source>
        <translation>Still counting</translation>
    </message>
    <message>
        <location filename="../src/ui/StatisticsDialog.cpp" line="+42"/>
        <location line="+194"/>
        <source>Уроки в истории</source>
        <translation>Lessons in the history</translation>
    </message>
    <message numerus="yes">
        <location line="-160"/>
        <source>%n вопросов</source>
        <extracomment>A number of questions, as in &quot;(32 вопроса)&quot;.</extracomment>
        <translation>
            <numerusform>%n question</numerusform>
            <numerusform>%n questions</numerusform>
        </translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Статистика</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <location line="+46"/>
        <source>Файл истории повреждён, поэтому уроки не записываются. Он оставлен как есть. «Начать историю заново» переносит его в сторону под именем с датой и начинает новую историю.</source>
        <translation>The history file is damaged, so lessons are not recorded. It was left as it is. “Start the history anew” moves it aside under a name with the date and starts a new history.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Начать историю заново</source>
        <translation>Start the history anew</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Урок «%1» уже начинали, но ни разу не прошли до конца: в истории есть только прерванные уроки, а их график не показывает. Пройдите урок до конца — и здесь появится график ваших успехов.</source>
        <translation>The lesson “%1” has been started but never taken to its end: the history holds only aborted lessons, and the chart does not show them. Take the lesson to its end, and a chart of your progress will appear here.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Урок «%1» ещё не записан в историю. Пройдите его — и здесь появится график ваших успехов.</source>
        <translation>The lesson “%1” is not in the history yet. Take it, and a chart of your progress will appear here.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>В истории ещё нет уроков. Откройте урок и пройдите его — и здесь появятся ваши успехи и вопросы к повторению.</source>
        <translation>There are no lessons in the history yet. Open a lesson and take it, and your progress and the questions due for review will appear here.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Считается, сколько вопросов к повторению…</source>
        <translation>Counting the questions due for review…</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Трудные вопросы урока «%1» — сначала те, что вспомнить сегодня труднее всего</source>
        <translation>Hardest questions of the lesson “%1”, those hardest to recall today first</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>: считается…</source>
        <translation>: counting…</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>: пока нет ни одной ошибки</source>
        <translation>: no mistakes yet</translation>
    </message>
    <message>
        <location line="+2"/>
        <source> (%1). «Тренировать трудные» берёт первые %2: столько вопросов задано в параметрах.</source>
        <translation> (%1). “Drill the hardest” takes the first %2, the number of questions set in the settings.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source> (%1). «Тренировать трудные» берёт их все.</source>
        <translation> (%1). “Drill the hardest” takes them all.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Тренировать трудные</source>
        <translation>Drill the hardest</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Все уроки в истории:</source>
        <translation>All lessons in the history:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Список уроков появится, когда будет сосчитано, сколько вопросов к повторению…</source>
        <translation>The list of lessons appears once the questions due for review are counted…</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Все уроки в истории, последний пройденный первым (двойной щелчок или Enter открывает урок):</source>
        <translation>All lessons in the history, the last one taken first (a double click or Enter opens a lesson):</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Урок «%1»: %2 к повторению не найдено в %3 — файл перемещён или изменён.</source>
        <translation>Lesson “%1”: %2 due for review not found in %3 — the file was moved or changed.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Указать файл…</source>
        <translation>Locate the file…</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Где теперь урок «%1»?</source>
        <translation>Where is the lesson “%1” now?</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Повторить сегодня</source>
        <translation>Review today</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Повторить сегодня (%1)</source>
        <translation>Review today (%1)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <location line="+48"/>
        <source>Повторение</source>
        <translation>Review</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Желаемая доля вспоминаемого:</source>
        <translation>Desired retention:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Какую долю вопросов вы хотите вспоминать, когда они приходят на повторение. Чем она выше, тем больше остаётся в памяти, но тем чаще и больше повторений.</source>
        <translation>The share of questions you want to recall when they come up for review. The higher it is, the more stays in memory, but the more often you review, and the more.</translation>
    </message>
</context>
<context>
    <name>quenlark::TStatisticsLink</name>
    <message>
        <location filename="../src/ui/StatisticsLink.cpp" line="+82"/>
        <source>В файле «%1» нет ни урока «%2», ни одного из его вопросов. История урока осталась как была.</source>
        <translation>The file “%1” holds neither the lesson “%2” nor any of its questions. The lesson’s history was left as it was.</translation>
    </message>
</context>
<context>
    <name>quenlark::TTrainerArea</name>
    <message>
        <location filename="../src/ui/TrainerArea.cpp" line="+37"/>
        <source>Quenlark — тренажёр тестов с выбором ответа, свободная программа</source>
        <translation>Quenlark — a trainer for multiple-choice tests, free software</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Правильно:</source>
        <translation>Right:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Неправильно:</source>
        <translation>Wrong:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Всего попыток:</source>
        <translation>Attempts in all:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Всего вопросов осталось:</source>
        <translation>Questions left:</translation>
    </message>
</context>
<context>
    <name>quenlark::TTrainerDisplay</name>
    <message>
        <location filename="../src/ui/TrainerDisplay.cpp" line="+115"/>
        <source>Открыть в редакторе</source>
        <translation>Open in editor</translation>
    </message>
</context>
<context>
    <name>quenlark::TWordListDialog</name>
    <message>
        <location filename="../src/ui/WordListDialog.cpp" line="+25"/>
        <source>Список слов</source>
        <translation>Word list</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Из списка «%1» получатся вопросы с выбором ответа. Неправильные ответы берутся из других слов списка, самые похожие на правильный.</source>
        <extracomment>%1 is the word list&apos;s file name.</extracomment>
        <translation>The list “%1” becomes multiple-choice questions. The wrong answers are taken from the other words of the list, those most like the right one.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Что спрашивать</source>
        <translation>What to ask</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Слово, ответ — перевод</source>
        <translation>&amp;Word, answer its translation</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Перевод, ответ — слово</source>
        <translation>&amp;Translation, answer the word</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;В обе стороны</source>
        <translation>&amp;Both ways</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>&amp;Ответов в вопросе:</source>
        <translation>&amp;Answers in a question:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Первый вопрос</source>
        <translation>First question</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Выбор запомнится для следующих списков слов.</source>
        <translation>The choice is kept for the next word lists.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Ок</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>В списке нет ни одного слова с переводом.</source>
        <translation>The list has no word with a translation.</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>(в списке нет других ответов, вопрос не войдёт в урок)</source>
        <translation>(the list has no other answers; the question will not go into the lesson)</translation>
    </message>
</context>
</TS>
