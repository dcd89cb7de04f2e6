#pragma once

#include <QStringList>

namespace zelmo {

// How money is paid, in the order every list offers them.
inline const QStringList &paymentMethods()
{
    static const QStringList methods{QStringLiteral("Cash"), QStringLiteral("UPI"), QStringLiteral("Card"),
                                     QStringLiteral("Bank"), QStringLiteral("Other")};
    return methods;
}

} // namespace zelmo
