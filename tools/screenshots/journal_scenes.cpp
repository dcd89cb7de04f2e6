// Pictures of the journal's settings (the card on a page of its own, wide
// and narrow, and the lock's choices) and of the journal's PDF: its cover
// and a full page as poppler renders them.

#include "app_services.h"
#include "data/data_store.h"
#include "data/journal_store.h"
#include "gallery.h"
#include "journal/journal_pdf.h"
#include "journal/journal_pdf_export.h"
#include "journal/journal_settings_body.h"
#include "journal/journal_settings_page.h"
#include "services/secret_checks.h"
#include "services/settings_service.h"
#include "widgets/navigator.h"
#include "widgets/ui_clock.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>

namespace zelmo {

namespace {

// Settings, a data store and the journal on a folder of their own, kept
// until the picture's window goes.
class JournalServices : public QObject {
public:
    // Each waitFor runs the event loop until its task is done, so the services are filled and
    // ready when the constructor returns. With setUp false only the journal's own setup is left
    // out; the profile, the PIN and the reminder settings are the same.
    explicit JournalServices(bool setUp = true)
    {
        services.settings = std::make_unique<SettingsService>();
        // SecretChecks is built on the settings object, so the settings have to exist first.
        services.secrets = std::make_unique<SecretChecks>(*services.settings);
        QCoro::waitFor(services.settings->init(dir.path()));
        QCoro::waitFor(services.settings->saveProfile(QStringLiteral("Asha Rao"), QStringLiteral("Asha")));
        QCoro::waitFor(services.secrets->setPin(QStringLiteral("1234")));
        // The journal gets a code of its own, 246810, different from the PIN 1234 set above.
        if (setUp)
            QCoro::waitFor(services.secrets->completeJournalSetup(QStringLiteral("own"), 6, QStringLiteral("246810")));
        QCoro::waitFor(services.settings->set(QStringLiteral("journalGrace"), 90));
        QCoro::waitFor(services.settings->set(QStringLiteral("journalRemind"), QStringLiteral("21:30")));
        // The data store shares the folder with the settings. It must be initialised before the
        // journal is loaded from it.
        services.data = std::make_unique<DataStore>();
        QCoro::waitFor(services.data->init(dir.path()));
        services.journal = std::make_unique<JournalStore>(*services.data);
        QCoro::waitFor(services.journal->load());
    }
    // The journal was built on the data store, so it goes first. Swapping the two lines would
    // leave it referring to a store already destroyed.
    ~JournalServices() override
    {
        services.journal.reset();
        services.data.reset();
    }

