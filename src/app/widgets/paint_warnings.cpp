/*
 * Recognises failed paints by the text of a log message, comparing it with a fixed list of marks.
 */
#include "widgets/paint_warnings.h"

#include <QStringList>

namespace zelmo {

bool isPaintWarning(const QString &message)
{
    static const QStringList marks{QStringLiteral("QPainter::"),
                                   QStringLiteral("QPaintDevice"),
                                   QStringLiteral("QPaintEngine"),
                                   QStringLiteral("QWidget::render"),
                                   QStringLiteral("QWidget::repaint: Recursive repaint"),
                                   QStringLiteral("Unbalanced save/restore"),
                                   QStringLiteral("engine == 0")};
    for (const QString &mark : marks) {
        // A mark may stand anywhere in the message, but case counts: "QPainter::begin" matches and
        // "qpainter::begin" does not.
        if (message.contains(mark))
            return true;
    }
    return false;
}

} // namespace zelmo
