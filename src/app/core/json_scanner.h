#pragma once

#include <QByteArrayView>
#include <QJsonValue>
#include <QString>

#include <functional>

namespace zelmo {

// Walks a JSON text in place: the members of an object and the elements of
// an array, each handed over as the span of text it takes, so a large
// document is never held as values all at once. A span is checked for its
// nesting only; whoever parses it checks the rest.
class JsonScanner {
public:
    using Member = std::function<void(const QString &key, QByteArrayView value)>;
    using Element = std::function<void(QByteArrayView value)>;

    // Throw FormatError unless the text is one object (one array), with
    // nothing but white space around it.
    static void eachMember(QByteArrayView object, const Member &onMember);
    static void eachElement(QByteArrayView array, const Element &onElement);
    // The value a span holds; throws FormatError when it is not JSON.
    static QJsonValue valueOf(QByteArrayView span);
    // Throws FormatError unless the span is one JSON value, as valueOf would
    // read it, building nothing: a member nobody reads is walked over in
    // place, however large.
    static void check(QByteArrayView span);
};

} // namespace zelmo
