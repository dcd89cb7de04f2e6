#pragma once

#include <QString>

namespace zelmo {

// The journal PDF's packaged fonts, Poppins Regular and Bold (TrueType,
// under ":/fonts/"), added to the application's fonts at the first call.
class JournalPdfFonts {
public:
    static QString regularFile();
    static QString boldFile();
    // The family both files name; throws AppError when either cannot be
    // loaded. Call it on the UI thread before another thread lays text out.
    static QString family();
};

} // namespace zelmo
