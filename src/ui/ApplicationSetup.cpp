// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ApplicationSetup.h"

#include "ui/QuitSignals.h"
#include "ui/SystemLook.h"
#include "ui/Translations.h"
#include "ui/Unit1.h"
#include "ui/WindowSettings.h"

#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <QIconEngine>
#include <QImageReader>
#include <QLibraryInfo>
#include <QPainter>
#include <QTranslator>

#include <utility>

namespace quenlark {

namespace {

/// An icon of PNG files whose pictures are read only when one is first drawn: a window icon
/// that the screen never shows (no window manager, or none that draws icons) costs the
/// start-up nothing but a look at each file's header.
class TPngFilesIcon final : public QIconEngine
{
public:
    explicit TPngFilesIcon(const QStringList &files)
        : m_files(files)
    {
        for (const QString &file : files)
            m_sizes << QImageReader(file).size();
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        Pictures().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return Pictures().actualSize(size, mode, state);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return Pictures().pixmap(size, mode, state);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Pictures().pixmap(size, scale, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        // The files give the normal pictures; the others are made from them.
        return mode == QIcon::Normal && state == QIcon::Off ? m_sizes : QList<QSize>();
    }

    bool isNull() override { return m_files.isEmpty(); }
    QString key() const override { return QStringLiteral("TPngFilesIcon"); }
    QIconEngine *clone() const override { return new TPngFilesIcon(*this); }

private:
    const QIcon &Pictures()
    {
        if (m_pictures.isNull()) {
            for (const QString &file : std::as_const(m_files))
                m_pictures.addFile(file);
        }
        return m_pictures;
    }

    QStringList m_files;
    QList<QSize> m_sizes;
    QIcon m_pictures;
};

} // namespace

QIcon ApplicationIcon()
{
    // One PNG per size, as the hicolor theme keeps them: ":/icons/<size>x<size>/apps/<id>.png".
    QStringList files;
    QDirIterator png(QStringLiteral(":/icons"), {QLatin1String(kApplicationId) + QLatin1String(".png")}, QDir::Files,
                     QDirIterator::Subdirectories);
    while (png.hasNext())
        files << png.next();
    return QIcon(new TPngFilesIcon(files));
}

bool LoadQtTranslations(QCoreApplication &app, const QString &folder, const QString &language)
{
    auto *translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_") + language, folder)
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

void SetUpApplication(QApplication &app)
{
    // The language the user chose, or the Russian of the texts themselves; Qt's own dialogs speak
    // it too. Without Debian's qt6-translations-l10n they stay in English; the program works the same.
    const QString chosen = TWindowSettings::KeptLanguage();
    const QString language = UseLanguage(chosen) ? chosen : QLatin1String(kSourceLanguage);
    LoadQtTranslations(app, QLibraryInfo::path(QLibraryInfo::TranslationsPath), language);
    QApplication::setWindowIcon(ApplicationIcon());
    QGuiApplication::setDesktopFileName(QLatin1String(kApplicationId));
    QApplication::setStyle(new TFocusFrameStyle);
}

int RunWindow(int &argc, char *argv[], QtMessageHandler startUp)
{
    // Before the application starts any thread of its own.
    TQuitSignals::Block();
    const QtMessageHandler before = startUp != nullptr ? qInstallMessageHandler(startUp) : nullptr;
    QApplication app(argc, argv);
    if (startUp != nullptr)
        qInstallMessageHandler(before);
    SetUpApplication(app);
    TForm1 form1;
    // A signal to end closes the window as its close box does.
    TQuitSignals quit;
    QObject::connect(&quit, &TQuitSignals::closeAsked, &form1, &QWidget::close);
    // The lesson's name as the file system spells it: Qt has taken its own options out of
    // argv, and a QString would spoil a name that is no valid UTF-8.
    if (argc > 1)
        form1.openFileNameAtStartUp(argv[1]);
    form1.show();
    return app.exec();
}

} // namespace quenlark
