/*
 * Turns the text of a version document into a release for one platform, or into nothing. Reading
 * narrows from the JSON text to the platform's member and then to its fields: a bad build or
 * version drops the whole release, while a note of another type merely becomes empty. The note is
 * tidied on the way, so a release from here fits the length limit.
 */
#include "services/computer_release.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace zelmo {

namespace {

// Two to four dotted numbers, ASCII digits only, nothing after the last.
bool isVersion(const QString &text)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+(\\.[0-9]+){1,3}")));
    return pattern.match(text).hasMatch();
}

// A JSON number written without a fraction or an exponent.
std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    const QVariant number = value.toVariant();
    // Qt gives an integer JSON number as LongLong, so 12 passes, while 12.5 and the string "12"
    // give none.
    if (number.metaType().id() != QMetaType::LongLong)
        return std::nullopt;
    return number.toLongLong();
}

} // namespace

QString ComputerRelease::platformKey()
{
    return QStringLiteral(ZELMO_UPDATE_PLATFORM);
}

std::optional<ComputerRelease> ComputerRelease::read(const QString &text, const QString &platform)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue member = document.object().value(platform);
    if (!member.isObject())
        return std::nullopt;
    const QJsonObject release = member.toObject();
    const std::optional<qint64> build = wholeNumber(release.value(QLatin1String("build")));
    const QJsonValue version = release.value(QLatin1String("version"));
    if (!build || !version.isString() || !isVersion(version.toString()))
        return std::nullopt;
    const QJsonValue note = release.value(QLatin1String("note"));
    return ComputerRelease{*build, version.toString(), note.isString() ? tidyNote(note.toString()) : QString()};
}

QString ComputerRelease::tidyNote(const QString &note)
{
    QString tidy = note.simplified();
    if (tidy.size() <= noteMax)
        return tidy;
    // At most 159 UTF-16 units stay, which leaves the 160th for the ellipsis.
    qsizetype cut = noteMax - 1;
    // Never half of a character written as a surrogate pair.
    if (tidy.at(cut - 1).isHighSurrogate())
        --cut;
    tidy.truncate(cut);
    while (!tidy.isEmpty() && tidy.back().isSpace())
        tidy.chop(1);
    return tidy + QChar(0x2026);
}

} // namespace zelmo
