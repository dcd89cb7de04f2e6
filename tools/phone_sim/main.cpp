// Runs the tests' phone simulator against a live app for a check by hand:
// finds the computer by a discovery datagram to 127.0.0.1 (or takes the
// port given), greets with the pair's key, pulls everything, optionally
// adds a note of its own and tells the computer "changed", then prints what
// it saw and stays connected until interrupted when --stay is given.
//   zelmo_phone_sim --key <base64 pairing key> --id <phone id>
//                   [--hub <hub id or PIN> | --port <n>] [--note <title>] [--stay]
#include "support/phone_sim.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonObject>
#include <QUuid>

#include <cstdio>

using namespace zelmo;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({{"key", "The pairing key, base64.", "key"},
                       {"id", "The phone's device id (a UUID).", "id"},
                       {"hub", "The hub's id, or a discovery token, to look for.", "hub"},
                       {"port", "The hub's HTTP port, without discovery.", "port"},
                       {"discovery", "The discovery port.", "port", "47321"},
                       {"note", "A note to add and announce.", "title"},
                       {"stay", "Stay connected until interrupted."}});
    parser.process(app);
    const QByteArray key = QByteArray::fromBase64(parser.value("key").toLatin1());
    if (key.size() != 32 || parser.value("id").isEmpty()) {
        std::fprintf(stderr, "--key (32 bytes as base64) and --id are needed\n");
        return 2;
    }
    quint16 port = quint16(parser.value("port").toUInt());
    if (!port) {
        const std::optional<quint16> found = PhoneSim::discover(quint16(parser.value("discovery").toUInt()),
                                                                parser.value("hub"));
        if (!found) {
            std::fprintf(stderr, "no answer to discovery\n");
            return 1;
        }
        port = *found;
    }
    PhoneSim phone({parser.value("id"), QStringLiteral("Phone simulator"), key});
    if (!phone.connectTo(port)) {
        std::fprintf(stderr, "could not connect to port %u\n", port);
        return 1;
    }
    PhoneSim::waitFor([&] { return phone.syncs > 0 || phone.closed; }, 30000);
    std::printf("hub %s (%s): %d rows pulled in %lld pages\n", qPrintable(phone.hubName), qPrintable(phone.hubId),
                phone.rowCount(), qlonglong(phone.pageRows.size()));
    if (parser.isSet("note")) {
        phone.edit(QStringLiteral("notes"), {{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                             {"title", parser.value("note")},
                                             {"body", QString()},
                                             {"color", 0},
                                             {"pinned", 0},
                                             {"tags", QString()},
                                             {"created", QDateTime::currentMSecsSinceEpoch()},
                                             {"updated", QDateTime::currentMSecsSinceEpoch()}});
        phone.sendChanged();
        PhoneSim::waitFor([&] { return phone.count(QStringLiteral("pull")) > 1 || phone.closed; }, 10000);
        std::printf("note sent; the hub pulled %d times\n", phone.count(QStringLiteral("pull")));
    }
    if (parser.isSet("stay"))
        return app.exec();
    std::printf("%s\n", phone.closed ? "the hub closed the session" : "done");
    return phone.closed ? 1 : 0;
}
