#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace zelmo {

// The texts one load has met, so that equal texts of many records share one
// buffer: each row brings its own copy of a category, a repeat rule or a tag
// list that thousands of records hold alike. A pool lives as long as the load
// that fills it; the records keep their texts after it is gone. Not shared
// between threads.
class TextPool {
public:
    // The pooled text equal to this one. The empty text and the null one are
    // kept apart and cost nothing either way.
    QString text(const QString &text);
    // The tag list of a stored tag text (as RecordText::tagsFrom reads it),
    // one list for every equal text.
    QStringList tags(const QString &stored);

    // Both work without a pool too, giving what they were given.
    static QString text(TextPool *pool, const QString &text) { return pool ? pool->text(text) : text; }
    static QStringList tags(TextPool *pool, const QString &stored);

private:
    QSet<QString> m_texts;
    QHash<QString, QStringList> m_tags;
};

} // namespace zelmo
