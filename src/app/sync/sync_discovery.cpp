/*
 * Builds and reads the discovery datagrams as plain byte arrays, and picks the local addresses
 * worth showing. Sending and receiving are left to the caller; an empty optional means that the
 * datagram is not for this hub or is not an answer at all.
 */
#include "sync/sync_discovery.h"

#include "core/app_error.h"
#include "core/diag.h"
#include "data/log_tags.h"

#include <QNetworkInterface>

namespace zelmo::SyncDiscovery {

namespace {

const QString kAsk = QStringLiteral("ZELMO?");
const QByteArray kAnswer = QByteArrayLiteral("ZELMO!");

// Gives four numbers from 0 to 255, or none. An IPv6 address without dots splits into one part and
// is refused here.
std::optional<QList<int>> ipv4Parts(const QString &address)
{
    const QStringList parts = address.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    QList<int> numbers;
    for (const QString &part : parts) {
        bool ok = false;
        const int number = part.toInt(&ok);
        if (!ok || part.isEmpty() || number < 0 || number > 255)
            return std::nullopt;
        numbers << number;
    }
    return numbers;
}

} // namespace

std::optional<QByteArray> answer(const QByteArray &datagram, const QString &deviceId, const QSet<QString> &tokens,
                                 quint16 httpPort)
{
    const QString text = QString::fromUtf8(datagram.left(kMaxDatagram));
    if (!text.startsWith(kAsk))
        return std::nullopt;
    const QString rest = text.mid(kAsk.size());
    // The match is exact, case included. With the id "abc" and port 8080, "ZELMO?abc" is answered
    // "ZELMO!8080". A bare "ZELMO?" gets no answer, even if the device id were empty.
    if (rest.isEmpty() || (rest != deviceId && !tokens.contains(rest)))
        return std::nullopt;
    return kAnswer + QByteArray::number(httpPort);
}

std::optional<quint16> portOf(const QByteArray &answer, quint16 fallback)
{
    if (!answer.startsWith(kAnswer))
        return std::nullopt;
    bool ok = false;
    const uint port = answer.mid(kAnswer.size()).toUInt(&ok);
    // The range is checked before narrowing, since 70000 would otherwise wrap to 4464.
    // "ZELMO!70000", "ZELMO!0" and "ZELMO!" all give the fallback.
    return ok && port > 0 && port <= 65535 ? quint16(port) : fallback;
}

QStringList privateIpv4(const QStringList &addresses)
{
    QStringList first;
    QStringList others;
    for (const QString &address : addresses) {
        const std::optional<QList<int>> parts = ipv4Parts(address);
        if (!parts)
            continue;
        const int a = parts->at(0);
        const int b = parts->at(1);
        // For 172 the second number decides: 16 to 31 pass, 32 does not. Loopback and public
        // addresses match neither branch and are left out.
        if (a == 192 && b == 168)
            first << address;
        else if (a == 10 || (a == 172 && b >= 16 && b <= 31))
            others << address;
    }
    return first + others;
}

QStringList localAddresses()
{
    QStringList found;
    try {
        for (const QHostAddress &address : QNetworkInterface::allAddresses())
            if (address.protocol() == QAbstractSocket::IPv4Protocol)
                found << address.toString();
    } catch (const std::exception &e) {
        // After a failure, the addresses gathered so far are still filtered and returned, so the
        // caller gets a list, possibly empty, and no exception.
        Diag::quiet(LogTags::syncAddresses, e);
    }
    return privateIpv4(found);
}

} // namespace zelmo::SyncDiscovery
