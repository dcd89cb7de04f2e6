#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace zelmo {

struct Question;

// The question before a vault file is deleted: "Cancel" or "Delete".
class FileDeleteQuestion {
public:
    static Question of(const QString &name);
    // True only after "Delete".
    static QCoro::Task<bool> ask(QWidget *context, QString name);
};

} // namespace zelmo
