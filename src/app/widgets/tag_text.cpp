/*
 * Puts "#" before a tag and shows it on one line that a layout may narrow but not widen.
 */
#include "widgets/tag_text.h"

namespace zelmo {

TagText::TagText(const QString &tag, QWidget *parent)
    : TextView(QStringLiteral("#") + tag, TextRole::BodySmall, Ink::Accent, parent)
{
    setWeight(500);
    setMaxLines(1);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

} // namespace zelmo
