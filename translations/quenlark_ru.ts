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
<context>
    <name>quenlark::TStatisticsDialog</name>
    <message numerus="yes">
        <location filename="../src/ui/StatisticsCharts.cpp" line="+123"/>
        <source>%n уроков</source>
        <extracomment>A point&apos;s tip on the progress chart: the lessons taken that day.</extracomment>
        <translation>
            <numerusform>%n урок</numerusform>
            <numerusform>%n урока</numerusform>
            <numerusform>%n уроков</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>%n повторов, тренировок или повторений</source>
        <translation>
            <numerusform>%n повтор, тренировка или повторение</numerusform>
            <numerusform>%n повтора, тренировки или повторения</numerusform>
            <numerusform>%n повторов, тренировок или повторений</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../src/ui/StatisticsDialog.cpp" line="+189"/>
        <source>%n вопросов</source>
        <extracomment>A number of questions, as in &quot;(32 вопроса)&quot;.</extracomment>
        <translation>
            <numerusform>%n вопрос</numerusform>
            <numerusform>%n вопроса</numerusform>
            <numerusform>%n вопросов</numerusform>
        </translation>
    </message>
</context>
</TS>