    // Declared before the services, so it is destroyed after them: the folder is removed only when
    // nothing here works in it any more.
    QTemporaryDir dir;
    AppServices services;
};

// Builds the navigator and the page over fresh services and gives back the page. Callers that need
// the navigator get it with Navigator::of.
JournalSettingsPage *pageWith(QWidget *window, bool setUp)
{
    auto *held = new JournalServices(setUp);
    auto *navigator = new Navigator(window);
    navigator->setGeometry(window->rect());
    // The window now owns the services. Qt deletes children in the order they were added, so the
    // navigator, added earlier, goes before the services its page refers to.
    held->setParent(window);
    auto *page = new JournalSettingsPage(*held->services.settings, *held->services.secrets, nullptr);
    navigator->setRootPage(page);
    return page;
}

// The page itself is returned, not the navigator, because sliderFocused casts the scene back to
// JournalSettingsPage.
QWidget *settingsPage(QWidget *window)
{
    return pageWith(window, true);
}

QWidget *lockChoices(QWidget *window)
{
    // Not set up, so "Change" goes straight to the choices; the flow is
    // dropped with the picture.
    JournalSettingsPage *page = pageWith(window, false);
    // A fixed height sets both the minimum and the maximum, so a later resize cannot make the
    // navigator taller or shorter than the picture.
    Navigator::of(page)->setFixedHeight(window->height());
    auto flow = page->body()->changeLock();
    Q_UNUSED(flow);
    return Navigator::of(page);
}

// A picture, a drawing, a voice note and a long Markdown body over two
// entries, printed and rendered page by page.
QImage pdfPage(int page)
{
    // The page number counts from 1, as pdftoppm counts. The services live only for this call: the
    // pictures, the PDF and the rendered page sit in their folder and vanish with it, which is why
    // the result is returned as an image in memory and not as a path.
    JournalServices held;
    JournalStore &journal = *held.services.journal;
    // One wide picture here and one tall one below, so that the PDF has to place both shapes.
    QImage photo(1600, 1100, QImage::Format_RGB32);
    {
        QPainter painter(&photo);
        QLinearGradient sky(0, 0, 0, 1100);
        sky.setColorAt(0, QColor(90, 160, 230));
        sky.setColorAt(1, QColor(250, 210, 150));
        painter.fillRect(photo.rect(), sky);
        painter.setBrush(QColor(40, 110, 70));
        // The centre lies below the picture: the ellipse spans 800 to 1800 downwards, and the
        // image ends at 1100, so only the top 300 pixels show, as a hill that reaches both sides.
        painter.drawEllipse(QPoint(800, 1300), 1100, 500);
    }
    const QString photoPath = QDir(held.dir.path()).filePath(QStringLiteral("beach.png"));
    photo.save(photoPath);
    QImage sketch(600, 900, QImage::Format_RGB32);
    sketch.fill(Qt::white);
    {
        // The painter lives in a block of its own so that it has finished with the image before
        // the image is saved.
        QPainter painter(&sketch);
        painter.setPen(QPen(QColor(30, 30, 30), 12));
        painter.drawLine(100, 800, 300, 100);
        painter.drawLine(300, 100, 500, 800);
    }
    const QString sketchPath = QDir(held.dir.path()).filePath(QStringLiteral("sketch.png"));
    sketch.save(sketchPath);
    // The files have to be on disk before this, since the journal is given a path and not the
    // image.
    const JournalMedia a = QCoro::waitFor(
        journal.addMedia(photoPath, QStringLiteral("photo"), QStringLiteral("beach.png")));
    const JournalMedia b = QCoro::waitFor(
        journal.addMedia(sketchPath, QStringLiteral("drawing"), QStringLiteral("sketch.png")));

    JournalEntry first(QStringLiteral("first"));
    first.date = QDateTime(QDate(2026, 3, 1), QTime(8, 15));
    first.title = QStringLiteral("A morning by the sea");
    first.mood = 5;
    first.place = QStringLiteral("Goa");
    first.bookmarked = true;
    // One body holds a heading, bold and struck text, both kinds of list, a quote, accented
    // letters and an emoji. The lists and the quote follow each other without blank lines, so the
    // PDF has to tell them apart by the start of each line.
    first.body = QStringLiteral("## The plan\nWoke early and walked the **whole beach** before the heat.\n\n"
                                "- coffee at the shack\n- shells for Mira\n1. swim\n2. read\n"
                                "> The sea does not hurry, and still it gets everywhere.\n\n"
                                "Back by noon, ~~tired~~ happy. Ünïcödé and a smile 🙂 at the end.");
    // The first two came back from addMedia with their files. The voice note and the sunset are
    // made by hand and no file was written for them, so the PDF also meets media of which it has
    // only the kind and the name.
    first.media = {a, b, JournalMedia(QStringLiteral("v"), QStringLiteral("audio"), QStringLiteral("waves.m4a")),
                   JournalMedia(QStringLiteral("p"), QStringLiteral("photo"), QStringLiteral("sunset.jpg"))};
    first.tags = {QStringLiteral("holiday"), QStringLiteral("sea")};
    QCoro::waitFor(journal.save(first));
    JournalEntry second(QStringLiteral("second"));
    second.date = QDateTime(QDate(2026, 3, 2), QTime(21, 40));
    second.title = QStringLiteral("Rain");
    QStringList lines;
    // Forty-five lines joined by single newlines, so the entry is long without having a blank line
    // in it.
    for (int i = 0; i < 45; ++i)
        lines << QStringLiteral("It rained all evening; the roof sang and the street turned into a small river.");
    second.body = lines.join(u'\n');
    QCoro::waitFor(journal.save(second));

    const QString pdf = QDir(held.dir.path()).filePath(QStringLiteral("journal.pdf"));
    // Both entries must be saved by now, as the input is drawn from the journal. The time passed
    // is the real one, while the entries' dates are fixed.
    JournalPdf::write(pdf, JournalPdf::inputOf(journal, *held.services.settings, QDateTime::currentDateTime()));
    const QString prefix = QDir(held.dir.path()).filePath(QStringLiteral("page"));
    // The same number as first and last page renders just that page, and -singlefile keeps
    // pdftoppm from adding a page number to the name, so the result is exactly page.png. At 75
    // dots per inch an A4 sheet would be about 620 by 877 pixels, just inside the 640 by 890 of
    // the scenes.
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("75"),
                                                   QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                   QString::number(page), QStringLiteral("-singlefile"), pdf, prefix});
    // When pdftoppm is not installed no file is written and this load gives a null image, which
    // pdfScene answers with a text.
    return QImage(prefix + QStringLiteral(".png"));
}

