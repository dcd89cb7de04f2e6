/*
 * Decodes the arguments one by one, keeping their order.
 */
#include "host_arguments.h"

#include <QStringDecoder>

namespace zelmo {

QStringList collectArguments(int argc, const char *const *argv)
{
    QStringList out;
    for (int i = 1; i < argc; ++i) {
        // A new stateless decoder for each argument keeps errors apart and counts a sequence cut
        // off at the end as one.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(QByteArrayView(argv[i]));
        out << (utf8.hasError() ? QString() : text);
    }
    return out;
}

} // namespace zelmo
