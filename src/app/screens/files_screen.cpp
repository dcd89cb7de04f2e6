/*
 * Gives the placeholder base its title, icon and two texts; the store is only kept by reference,
 * so it must outlive the page.
 */
#include "screens/files_screen.h"

namespace zelmo {

FilesScreen::FilesScreen(DataStore &data, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Files"), QStringLiteral("folder"), QStringLiteral("Your files will be here"),
                      QStringLiteral("A vault for copies of your documents and pictures, in folders and with "
                                     "tags."),
                      parent),
      m_data(data)
{
}

} // namespace zelmo
