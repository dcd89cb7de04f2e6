#pragma once

#include "widgets/sub_page.h"

#include <QStringList>

namespace zelmo {

class TextView;

// The licence texts of one package with their own paragraphs and line
// breaks, flowing to the width of the window.
class LicenseTextPage : public SubPage {
    Q_OBJECT
public:
    LicenseTextPage(const QString &package, const QStringList &texts, QWidget *parent = nullptr);

    // The texts shown, one for each licence of the package.
    QStringList texts() const { return m_texts; }
    // The lines on screen, in order.
    QList<TextView *> lineViews() const { return m_lines; }

    // The blocks a licence text is shown in, an empty one for the space
    // between two paragraphs (a blank line). Lines wrapped by hand at the
    // text's own width flow together; shorter lines keep their breaks.
    static QStringList blocksOf(const QString &text);

private:
    QStringList m_texts;
    QList<TextView *> m_lines;
};

} // namespace zelmo
