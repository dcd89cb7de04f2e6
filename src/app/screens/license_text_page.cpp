/*
 * Builds a page with the package name in a fixed app bar and, below it, one scrolling column of
 * text views, one for each licence. The views are also kept in m_texts in the order given.
 */
#include "screens/license_text_page.h"

#include "widgets/page_app_bar.h"
#include "widgets/text_view.h"

#include <QScrollArea>
#include <QVBoxLayout>

LicenseTextPage::LicenseTextPage(const QString &package, const QStringList &texts, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new PageAppBar(package, this));
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the column follow the viewport's width; with horizontal scrolling off, content can move
    // only up and down.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *column = new QWidget;
    auto *lines = new QVBoxLayout(column);
    lines->setContentsMargins(20, 12, 20, 24);
    lines->setSpacing(24);
    for (const QString &text : texts) {
        // Plain text: a licence is never read as markup.
        auto *view = new TextView(text.trimmed(), TextRole::BodyMedium, Ink::OnSurface, column);
        lines->addWidget(view);
        m_texts.append(view);
    }
    // Takes the spare height when the texts are shorter than the viewport.
    lines->addStretch(1);
    scroll->setWidget(column);
    layout->addWidget(scroll, 1);
}
