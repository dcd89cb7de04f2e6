#pragma once

#include "data/journal_media.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace zelmo {

class JournalStore;

// The private folder (0700, "journal-temp" in the data folder) where voice
// notes are recorded and drawings written before they are attached: nobody
// else on the machine can read them or plant a file under their names, as
// they could in the shared temporary folder. Files are named
// "<prefix>_<epoch milliseconds>.<extension>" ("voice_1767000000000.m4a",
// "drawing_1767000000000.png").
class MediaScratch {
public:
    explicit MediaScratch(const QString &dataDir);

    QString folder() const { return m_folder; }
    // A name in the folder that is not taken yet, the folder made private
    // first; throws PlatformError when it cannot be.
    QString newPath(const QString &prefix, const QString &extension) const;
    // Writes a drawing's PNG bytes to a new file and returns its path.
    QString writeDrawing(const QByteArray &png) const;
    // Deletes whatever earlier runs left in the folder.
    void sweep() const;
    // Deletes one file; a failure is logged under the tag.
    static void discard(const QString &path, const QString &tag);

private:
    QString m_folder;
};

// Copies a file of the scratch folder into the vault as journal media and
// deletes it, whether the copy went through or not.
QCoro::Task<JournalMedia> attachScratch(JournalStore &journal, QString path, QString kind, QString name);

} // namespace zelmo
