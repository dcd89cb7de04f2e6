#pragma once

#include "core/motion.h"
#include "services/setting_key.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace zelmo {

// The settings' key table: every key this program writes or reads, with its
// kind, class, default and range. Each key is a typed constant here (the
// type it reads as, a number's range with it), which the settings service's
// get() and set() take; the service takes its defaults, clamping, key groups
// and import, export and sync rules from the table, and every other file
// names a key by its constant here.
class SettingKeys {
public:
    // Synced identity keys, in the order paired devices expect them.
    static constexpr Setting<QString> name{"name"};
    static constexpr Setting<QString> nickname{"nickname"};
    static constexpr Setting<QString> appName{"appName"};
    static constexpr Setting<QString> callMeBy{"callMeBy"};
    static constexpr Setting<QString> greeting{"greeting"};
    static constexpr Setting<QString> currency{"currency"};
    static constexpr Setting<int> weekStart{"weekStart", 1, 7};
    static constexpr Setting<bool> setupDone{"setupDone"};
    static constexpr Setting<QString> pinHash{"pinHash"};
    static constexpr Setting<QString> pinSalt{"pinSalt"};
    static constexpr Setting<QString> secQ{"secQ"};
    static constexpr Setting<QString> secHint{"secHint"};
    static constexpr Setting<QString> secSalt{"secSalt"};
    static constexpr Setting<QString> secHash{"secHash"};
    static constexpr Setting<bool> journalSetup{"journalSetup"};
    static constexpr Setting<QString> journalMode{"journalMode"};
    static constexpr Setting<int> journalPinLen{"journalPinLen", 4, 6};
    static constexpr Setting<QString> journalPinHash{"journalPinHash"};
    static constexpr Setting<QString> journalPinSalt{"journalPinSalt"};
    static constexpr Setting<int> journalGrace{"journalGrace", 0, 120};
    static constexpr Setting<QString> journalRemind{"journalRemind"};

    // The other synced keys: looks and behaviour.
    static constexpr Setting<int> themeMode{"themeMode", 0, 2};
    static constexpr Setting<int> accent{"accent", 0, 7};
    static constexpr Setting<int> motion{"motion", 0, Motion::maxLevel};
    static constexpr Setting<bool> rings{"rings"};
    static constexpr Setting<bool> haptics{"haptics"};
    static constexpr Setting<bool> sounds{"sounds"};
    static constexpr Setting<bool> followups{"followups"};
    static constexpr Setting<int> snooze{"snooze", 1, 1440};
    static constexpr Setting<QString> remindTone{"remindTone"};
    static constexpr Setting<int> autoLock{"autoLock", 0, 1440};
    static constexpr Setting<bool> lockOnTray{"lockOnTray"};
    static constexpr Setting<bool> hideNotif{"hideNotif"};

    // Local keys: in backups, not synced.
    static constexpr Setting<int> failed{"failed", 0, qint64(1) << 30};
    static constexpr Setting<bool> startup{"startup"};
    static constexpr Setting<bool> tray{"tray"};
    static constexpr Setting<bool> bioApp{"bioApp"};
    static constexpr Setting<bool> bioJournal{"bioJournal"};
    static constexpr Setting<QString> recap{"recap"};
    static constexpr Setting<QString> habitSnz{"habitSnz"};
    static constexpr Setting<QStringList> detectIds{"detect.ids"};
    static constexpr Setting<bool> pinOffered{"pinOffered"};
    static constexpr Setting<bool> tourPending{"tour.pending"};
    static constexpr Setting<bool> whatsNewNav2{"whatsNew.nav2"};
    static constexpr Setting<std::optional<qint64>> rateFirstSeen{"rate.firstSeen"};

