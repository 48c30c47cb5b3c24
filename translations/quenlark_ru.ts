<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="ru">
<context>
    <name>Messages</name>
    <message numerus="yes">
        <location filename="../src/ui/Messages.cpp" line="+470"/>
        <source>%n вопросов не найдены: файл урока перемещён или изменён</source>
        <extracomment>A review: %n due questions could not be found in their lesson files.</extracomment>
        <translation>
            <numerusform>%n вопрос не найден: файл урока перемещён или изменён</numerusform>
            <numerusform>%n вопроса не найдены: файл урока перемещён или изменён</numerusform>
            <numerusform>%n вопросов не найдены: файл урока перемещён или изменён</numerusform>
        </translation>
    </message>
</context>
</TS>
