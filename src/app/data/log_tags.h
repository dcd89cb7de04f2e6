#pragma once

#include <QLatin1StringView>

namespace zelmo {

// The fixed tags handled problems are filed under in the diagnostics log,
// for the few that log readers and tests match: a number in one is part of
// its name, never where the code is. Every other tag is read from its code's
// place (LogTag).
namespace LogTags {
// A row that could not be read while the lists were reloaded.
inline constexpr QLatin1StringView storeReload{"data/data_store:reload"};
// A changed row that could not be read back into the lists.
inline constexpr QLatin1StringView storeReadBack{"data/data_store:readback"};
// Records a load replaced, handed to the worker to free.
inline constexpr QLatin1StringView storeDrop{"data/data_store:drop"};
// The undo folder or a copy kept in it for undo.
inline constexpr QLatin1StringView undoFolder{"data/data_store:undo"};
// The copy of an older database file made before its upgrade.
inline constexpr QLatin1StringView versionCopy{"data/data_store:159"};
// A deleted file whose bytes could not be moved or removed.
inline constexpr QLatin1StringView deletedBytes{"data/data_store:424"};
// Local bytes of a file that could not be removed.
inline constexpr QLatin1StringView localBytes{"data/data_store:383"};
// Bytes kept under an older name that could not be renamed to the vault's.
inline constexpr QLatin1StringView olderName{"data/vault:rename"};
// A database file that a wipe could not remove.
inline constexpr QLatin1StringView wipeDatabase{"data/data_store:243"};
// The vault folder that a wipe could not remove.
inline constexpr QLatin1StringView wipeVault{"data/data_store:248"};
// A restore that failed; nothing local changed.
inline constexpr QLatin1StringView restoreFailed{"data/data_store:515"};
// The staging folder of a failed restore that could not be removed.
inline constexpr QLatin1StringView restoreStaging{"data/data_store:518"};
// The old vault, set aside by a restore, that could not be removed.
inline constexpr QLatin1StringView restoreAside{"data/data_store:restore"};
// A swap of the vault that could not be finished or undone; the next open
// resolves it from the swap's journal.
inline constexpr QLatin1StringView vaultSwap{"data/vault_swap:unfinished"};

// Rows the habit, money and journal stores could not read while loading.
inline constexpr QLatin1StringView habitStoreLoad{"data/habit_store:load"};
inline constexpr QLatin1StringView habitStoreLogs{"data/habit_store:logs"};
inline constexpr QLatin1StringView moneyStoreLoad{"data/money_store:load"};
inline constexpr QLatin1StringView journalStoreLoad{"data/journal_store:load"};
// Changed rows those stores could not read back.
inline constexpr QLatin1StringView habitStoreReadBack{"data/habit_store:readback"};
inline constexpr QLatin1StringView moneyStoreReadBack{"data/money_store:readback"};
inline constexpr QLatin1StringView journalStoreReadBack{"data/journal_store:readback"};
// A recurring payment whose next date does not move on.
inline constexpr QLatin1StringView moneyStoreAdvance{"data/money_store:advance"};

// A sound the player could not load or play.
inline constexpr QLatin1StringView soundPlayer{"services/sound_service:47"};

// A sealed sync message that did not open.
inline constexpr QLatin1StringView syncSealed{"sync/sync_cipher:33"};
// The sync log's file that did not open, or a line it could not take.
inline constexpr QLatin1StringView syncLogOpen{"sync/sync_log:15"};
inline constexpr QLatin1StringView syncLogWrite{"sync/sync_log:25"};
// A closing sync session's part file that would not go.
inline constexpr QLatin1StringView syncPartFile{"sync/sync_session:155"};
// The discovery socket that would not bind; the address list that failed.
inline constexpr QLatin1StringView syncDiscovery{"sync/sync_net:127"};
inline constexpr QLatin1StringView syncAddresses{"sync/sync_net:206"};
// A Drive call that failed; a sign-in that needs the user again.
inline constexpr QLatin1StringView driveFailure{"google/drive_gateway:109"};
inline constexpr QLatin1StringView accountReconnect{"google/google_account:105"};
// Cloud sync's snapshots that did not read, its stored lists that did not
// parse, and its log of outcomes.
inline constexpr QLatin1StringView cloudSnapshot{"google/cloud_sync:555"};
inline constexpr QLatin1StringView cloudSeen{"google/cloud_sync:565"};
inline constexpr QLatin1StringView cloudBlobs{"google/cloud_sync:577"};
inline constexpr QLatin1StringView cloudLogWrite{"google/cloud_sync:323"};
inline constexpr QLatin1StringView cloudLogRead{"google/cloud_sync:333"};
} // namespace LogTags

} // namespace zelmo