    // Device-only keys: never in a backup, never replaced by a restore.
    static constexpr Setting<bool> exactAsked{"exactAsked"};
    static constexpr Setting<bool> notifAsked{"notifAsked"};
    static constexpr Setting<std::optional<bool>> textBold{"text.bold"};
    static constexpr Setting<std::optional<QString>> tasksOrder{"tasks.order"};
    static constexpr Setting<QString> acctEmail{"acct.email"};
    static constexpr Setting<QString> acctName{"acct.name"};
    static constexpr Setting<QString> acctId{"acct.id"};
    static constexpr Setting<bool> acctSkip{"acct.skip"};
    static constexpr Setting<bool> cloudFirst{"cloud.first"};
    static constexpr Setting<std::optional<qint64>> cloudUpSq{"cloud.upSq"};
    static constexpr Setting<std::optional<qint64>> cloudFormat{"cloud.format"};
    static constexpr Setting<std::optional<qint64>> cloudLast{"cloud.last"};
    static constexpr Setting<std::optional<qint64>> cloudApplied{"cloud.applied"};
    static constexpr Setting<std::optional<qint64>> cloudGot{"cloud.got"};
    static constexpr Setting<std::optional<qint64>> cloudLarge{"cloud.large"};
    static constexpr Setting<std::optional<QString>> cloudBlobs{"cloud.blobs"};
    static constexpr Setting<std::optional<QString>> cloudSeen{"cloud.seen"};
    static constexpr Setting<std::optional<QString>> cloudLog{"cloud.log"};
    static constexpr Setting<std::optional<QString>> cloudDev{"cloud.dev"};
    static constexpr Setting<bool> gsOn{"gs.on"};
    static constexpr Setting<bool> gsAuto{"gs.auto"};
    static constexpr Setting<QString> gsSheet{"gs.sheet"};
    static constexpr Setting<qint64> gsRows{"gs.rows"};
    static constexpr Setting<std::optional<qint64>> gsLast{"gs.last"};
    static constexpr Setting<QString> gsTabs{"gs.tabs"};
    static constexpr Setting<QString> gsHash{"gs.hash"};
    static constexpr Setting<qint64> updWebAt{"upd.web.at"};
    static constexpr Setting<qint64> updWebLater{"upd.web.later"};
    static constexpr Setting<qint64> updWebBuild{"upd.web.build"};
    static constexpr Setting<std::optional<qint64>> remLast{"rem.last"};
    static constexpr Setting<std::optional<QString>> syncDev{"sync.dev"};
    static constexpr Setting<std::optional<QString>> syncPeers{"sync.peers"};
    static constexpr Setting<std::optional<QString>> syncDeclined{"sync.declined"};
    static constexpr Setting<bool> syncEnabled{"sync.enabled"};
    static constexpr Setting<bool> syncNotify{"sync.notify"};
    // The lock's growing wait after wrong answers: how many in a row, and
    // until when (epoch milliseconds) the next try waits.
    static constexpr Setting<int> lockMisses{"lock.misses", 0, qint64(1) << 30};
    static constexpr Setting<std::optional<qint64>> lockWaitUntil{"lock.waitUntil"};

    // The keys made of a prefix and an id: "detect.p.<id>" (local, the
    // payload of a pending detected payment) and "sync.since.<peer>"
    // (device-only, where sync with a peer has got to).
    static QString detectPayload(const QString &id);
    static QString syncSince(const QString &peer);

    // Every fixed key: the synced ones first (the identity keys, then the
    // others), then the local and the device-only ones.
    static const QList<SettingKey> &all();
    // The entry of a fixed key or of a key made of a prefix and a non-empty
    // id; none for any other.
    static const SettingKey *find(const QString &key);

    // The 33 synced keys: the 21 identity keys, then the 12 others.
    static const QStringList &synced();
    // What a newly paired or restored device inherits: the first 21.
    static const QStringList &identity();
    static bool isSynced(const QString &key);
    // A device-only key, or any key under a prefix of device-only keys
    // ("gs.", "acct.", "cloud.", "upd.", "scan.", "tasks.", "text.",
    // "rem.", "sync."), known here or not.
    static bool isDeviceOnly(const QString &key);
    // A key find() has an entry for; a restore takes no other.
    static bool isKnown(const QString &key);
};

} // namespace zelmo
