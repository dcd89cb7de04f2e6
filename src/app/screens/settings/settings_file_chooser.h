#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace zelmo {

// The platform's save and open dialogs for one file, as the settings page's
// backup and restore ask them. Tests put a fake in their place.
class SettingsFileChooser {
public:
    virtual ~SettingsFileChooser() = default;

    // The chosen path, empty when cancelled. `extension` is without the dot.
    virtual QCoro::Task<QString> saveFile(QWidget *context, QString title, QString suggestedName,
                                          QString extension) = 0;
    virtual QCoro::Task<QString> openFile(QWidget *context, QString title, QString extension) = 0;
};

// QFileDialog: the desktop's own dialog where it provides one (a portal),
// else Qt's, modal to the window and awaited without a nested event loop.
class SystemFileChooser : public SettingsFileChooser {
public:
    QCoro::Task<QString> saveFile(QWidget *context, QString title, QString suggestedName, QString extension) override;
    QCoro::Task<QString> openFile(QWidget *context, QString title, QString extension) override;
};

} // namespace zelmo
