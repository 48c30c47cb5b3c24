// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/LessonFlow.h"
#include "support/ModalDialogs.h"
#include "support/SettableClock.h"
#include "support/TestText.h"
#include "ui/ApplicationSetup.h"
#include "ui/FileFilters.h"
#include "ui/Messages.h"
#include "ui/Translations.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit5.h"
#include "ui/Unit6.h"
#include "ui/WindowSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

using namespace quenlark;
using quenlark::test::ModalAnswer;
using quenlark::test::SettingsFilePath;
using quenlark::test::UseConfigFolder;

namespace {

/// The captions a window of the program shows, a few of each kind: the main window's language
/// menu, the dialogs' titles and buttons, a text of the catalogue with a count, a dialog filter.
QStringList Captions(const test::SettableClock &clock)
{
    QStringList captions;
    TForm1 form1(clock);
    auto *language = form1.findChild<QMenu *>(QStringLiteral("menuLanguage"));
    captions << (language != nullptr ? language->title() : QStringLiteral("(no language menu)"));
    TLessonState state;
    TForm2 form2(&form1, state);
    captions << form2.windowTitle() << form2.findChild<QPushButton *>(QStringLiteral("Button1"))->text()
             << form2.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->text();
    captions << TForm3(&form1, 1, 2, 3).windowTitle() << TForm5(&form1).windowTitle() << TForm6(&form1).windowTitle();
    captions << MissingQuestionsText(1) << MissingQuestionsText(2) << RoundName(kMistakesOrder)
             << ReadFormatFilters(true).constLast();
    return captions;
}

const QStringList kRussian {
    QString::fromUtf8("Язык"),
    QString::fromUtf8("Параметры"),
    QString::fromUtf8("Ок"),
    QString::fromUtf8("Выбирать случайным образом"),
    QString::fromUtf8("Результат"),
    QString::fromUtf8("Формат файла с уроком (.qk)"),
    QString::fromUtf8("О программе"),
    QString::fromUtf8("1 вопрос не найден: файл урока перемещён или изменён"),
    QString::fromUtf8("2 вопроса не найдены: файл урока перемещён или изменён"),
    QString::fromUtf8("Повторение ошибок"),
    QString::fromUtf8("Все файлы (*)"),
};

const QStringList kEnglish {
    QStringLiteral("Language"),
    QStringLiteral("Settings"),
    QStringLiteral("OK"),
    QStringLiteral("Choose at random"),
    QStringLiteral("Result"),
    QStringLiteral("The lesson file format (.qk)"),
    QStringLiteral("About"),
    QStringLiteral("1 question not found: the lesson file was moved or changed"),
    QStringLiteral("2 questions not found: the lesson file was moved or changed"),
    QStringLiteral("Mistakes again"),
    QStringLiteral("All files (*)"),
};

/// The place holders of a text: "%1".."%99" and "%n", each once, in any order.
QSet<QString> PlaceHolders(const QString &text)
{
    static const QRegularExpression kPlaceHolder(QStringLiteral("%(\\d{1,2}|n)"));
    QSet<QString> found;
    for (const QRegularExpressionMatch &match : kPlaceHolder.globalMatch(text))
        found << match.captured();
    return found;
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void speaksTheChosenLanguage_data();
    void speaksTheChosenLanguage();
    void languageChosenInTheMenuAtTheNextStart();
    void everyTextTranslated_data();
    void everyTextTranslated();

private:
    std::unique_ptr<QTemporaryDir> m_config;
    test::SettableClock m_clock;
};

void TestTranslations::init()
{
    m_config = std::make_unique<QTemporaryDir>();
    QVERIFY(m_config->isValid());
    UseConfigFolder(*m_config);
}

void TestTranslations::cleanup()
{
    // The next test function starts in the texts' own Russian again.
    UseLanguage(QString());
    m_config.reset();
}

void TestTranslations::speaksTheChosenLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("translated");
    QTest::addColumn<QStringList>("captions");

    // Without a choice the window shows the texts as they are, and the Russian plural forms.
    QTest::newRow("none chosen") << QString() << false << kRussian;
    QTest::newRow("Russian") << QStringLiteral("ru") << false << kRussian;
    QTest::newRow("English") << QStringLiteral("en") << true << kEnglish;
    // A language whose translation is gone (a store from a build that had it) is the Russian.
    QTest::newRow("no such translation") << QStringLiteral("xx") << false << kRussian;
}

void TestTranslations::speaksTheChosenLanguage()
{
    QFETCH(QString, language);
    QFETCH(bool, translated);
    QFETCH(QStringList, captions);

    QCOMPARE(UseLanguage(language), translated);
    QCOMPARE(Captions(m_clock), captions);
    // Another choice takes the one before away.
    UseLanguage(QStringLiteral("ru"));
    QCOMPARE(Captions(m_clock), kRussian);
}

