/*
 * Loads the two packaged font files into Qt's font database once per process and gives back their
 * common family name.
 */
#include "journal/journal_pdf_fonts.h"

#include "core/app_error.h"

#include <QFontDatabase>
#include <QStringList>

#include <mutex>

namespace zelmo {

namespace {

QString load(const QString &file)
{
    const int id = QFontDatabase::addApplicationFont(file);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        throw AppError(QStringLiteral("The font %1 could not be loaded").arg(file));
    return families.first();
}

} // namespace

QString JournalPdfFonts::regularFile()
{
    return QStringLiteral(":/fonts/Poppins-Regular.ttf");
}

QString JournalPdfFonts::boldFile()
{
    return QStringLiteral(":/fonts/Poppins-Bold.ttf");
}

// The lock lets the UI thread and the writing thread both call this. The name is stored only after
// both files have loaded and agree on the family, so a call that throws leaves it empty and the
// next call tries again.
QString JournalPdfFonts::family()
{
    static std::mutex guard;
    static QString loaded;
    const std::lock_guard<std::mutex> hold(guard);
    if (loaded.isEmpty()) {
        const QString regular = load(regularFile());
        const QString bold = load(boldFile());
        if (bold != regular)
            throw AppError(QStringLiteral("The PDF's fonts name two families, %1 and %2").arg(regular, bold));
        loaded = regular;
    }
    return loaded;
}

} // namespace zelmo
