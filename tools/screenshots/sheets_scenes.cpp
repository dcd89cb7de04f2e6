// Pictures of the Google Sheets page: signed out, signed in with nothing
// uploaded, switched on after an upload with a notice, and after a failed
// upload; wide and narrow (light and dark come by themselves).

#include "gallery.h"
#include "google/google_account.h"
#include "google/sheets_sync.h"
#include "scene_services.h"
#include "screens/google/sheets_settings_page.h"
#include "services/setting_keys.h"
#include "support/capturing_url_opener.h"
#include "support/fake_google_auth.h"
#include "widgets/aurora_background.h"
#include "widgets/navigator.h"

#include <QDateTime>

namespace zelmo {

namespace {

// Shows the sheets settings page over a real sync object whose account is a fake, in four states
// made by writing settings rather than by signing in. Each state adds to the one before: nothing,
// then an account, then a past upload, then one more upload attempt. The page builder makes the
// services for its state, hands them to the window and pushes the page over a plain background.
// The list pairs each state with a wide and a narrow window, eight scenes in all.
enum class SheetsState { SignedOut, Fresh, Uploaded, Failed };

// The export over scene services, kept until the picture's window goes.
class SheetsServices : public SceneServices {
public:
    // The account and the sync are members, so they already exist when this body writes the
    // settings they were given.
    explicit SheetsServices(SheetsState state)
    {
        SettingsService &settings = *services.settings;
        if (state != SheetsState::SignedOut) {
            set(settings.set(SettingKeys::acctId, QStringLiteral("108234567890")));
            set(settings.set(SettingKeys::acctEmail, QStringLiteral("asha.rao@example.com")));
        }
        // A failed state starts from the same earlier upload as a good one, so its page has a last
        // upload to show as well.
        if (state == SheetsState::Uploaded || state == SheetsState::Failed) {
            set(settings.set(SettingKeys::gsTabs, QStringLiteral("money,habits,notes")));
            set(settings.set(SettingKeys::gsOn, true));
            set(settings.set(SettingKeys::gsSheet, QStringLiteral("1BxiMVs0XRA5nFMdKvBdBZjgmUUqptlbs74OgvE2upms")));
            set(settings.set(SettingKeys::gsRows, qint64(1284)));
            set(settings.set(SettingKeys::gsLast, QDateTime::currentMSecsSinceEpoch() - 7 * 60 * 1000));
        }
        // Comes last, so that the attempt runs with the account, the tabs and the sheet already
        // set.
        if (state == SheetsState::Failed)
            set(sync.uploadNow(true));
    }

    // The order of these members counts: the account is built on auth and the sync on the account,
    // and they are destroyed the other way round, before the base's services.
    FakeGoogleAuth auth;
    GoogleAccount account{auth, *services.settings};
    SheetsSync sync{account, *services.data, *services.habits, *services.journal, *services.money, *services.settings};
    CapturingUrlOpener browser;

private:
    // Blocks until the task ends and drops its result, whatever its type, so it serves for the
    // upload as well as for the settings.
    template<typename T>
    static void set(QCoro::Task<T> task)
    {
        QCoro::waitFor(task);
    }
};

std::function<QWidget *(QWidget *)> sheetsPage(SheetsState state)
{
    return [state](QWidget *window) -> QWidget * {
        auto *navigator = new Navigator(window);
        navigator->setGeometry(window->rect());
        navigator->setRootPage(new AuroraBackground(nullptr));
        auto *held = new SheetsServices(state);
        // The window takes the services after the navigator, so the page goes before the sync and
        // the browser it refers to.
        held->setParent(window);
        navigator->push(new SheetsSettingsPage(held->sync, held->browser));
        return navigator;
    };
}

} // namespace

QList<Scene> sheetsScenes()
{
    QList<Scene> out;
    const std::pair<const char *, SheetsState> states[] = {{"signed-out", SheetsState::SignedOut},
                                                           {"fresh", SheetsState::Fresh},
                                                           {"uploaded", SheetsState::Uploaded},
                                                           {"failed", SheetsState::Failed}};
    // The name is put into both titles: fresh gives sheets-fresh-wide at 1280 and
    // sheets-fresh-narrow at 400.
    for (const auto &[name, state] : states) {
        out.append({QStringLiteral("sheets-%1-wide").arg(QLatin1String(name)), 1280, 900, sheetsPage(state), {}});
        out.append({QStringLiteral("sheets-%1-narrow").arg(QLatin1String(name)), 400, 900, sheetsPage(state), {}});
    }
    return out;
}

} // namespace zelmo
