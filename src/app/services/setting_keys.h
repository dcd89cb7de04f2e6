#pragma once

#include "services/setting_key.h"

#include <QLatin1String>
#include <QList>
#include <QStringList>

namespace zelmo {

// The settings' key table: every key this program writes or reads, with its
// kind, class, default and range. The settings service takes its defaults,
// clamping, key groups and import, export and sync rules from here, and every
// other file names a key by its constant here.
class SettingKeys {
public:
    // Synced identity keys, in the order paired devices expect them.
    static constexpr QLatin1String name{"name"};
    static constexpr QLatin1String nickname{"nickname"};
    static constexpr QLatin1String appName{"appName"};
    static constexpr QLatin1String callMeBy{"callMeBy"};
    static constexpr QLatin1String greeting{"greeting"};
    static constexpr QLatin1String currency{"currency"};
    static constexpr QLatin1String weekStart{"weekStart"};
    static constexpr QLatin1String setupDone{"setupDone"};
    static constexpr QLatin1String pinHash{"pinHash"};
    static constexpr QLatin1String pinSalt{"pinSalt"};
    static constexpr QLatin1String secQ{"secQ"};
    static constexpr QLatin1String secHint{"secHint"};
    static constexpr QLatin1String secSalt{"secSalt"};
    static constexpr QLatin1String secHash{"secHash"};
    static constexpr QLatin1String journalSetup{"journalSetup"};
    static constexpr QLatin1String journalMode{"journalMode"};
    static constexpr QLatin1String journalPinLen{"journalPinLen"};
    static constexpr QLatin1String journalPinHash{"journalPinHash"};
    static constexpr QLatin1String journalPinSalt{"journalPinSalt"};
    static constexpr QLatin1String journalGrace{"journalGrace"};
    static constexpr QLatin1String journalRemind{"journalRemind"};

    // The other synced keys: looks and behaviour.
    static constexpr QLatin1String themeMode{"themeMode"};
    static constexpr QLatin1String accent{"accent"};
    static constexpr QLatin1String motion{"motion"};
    static constexpr QLatin1String rings{"rings"};
    static constexpr QLatin1String haptics{"haptics"};
    static constexpr QLatin1String sounds{"sounds"};
    static constexpr QLatin1String followups{"followups"};
    static constexpr QLatin1String snooze{"snooze"};
    static constexpr QLatin1String remindTone{"remindTone"};
    static constexpr QLatin1String autoLock{"autoLock"};
    static constexpr QLatin1String lockOnTray{"lockOnTray"};
    static constexpr QLatin1String hideNotif{"hideNotif"};

    // Local keys: in backups, not synced.
    static constexpr QLatin1String failed{"failed"};
    static constexpr QLatin1String startup{"startup"};
    static constexpr QLatin1String tray{"tray"};
    static constexpr QLatin1String bioApp{"bioApp"};
    static constexpr QLatin1String bioJournal{"bioJournal"};
    static constexpr QLatin1String recap{"recap"};
    static constexpr QLatin1String habitSnz{"habitSnz"};
    static constexpr QLatin1String detectIds{"detect.ids"};
    static constexpr QLatin1String pinOffered{"pinOffered"};
    static constexpr QLatin1String tourPending{"tour.pending"};
    static constexpr QLatin1String whatsNewNav2{"whatsNew.nav2"};
    static constexpr QLatin1String rateFirstSeen{"rate.firstSeen"};

    // Device-only keys: never in a backup, never replaced by a restore.
    static constexpr QLatin1String exactAsked{"exactAsked"};
    static constexpr QLatin1String notifAsked{"notifAsked"};
    static constexpr QLatin1String textBold{"text.bold"};
    static constexpr QLatin1String tasksOrder{"tasks.order"};
    static constexpr QLatin1String acctEmail{"acct.email"};
    static constexpr QLatin1String acctName{"acct.name"};
    static constexpr QLatin1String acctId{"acct.id"};
    static constexpr QLatin1String acctSkip{"acct.skip"};
    static constexpr QLatin1String cloudFirst{"cloud.first"};
    static constexpr QLatin1String cloudUpSq{"cloud.upSq"};
    static constexpr QLatin1String cloudFormat{"cloud.format"};
    static constexpr QLatin1String cloudLast{"cloud.last"};
    static constexpr QLatin1String cloudApplied{"cloud.applied"};
    static constexpr QLatin1String cloudGot{"cloud.got"};
    static constexpr QLatin1String cloudLarge{"cloud.large"};
    static constexpr QLatin1String cloudBlobs{"cloud.blobs"};
    static constexpr QLatin1String cloudSeen{"cloud.seen"};
    static constexpr QLatin1String cloudLog{"cloud.log"};
    static constexpr QLatin1String cloudDev{"cloud.dev"};
    static constexpr QLatin1String gsOn{"gs.on"};
    static constexpr QLatin1String gsAuto{"gs.auto"};
    static constexpr QLatin1String gsSheet{"gs.sheet"};
    static constexpr QLatin1String gsRows{"gs.rows"};
    static constexpr QLatin1String gsLast{"gs.last"};
    static constexpr QLatin1String gsTabs{"gs.tabs"};
    static constexpr QLatin1String gsHash{"gs.hash"};
    static constexpr QLatin1String updWebAt{"upd.web.at"};
    static constexpr QLatin1String updWebLater{"upd.web.later"};
    static constexpr QLatin1String updWebBuild{"upd.web.build"};
    static constexpr QLatin1String remLast{"rem.last"};
    static constexpr QLatin1String syncDev{"sync.dev"};
    static constexpr QLatin1String syncPeers{"sync.peers"};
    static constexpr QLatin1String syncDeclined{"sync.declined"};
    static constexpr QLatin1String syncEnabled{"sync.enabled"};
    static constexpr QLatin1String syncNotify{"sync.notify"};
    // The lock's growing wait after wrong answers: how many in a row, and
    // until when (epoch milliseconds) the next try waits.
    static constexpr QLatin1String lockMisses{"lock.misses"};
    static constexpr QLatin1String lockWaitUntil{"lock.waitUntil"};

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
