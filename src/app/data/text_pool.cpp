/*
 * Keeps one copy of each distinct text and tag list, which Qt's implicit sharing lets many records
 * hold at once.
 */
#include "data/text_pool.h"

#include "data/record_text.h"

namespace zelmo {

QString TextPool::text(const QString &text)
{
    // A set treats null and empty as equal and would return whichever came first.
    if (text.isEmpty())
        return text;
    return *m_texts.insert(text);
}

QStringList TextPool::tags(const QString &stored)
{
    if (stored.isEmpty())
        return {};
    const auto found = m_tags.constFind(stored);
    if (found != m_tags.constEnd())
        return *found;
    QStringList list = RecordText::tagsFrom(stored);
    for (QString &tag : list)
        tag = text(tag);
    m_tags.insert(stored, list);
    return list;
}

QStringList TextPool::tags(TextPool *pool, const QString &stored)
{
    return pool ? pool->tags(stored) : RecordText::tagsFrom(stored);
}

} // namespace zelmo
