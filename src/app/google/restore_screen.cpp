/*
 * Shows one centred line of text that tells the user their data is being fetched from Google
 * Drive.
 */
#include "google/restore_screen.h"

#include "widgets/text_view.h"

#include <QVBoxLayout>

RestoreScreen::RestoreScreen(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *text = new TextView(QStringLiteral("Getting your data from your Google Drive…"), TextRole::TitleMedium);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text, 0, Qt::AlignCenter);
}
