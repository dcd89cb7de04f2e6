// Pictures of the computer update's offer: the card wide and narrow, with
// and without a note, the dialog that follows the download, and the
// "Check for updates" row with a release known.

#include "core/detach.h"
#include "core/manual_clock.h"
#include "gallery.h"
#include "screens/settings/update_card.h"
#include "screens/settings/update_dialog.h"
#include "screens/settings/update_row.h"
#include "services/computer_release.h"
#include "services/computer_update.h"
#include "services/desktop_service.h"
#include "services/lock_controller.h"
#include "services/secret_checks.h"
#include "services/settings_service.h"
#include "widgets/aurora_background.h"
#include "widgets/grouped_list.h"
#include "widgets/navigator.h"
#include "widgets/page.h"

#include <QHostAddress>
#include <QHttpServer>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace zelmo {

namespace {

// The checker with a release found on a server of the picture's own on the
// loopback address, over settings on a folder of their own; kept until the
// picture's window goes.
class UpdateServices : public QObject {
public:
    // Does the whole check before it returns, so a page built afterwards finds the release already
    // known. The steps depend on each other: the server must answer before the check, and the
    // settings must be open before the lock, desktop and update services use them.
    explicit UpdateServices(const QString &note) : clock(QDateTime(QDate(2026, 3, 14), QTime(10, 15)))
    {
        // With no port named, the system picks a free one, so several of these can run at once.
        // The number goes into the site's address below.
        const quint16 port = server.listen(QHostAddress::LocalHost);
        // The note goes in as it stands, so it must hold no quote, backslash or line break, which
        // JSON wants escaped. The entry is filed under this platform's own key, so the picture
        // works on each system.
        const QByteArray document = QStringLiteral(
                                        "{\"%1\": {\"build\": 999, \"version\": \"1.10.0\", \"note\": \"%2\"}}")
                                        .arg(ComputerRelease::platformKey(), note)
                                        .toUtf8();
        // The handler holds its own copy of the document, as it answers after this local has gone.
        server.route(QStringLiteral("/version.json"), [document] { return document; });
        QCoro::Task<> open = settings.init(dir.path());
        QCoro::waitFor(open);
        lock = std::make_unique<LockController>(settings, secrets);
        desktop = std::make_unique<DesktopService>(settings, *lock);
        ComputerUpdate::Parts parts;
        parts.site = QStringLiteral("http://127.0.0.1:%1").arg(port);
        parts.clock = &clock;
        // Below the 999 that the server offers, so the check finds a newer build.
        parts.ownBuild = [] { return QStringLiteral("49"); };
        update = std::make_unique<ComputerUpdate>(settings, std::move(parts));
        QCoro::Task<bool> check = update->check();
        // Waiting runs an event loop, which also lets the server in this same thread answer the
        // request. A plain blocking wait would stop both sides.
        QCoro::waitFor(check);
    }
    ~UpdateServices() override = default;

    // Members are destroyed from the last to the first, so the folder is removed after the
    // settings that live in it. The settings also need the clock, and the secrets the settings, so
    // this order must stay.
    QTemporaryDir dir;
    ManualClock clock;
    QHttpServer server;
    SettingsService settings{clock};
    SecretChecks secrets{settings};
    // Made in the constructor's body, since they need opened settings. The desktop service refers
    // to the lock, so it stands after it and goes before it.
    std::unique_ptr<LockController> lock;
    std::unique_ptr<DesktopService> desktop;
    std::unique_ptr<ComputerUpdate> update;
};

const QString sampleNote = QStringLiteral("Reminders that wait for you, a calmer dark theme and quicker search across "
                                          "notes and the journal.");

// The card on a page, as the dashboard holds it.
QWidget *card(QWidget *window, const QString &note)
{
    auto *held = new UpdateServices(note);
    held->setParent(window);
    auto *page = new Page(window);
    page->setGeometry(window->rect());
    page->add(new UpdateCard(held->update.get(), held->desktop.get()));
    return page;
}

// Needs no checker or server, as the dialog is asked for directly over a background without a
// page.
QWidget *dialog(QWidget *window)
{
    auto *navigator = new Navigator(window);
    navigator->setGeometry(window->rect());
    navigator->setRootPage(new AuroraBackground(nullptr));
    // The question stays open because nobody answers it in a picture. Detaching the task lets the
    // builder return with the dialog up instead of waiting for a reply.
    detach(UpdateDialog::ask(navigator));
    return navigator;
}

// Uses the same found release as the card, but shows it as a row in a settings group.
QWidget *row(QWidget *window)
{
    auto *held = new UpdateServices(sampleNote);
    held->setParent(window);
    auto *page = new Page(window);
    page->setGeometry(window->rect());
    auto *list = page->addGroup(QStringLiteral("Help & info"));
    list->setDividerIndent(62);
    list->addRow(new UpdateRow(*held->update, held->desktop.get()));
    return page;
}

} // namespace

QList<Scene> updateScenes()
{
    // These fix the note, so the wide and narrow pictures share one builder.
    auto withNote = [](QWidget *window) { return card(window, sampleNote); };
    auto noNote = [](QWidget *window) { return card(window, QString()); };
    return {
        {QStringLiteral("update-card-wide"), 800, 200, withNote, {}},
        {QStringLiteral("update-card-wide-no-note"), 800, 200, noNote, {}},
        {QStringLiteral("update-card-narrow"), 400, 300, withNote, {}},
        {QStringLiteral("update-card-narrow-no-note"), 400, 260, noNote, {}},
        {QStringLiteral("update-dialog"), 800, 600, dialog, {}},
        {QStringLiteral("update-dialog-narrow"), 400, 700, dialog, {}},
        {QStringLiteral("update-row"), 600, 160, row, {}},
    };
}

} // namespace zelmo
