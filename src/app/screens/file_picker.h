#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace zelmo {

// The system's dialog that picks one file to read, behind an interface so
// that tests can put a fake in its place, per window.
class FilePicker {
public:
    virtual ~FilePicker() = default;
    // The path of the picked file; empty when nothing (or nothing local)
    // was picked.
    virtual QCoro::Task<QString> pickOne(QWidget *near) = 0;

    // The picker set for the control's window, else the system's.
    static FilePicker &of(const QWidget *context);
    // nullptr goes back to the system's.
    static void setFor(QWidget *window, FilePicker *picker);
};

} // namespace zelmo
