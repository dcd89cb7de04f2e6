/*
 * Reads the colours from the context's current look on each call, keeping no copy.
 */
#include "widgets/party_colors.h"

#include "widgets/look.h"

namespace zelmo {

QList<QColor> partyColors(const QWidget *context)
{
    const IosTokens &ios = Look::of(context).ios();
    return {ios.red, ios.orange, ios.yellow, ios.green, ios.blue, ios.purple, ios.pink};
}

} // namespace zelmo