void TestTranslations::languageChosenInTheMenuAtTheNextStart()
{
    // The trainer's settings file keeps its two lines whatever the window keeps beside it.
    const QString iniPath = SettingsFilePath(*m_config);
    QVERIFY(QDir().mkpath(QFileInfo(iniPath).path()));
    const QByteArray ini = "true\r\n25\r\n";
    {
        QFile file(iniPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini);
    }

    {
        TForm1 window(m_clock);
        auto *file = window.findChild<QMenu *>(QStringLiteral("N1"));
        auto *menu = window.findChild<QMenu *>(QStringLiteral("menuLanguage"));
        QVERIFY(file && menu);
        // A new entry after the menu's own ones.
        QCOMPARE(file->actions().constLast(), menu->menuAction());
        QVERIFY(file->actions().indexOf(menu->menuAction())
                > file->actions().indexOf(window.findChild<QAction *>(QStringLiteral("actionEditor"))));
        auto *russian = menu->findChild<QAction *>(QStringLiteral("actionLanguage_ru"));
        auto *english = menu->findChild<QAction *>(QStringLiteral("actionLanguage_en"));
        QVERIFY(russian && english);
        // Each language by its own name; the one spoken now is checked.
        QCOMPARE(russian->text(), QString::fromUtf8("Русский"));
        QCOMPARE(english->text(), QStringLiteral("English"));
        QVERIFY(russian->isChecked());
        QVERIFY(!english->isChecked());

        QString said;
        ModalAnswer box(
            [&said](QWidget *modal) {
                auto *message = qobject_cast<QMessageBox *>(modal);
                QVERIFY(message);
                said = message->text();
                message->accept();
            },
            "QMessageBox");
        english->trigger();
        QCOMPARE(box.answered(), 1);
        QCOMPARE(said, QString::fromUtf8("Окно будет говорить на языке «English» со следующего запуска программы."));
        QVERIFY(english->isChecked());
        // The window goes on in its language until the next start.
        QCOMPARE(menu->title(), QString::fromUtf8("Язык"));
    }

    const QString conf = QFileInfo(iniPath).dir().filePath(QStringLiteral("quenlark.conf"));
    QCOMPARE(TWindowSettings::DefaultPath(), conf);
    QCOMPARE(TWindowSettings::KeptLanguage(), QStringLiteral("en"));
    QFile file(iniPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), ini);

    // The next start: the application is set up in the kept language.
    SetUpApplication(*qApp);
    QCOMPARE(Captions(m_clock), kEnglish);
    TForm1 window(m_clock);
    QVERIFY(window.findChild<QAction *>(QStringLiteral("actionLanguage_en"))->isChecked());
}

void TestTranslations::everyTextTranslated_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("pluralForms");
    QTest::addColumn<bool>("pluralsOnly");

    // Every translation of the folder, a translator's new one too. The Russian texts are the source;
    // their translation gives only the plural forms.
    const QDir folder(QStringLiteral(QUENLARK_TRANSLATIONS_DIR));
    const QStringList files = folder.entryList({QStringLiteral("quenlark_*.ts")}, QDir::Files, QDir::Name);
    QVERIFY(files.contains(QStringLiteral("quenlark_en.ts")));
    QVERIFY(files.contains(QStringLiteral("quenlark_ru.ts")));
    for (const QString &file : files) {
        const QString language = file.mid(9).chopped(3);
        // The plural forms of a language as Qt Linguist has them (three for the Slavic ones).
        const int forms = language == QStringLiteral("ru") ? 3 : 2;
        QTest::newRow(qPrintable(language)) << folder.filePath(file) << forms << (language == QStringLiteral("ru"));
    }
}

void TestTranslations::everyTextTranslated()
{
    QFETCH(QString, path);
    QFETCH(int, pluralForms);
    QFETCH(bool, pluralsOnly);

    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    bool numerus = false;
    int messages = 0;
    int plurals = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == u"name") {
            context = xml.readElementText();
        } else if (name == u"message") {
            numerus = xml.attributes().value(QLatin1String("numerus")) == u"yes";
            ++messages;
        } else if (name == u"source") {
            source = xml.readElementText();
        } else if (name == u"translation") {
            const QString where = context + QStringLiteral(": ") + source;
            const bool unfinished = xml.attributes().value(QLatin1String("type")) == u"unfinished";
            if (!numerus) {
                const QString text = xml.readElementText();
                if (pluralsOnly)
                    continue;
                QVERIFY2(!unfinished && !text.isEmpty(), qPrintable(where));
                QVERIFY2(PlaceHolders(text) == PlaceHolders(source), qPrintable(where));
                continue;
            }
            ++plurals;
            QVERIFY2(!unfinished, qPrintable(where));
            QStringList forms;
            while (xml.readNextStartElement()) {
                QCOMPARE(xml.name(), u"numerusform");
                forms << xml.readElementText();
            }
            QCOMPARE(forms.size(), pluralForms);
            for (const QString &form : std::as_const(forms))
                QVERIFY2(PlaceHolders(form) == PlaceHolders(source), qPrintable(where));
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(messages > 0);
    QVERIFY(plurals > 0);
}

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
