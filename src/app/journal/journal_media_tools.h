#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zelmo {

// The journal's tools that make an attachment: the voice recorder and the
// drawing pad, set per window. Each completes with the path of the file it
// made (a drawing's is a temporary file the caller deletes once it is in
// the vault), or none when it was cancelled. A window without tools of its
// own gets ones that say they are not available yet.
class JournalMediaTools {
public:
    virtual ~JournalMediaTools() = default;
    virtual QCoro::Task<std::optional<QString>> recordVoice(QPointer<QWidget> near) = 0;
    virtual QCoro::Task<std::optional<QString>> draw(QPointer<QWidget> near) = 0;

    static JournalMediaTools &of(const QWidget *context);
    // nullptr goes back to the stand-ins.
    static void setFor(QWidget *window, JournalMediaTools *tools);
};

// Says in the window's message bar that the tool is not there yet.
class MissingMediaTools : public JournalMediaTools {
public:
    QCoro::Task<std::optional<QString>> recordVoice(QPointer<QWidget> near) override;
    QCoro::Task<std::optional<QString>> draw(QPointer<QWidget> near) override;
};

} // namespace zelmo
