/*
 * Makes the two font families named in TypeScale usable through Qt. ensureLoaded() registers the
 * files of the folder only when at least one family is missing, then checks again and logs if that
 * did not help. A missing font is not an error: the caller gets the families found, perhaps none.
 */
#include "widgets/app_fonts.h"

#include "core/diag.h"
#include "core/type_scale.h"

#include <QDir>
#include <QFontDatabase>

namespace zelmo {

namespace {

bool hasFamilies()
{
    const QStringList families = QFontDatabase::families();
    return families.contains(QLatin1String(TypeScale::textFamily)) &&
           families.contains(QLatin1String(TypeScale::displayFamily));
}

} // namespace

bool AppFonts::available()
{
    return hasFamilies();
}

QStringList AppFonts::ensureLoaded()
{
    if (!hasFamilies()) {
        const QDir dir(QString::fromLatin1(folder));
        const QStringList files = dir.entryList({QStringLiteral("Inter*.otf"), QStringLiteral("Inter*.ttf")},
                                                QDir::Files);
        for (const QString &file : files) {
            // addApplicationFont() returns -1 for a file it cannot load. The loop goes on, so one
            // bad file does not keep out the rest.
            if (QFontDatabase::addApplicationFont(dir.filePath(file)) < 0)
                Diag::event(QStringLiteral("look"), QStringLiteral("font not loaded: ") + file);
        }
        if (!hasFamilies())
            Diag::event(QStringLiteral("look"), QStringLiteral("the Inter fonts are missing; using the system font"));
    }
    QStringList found;
    for (const char *family : {TypeScale::textFamily, TypeScale::displayFamily}) {
        if (QFontDatabase::families().contains(QLatin1String(family)))
            found.append(QLatin1String(family));
    }
    return found;
}

} // namespace zelmo
