// Renders the shared controls in the light and the dark theme at fixed sizes
// into PNG files: zelmo_screenshots <output folder> [name filter]; with
// --real <output folder>, the whole program on the real display it is given
// (real_display.cpp). Fails when Qt warned of a paint that went wrong.

#include "core/accent.h"
#include "core/look_source.h"
#include "core/platform_prefs.h"
#include "gallery.h"
#include "real_display.h"
#include "support/sound_server.h"
#include "widgets/app_fonts.h"
#include "widgets/look.h"
#include "widgets/paint_warnings.h"
#include "widgets/ui_clock.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

using namespace zelmo;

namespace {

class FixedLook : public LookSource {
public:
    explicit FixedLook(ThemeMode mode) : m_mode(mode) {}
    ThemeMode themeMode() const override { return m_mode; }
    int accentIndex() const override { return 0; }
    QColor accent() const override { return Accent::at(0); }
    int motionLevel() const override { return 3; }
    std::optional<bool> boldText() const override { return std::nullopt; }

private:
    ThemeMode m_mode;
};

// A platform with large text, to see that the controls make room for it.
class LargeText : public PlatformPrefs {
public:
    bool darkMode() const override { return false; }
    qreal textScale() const override { return 1.3; }
    bool boldText() const override { return false; }
    bool reducesMotion() const override { return false; }
};

// The dark pictures show a dark desktop too: what follows the desktop's
// brightness rather than the theme setting (the opening) turns dark with it.
class DarkDesktop : public PlatformPrefs {
public:
    bool darkMode() const override { return true; }
    qreal textScale() const override { return 1.0; }
    bool boldText() const override { return false; }
    bool reducesMotion() const override { return false; }
};

void settle()
{
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

// A scene laid out in the window (not scrolled) that needs more height than
// the picture has, as at a large text size, grows: squeezed, a layout would
// crush its rows.
void growToFit(QWidget &window, QWidget *content)
{
    QLayout *layout = content ? content->layout() : nullptr;
    if (!layout || content->parentWidget() != &window)
        return;
    const int need = layout->hasHeightForWidth() ? layout->totalHeightForWidth(content->width())
                                                 : layout->totalSizeHint().height();
    if (need <= window.height())
        return;
    window.resize(window.width(), need);
    content->resize(content->width(), need);
}

// The window's picture with the tool tips and menus open over it, which are
// windows of their own.
QImage withPopUps(QWidget &window)
{
    QImage image = window.grab().toImage();
    QPainter painter(&image);
    for (QWidget *popUp : QApplication::topLevelWidgets()) {
        if (popUp == &window || !popUp->isVisible())
            continue;
        const Qt::WindowType type = popUp->windowType();
        if (type != Qt::ToolTip && type != Qt::Popup)
            continue;
        const QPoint at = popUp->pos() - window.mapToGlobal(QPoint(0, 0));
        QPixmap picture = popUp->grab();
        if (!popUp->mask().isEmpty()) {
            painter.setClipRegion(popUp->mask().translated(at));
            painter.drawPixmap(at, picture);
            painter.setClipping(false);
        } else {
            painter.drawPixmap(at, picture);
        }
        popUp->hide();
    }
    return image;
}

int g_paintWarnings = 0;
QtMessageHandler g_previousHandler = nullptr;

// A paint that went wrong leaves a real window undrawn where a picture
// rendered apart looks right: every one is counted and fails the run.
void countPaintWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && isPaintWarning(message))
        ++g_paintWarnings;
    g_previousHandler(type, context, message);
}

int gallery(const QString &folder, const QString &filter);

} // namespace

int main(int argc, char **argv)
{
    const bool real = argc > 1 && qstrcmp(argv[1], "--real") == 0;
    if (!real && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_previousHandler = qInstallMessageHandler(countPaintWarnings);
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(real ? 2 : 1);
    const QString folder = !args.isEmpty() ? args[0] : QStringLiteral("screenshots");
    const QString filter = args.size() > 1 ? args[1] : QString();
    QDir().mkpath(folder);
    const QStringList families = AppFonts::ensureLoaded();
    if (families.size() < 2)
        std::fprintf(stderr, "warning: the Inter fonts are missing, pictures use a substitute\n");
    // The recorder's pictures record from a sound server of their own, and
    // no picture's sound reaches the speakers.
    PrivateSoundServer sound;
    QString noSound;
    if (!real && !sound.start(&noSound))
        std::fprintf(stderr, "warning: %s; the recorder shows its error view\n", qPrintable(noSound));
    const int code = real ? runRealDisplay(folder) : gallery(folder, filter);
    if (g_paintWarnings > 0) {
        std::fprintf(stderr, "%d painting warnings from Qt (above): parts of a real window stay undrawn\n",
                     g_paintWarnings);
        return 1;
    }
    return code;
}

namespace {

int gallery(const QString &folder, const QString &filter)
{
    int written = 0;
    for (const Scene &scene : galleryScenes() + shellScenes() + pageScenes() + effectScenes() + focusScenes() +
                                  taskScenes() + taskRowScenes() + addButtonScenes() + newTaskScenes() +
                                  tasksPageScenes() + lockScenes() + moneyScenes() + reminderToneScenes() +
                                  calendarScenes() + todayCardScenes() + settingsScenes() + habitScenes() +
                                  chartScenes() + vaultScenes() + updateScenes() + dashboardScenes() +
                                  moneyPageScenes() + searchScenes() + journalScenes() + journalMediaScenes() +
                                  accountFaceScenes() + journalEditorScenes() + journalGateScenes() + sheetsScenes()) {
        if (!filter.isEmpty() && !scene.name.contains(filter))
            continue;
        const QStringList large{QStringLiteral("grouped-list"),       QStringLiteral("type-and-buttons"),
                                QStringLiteral("stat-grid"),          QStringLiteral("inputs"),
                                QStringLiteral("empty-state"),        QStringLiteral("page-list-narrow"),
                                QStringLiteral("charts-picked-first")};
        const int variants = large.contains(scene.name) ? 3 : 2;
        for (int variant = 0; variant < variants; ++variant) {
            const auto mode = variant == 1 ? ThemeMode::Dark : ThemeMode::Light;
            FixedLook source(mode);
            LargeText largeText;
            DarkDesktop darkDesktop;
            ManualUiClock clock;
            PlatformPrefs *platform = variant == 2   ? static_cast<PlatformPrefs *>(&largeText)
                                      : variant == 1 ? static_cast<PlatformPrefs *>(&darkDesktop)
                                                     : nullptr;
            Look look(Look::Parts{&source, platform, &clock});
            QWidget window;
            window.setAttribute(Qt::WA_DontShowOnScreen);
            look.attach(&window);
            window.resize(scene.width, scene.height);
            QWidget *content = scene.build(&window);
            window.show();
            settle();
            growToFit(window, content);
            settle();
            // Scenes with a step show a moment of their animation; the
            // others their end state.
            if (scene.step)
                scene.step(clock, content);
            else
                clock.advance(2000);
            settle();
            const QString name = scene.name + (variant == 1   ? QStringLiteral("-dark.png")
                                               : variant == 2 ? QStringLiteral("-light-text130.png")
                                                              : QStringLiteral("-light.png"));
            const QString path = QDir(folder).filePath(name);
            if (!withPopUps(window).save(path)) {
                std::fprintf(stderr, "could not write %s\n", qPrintable(path));
                return 1;
            }
            ++written;
        }
    }
    std::printf("%d pictures in %s\n", written, qPrintable(folder));
    return 0;
}

} // namespace
