#pragma once

#include "journal/journal_media_tools.h"

namespace zelmo {

// The real voice recorder and drawing pad, both working in the data folder's
// private scratch folder.
class WindowMediaTools : public JournalMediaTools {
public:
    explicit WindowMediaTools(QString dataDir) : m_dataDir(std::move(dataDir)) {}

    QCoro::Task<std::optional<QString>> recordVoice(QPointer<QWidget> near) override;
    QCoro::Task<std::optional<QString>> draw(QPointer<QWidget> near) override;

private:
    QString m_dataDir;
};

} // namespace zelmo
