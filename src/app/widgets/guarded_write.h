#pragma once

#include "core/deletion.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace zelmo {

// What a screen's write says of itself: the log's tag, the first words of
// its failure ("The task could not be saved") and, for a delete, the undo
// bar's text ("Task deleted").
struct WriteTexts {
    WriteTexts(QString tag = {}, QString failure = {}, QString undo = {})
        : tag(std::move(tag)), failure(std::move(failure)), undo(std::move(undo))
    {
    }

    QString tag;
    QString failure;
    QString undo;
};

// Awaits a store's write for a screen that may be gone when it completes. A
// failure is logged under the tag and, while the screen is still there,
// shown in its window's message bar, above an open form ("<failure>: <why>.").
// Completes with true when the write went through.
QCoro::Task<bool> guardedWrite(QPointer<QWidget> near, QCoro::Task<> write, WriteTexts texts);

// The same for a delete; once it went through, the undo bar offers the
// deletion back, also when the screen has gone meanwhile.
QCoro::Task<bool> guardedDelete(QPointer<QWidget> near, QCoro::Task<DeletionPtr> deletion, WriteTexts texts);

} // namespace zelmo
