#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace zelmo {

// How phones find the computer on the local network: a datagram "ZELMO?"
// followed by the hub's sync id or a discovery token, answered with
// "ZELMO!" and the hub's HTTP port to the sender's address and port.
namespace SyncDiscovery {

inline constexpr quint16 kPort = 47321;
// A request is a few dozen bytes; anything longer is read no further.
inline constexpr qint64 kMaxDatagram = 512;

// The answer to one datagram, or none when it asks for another hub.
std::optional<QByteArray> answer(const QByteArray &datagram, const QString &deviceId, const QSet<QString> &tokens,
                                 quint16 httpPort);
// The port in an answer; fallback when it holds no number.
std::optional<quint16> portOf(const QByteArray &answer, quint16 fallback);

// Of the given addresses, the private IPv4 ones (10/8, 172.16/12,
// 192.168/16), those of 192.168 first and the others in the given order.
QStringList privateIpv4(const QStringList &addresses);
// This computer's private IPv4 addresses, for the pairing screen.
QStringList localAddresses();

} // namespace SyncDiscovery

} // namespace zelmo
