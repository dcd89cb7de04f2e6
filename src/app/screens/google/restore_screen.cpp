#include "screens/google/restore_screen.h"

#include "widgets/text_view.h"

#include <QVBoxLayout>

namespace zelmo {

RestoreScreen::RestoreScreen(CloudSync &cloud, QWidget *parent) : QWidget(parent), m_cloud(cloud)
{
    auto *layout = new QVBoxLayout(this);
    auto *text = new TextView(QStringLiteral("Getting your data from your Google Drive…"), TextRole::TitleMedium);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text, 0, Qt::AlignCenter);
}

} // namespace zelmo