// The PDF is made when the returned function runs, not when the list of scenes is put together, so
// a scene left out by the name filter costs nothing. Each theme's picture makes the PDF anew.
std::function<QWidget *(QWidget *)> pdfScene(int page)
{
    return [page](QWidget *window) -> QWidget * {
        auto *label = new QLabel(window);
        const QImage image = pdfPage(page);
        if (image.isNull())
            label->setText(QStringLiteral("pdftoppm (poppler-utils) is missing"));
        else
            label->setPixmap(QPixmap::fromImage(image));
        label->setGeometry(window->rect());
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
}

// The export's progress over the settings page, part of the way.
QWidget *exportProgress(QWidget *window)
{
    QWidget *page = settingsPage(window);
    Navigator *navigator = Navigator::of(page);
    navigator->setFixedHeight(window->height());
    auto progress = std::make_shared<JournalPdf::Progress>();
    // The numbers are in place before the dialog is built on them: 150 of 400 is 37.5 percent.
    progress->entries = 400;
    progress->written = 150;
    DialogOverlay::Options options;
    options.maxWidth = 360;
    // The dialog's task is dropped with the picture.
    auto shown = navigator->showDialog(new JournalPdfProgress(progress, 400), options);
    Q_UNUSED(shown);
    return navigator;
}

// The slider with the keyboard's focus, one step moved.
void sliderFocused(ManualUiClock &clock, QWidget *scene)
{
    // A scene with a step gets no time from main, so the step lets the page come to rest itself
    // before it touches the slider.
    clock.advance(2000);
    // The cast holds only for scenes built by settingsPage; exportProgress and lockChoices return
    // a navigator.
    QSlider *slider = static_cast<JournalSettingsPage *>(scene)->body()->graceSlider();
    // The picture's window is never on a screen: it is made active by hand.
    QApplication::setActiveWindow(scene->window());
    // The Tab reason marks the focus as coming from the keyboard, not from a click.
    slider->setFocus(Qt::TabFocusReason);
    QTest::keyClick(slider, Qt::Key_Left);
    clock.advance(500);
}

} // namespace

// Each row gives a name, a width, a height, the function that builds the scene and an optional
// step. The name becomes the file's name, so it must be unique among all scenes or one picture
// would overwrite another.
QList<Scene> journalScenes()
{
    return {
        {QStringLiteral("journal-settings-page-wide"), 1100, 620, settingsPage, {}},
        {QStringLiteral("journal-settings-page-narrow"), 400, 620, settingsPage, {}},
        {QStringLiteral("journal-settings-slider-focus"), 500, 420, settingsPage, sliderFocused},
        {QStringLiteral("journal-settings-lock-choices"), 500, 620, lockChoices, {}},
        {QStringLiteral("journal-pdf-progress"), 500, 620, exportProgress, {}},
        {QStringLiteral("journal-pdf-cover"), 640, 890, pdfScene(1), {}},
        {QStringLiteral("journal-pdf-page"), 640, 890, pdfScene(2), {}},
    };
}

} // namespace zelmo
