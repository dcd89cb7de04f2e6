/*
 * Finds records whose lowercased text contains the query, keeping that text beside each record so
 * that it is not built for every search. find() brings the kept texts up to date with the stores
 * and then scans them. The lowering can also be done ahead on another thread: sources() gathers
 * the lists, lower() builds the texts and adopt() puts them in place, after which find() lowers
 * only what has changed since. The query must come through queryOf(), as the scan compares exact
 * characters.
 */
#include "data/search_index.h"

#include "core/off_thread.h"
#include "data/data_store.h"
#include "data/habit_store.h"
#include "data/money_store.h"

#include <QStringMatcher>

namespace zelmo {

namespace {

QString joined(std::initializer_list<QString> parts)
{
    // Room for each part and a space is an upper bound: "Milk", "" and "shop" reserve 11
    // characters and fill 9.
    qsizetype size = 0;
    for (const QString &part : parts)
        size += part.size() + 1;
    QString text;
    text.reserve(size);
    bool first = true;
    for (const QString &part : parts) {
        // An empty part adds no space, so words on both sides of it meet.
        if (part.isEmpty())
            continue;
        if (!first)
            text += QLatin1Char(' ');
        text += part;
        first = false;
    }
    return text;
}

} // namespace

bool SearchIndex::Results::isEmpty() const
{
    return tasks.isEmpty() && notes.isEmpty() && habits.isEmpty() && money.isEmpty() && files.isEmpty();
}

SearchIndex::SearchIndex(DataStore &data, HabitStore &habits, MoneyStore &money, QLocale locale)
    : m_data(data), m_habits(habits), m_money(money), m_locale(std::move(locale))
{
}

QString SearchIndex::queryOf(const QString &typed) const
{
    // Query and texts must be lowered by the same locale. " MILK " gives "milk", and spaces alone
    // give an empty query, which finds nothing.
    return m_locale.toLower(typed.trimmed());
}

QString SearchIndex::textOf(const Task &task)
{
    return joined({task.title, task.description, task.tags.join(QLatin1Char(' '))});
}

QString SearchIndex::textOf(const Note &note)
{
    return joined({note.title, note.body, note.tags.join(QLatin1Char(' '))});
}

QString SearchIndex::textOf(const Habit &habit)
{
    return joined({habit.name, habit.note});
}

QString SearchIndex::textOf(const Expense &entry, const QString &label)
{
    return joined({entry.note, label, entry.method, amountText(entry.amount)});
}

QString SearchIndex::textOf(const VaultFile &file)
{
    return joined({file.name, file.folder, file.tags.join(QLatin1Char(' '))});
}

QString SearchIndex::amountText(double amount)
{
    QString text = QString::number(amount, 'f', QLocale::FloatingPointShortest);
    // Whole amounts get a decimal: 12 becomes "12.0", while 12.5 stays "12.5". The letters n and i
    // keep "nan" and "inf" from getting one.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('n')) && !text.contains(QLatin1Char('i')))
        text += QLatin1String(".0");
    return text;
}

template<typename Record, typename Text>
void SearchIndex::update(Kind<Record> &kind, const QList<std::shared_ptr<const Record>> &records, Text text,
                         const QLocale &locale)
{
    // Records are compared by pointer, so an edited record must arrive as a new object to be read
    // again. The size test comes first because std::equal reads as many kept records as there are
    // new ones.
    if (kind.records.size() == records.size() && std::equal(records.begin(), records.end(), kind.records.begin()))
        return;
    // The kept texts of records still published are taken over as they are.
    QHash<const Record *, qsizetype> kept;
    // Raw pointers can serve as keys because kind.records holds the old records until the loop is
    // done, so no new one can have the address of an old one.
    kept.reserve(kind.records.size());
    for (qsizetype i = 0; i < kind.records.size(); ++i)
        kept.insert(kind.records.at(i).get(), i);
    QList<QString> texts;
    texts.reserve(records.size());
    for (const auto &record : records) {
        const auto found = kept.constFind(record.get());
        texts << (found != kept.constEnd() ? kind.texts.at(*found) : locale.toLower(text(*record)));
    }
    // Replaced only after the loop, which still reads the old texts. Both lists keep the same
    // order, as scan() uses one index for both.
    kind.records = records;
    kind.texts = std::move(texts);
}

template<typename Record>
QList<std::shared_ptr<const Record>> SearchIndex::scan(const Kind<Record> &kind, const QString &query, int limit)
{
    QList<std::shared_ptr<const Record>> found;
    const QStringMatcher matcher(query, Qt::CaseSensitive);
    for (qsizetype i = 0; i < kind.texts.size(); ++i) {
        if (matcher.indexIn(kind.texts.at(i)) < 0)
            continue;
        found << kind.records.at(i);
        // A negative limit means no limit; a positive one keeps the first matches in list order.
        if (limit >= 0 && found.size() >= limit)
            break;
    }
    return found;
}

void SearchIndex::refreshAll()
{
    update(
        m_tasks, m_data.tasks(), [](const Task &task) { return textOf(task); }, m_locale);
    update(
        m_notes, m_data.notes(), [](const Note &note) { return textOf(note); }, m_locale);
    update(
        m_habitTexts, m_habits.habits(), [](const Habit &habit) { return textOf(habit); }, m_locale);
    // A label follows its category's name: new categories read every entry
    // again.
    const QList<ExpenseCategoryPtr> &categories = m_money.categories();
    if (categories.size() != m_categories.size() ||
        !std::equal(categories.begin(), categories.end(), m_categories.begin())) {
        // After a rename the entries are still the same objects, so update() would keep texts with
        // the old label; emptying the kind makes it build them all anew.
        m_entries = {};
        m_categories = categories;
    }
    update(
        m_entries, m_money.expenses(), [this](const Expense &entry) { return textOf(entry, m_money.labelOf(entry)); },
        m_locale);
    update(
        m_files, m_data.visibleFiles(), [](const VaultFile &file) { return textOf(file); }, m_locale);
}

SearchIndex::Results SearchIndex::find(const QString &query)
{
    // An empty query would match at position 0 of every text.
    if (query.isEmpty())
        return {};
    refreshAll();
    Results results;
    results.tasks = scan(m_tasks, query);
    results.notes = scan(m_notes, query);
    results.habits = scan(m_habitTexts, query);
    results.money = scan(m_entries, query, moneyLimit);
    results.files = scan(m_files, query);
    return results;
}

SearchIndex::Sources SearchIndex::sources() const
{
    return {m_data.tasks(),       m_data.notes(),        m_habits.habits(), m_money.expenses(),
            m_money.categories(), m_data.visibleFiles(), m_locale};
}

QCoro::Task<std::shared_ptr<const SearchIndex::Lowered>> SearchIndex::lower(Sources sources)
{
    // Works on the gathered lists alone and asks no store for anything, since it runs off the
    // calling thread.
    auto work = [sources = std::move(sources)] {
        auto lowered = std::make_shared<Lowered>();
        const QLocale &locale = sources.locale;
        update(
            lowered->tasks, sources.tasks, [](const Task &task) { return textOf(task); }, locale);
        update(
            lowered->notes, sources.notes, [](const Note &note) { return textOf(note); }, locale);
        update(
            lowered->habits, sources.habits, [](const Habit &habit) { return textOf(habit); }, locale);
        // The money store's label, read from the categories of the moment.
        QHash<QString, QString> names;
        // With two categories of one id the first wins. An entry whose category is not listed is
        // labelled with the bare id, unless it has a custom name.
        for (const ExpenseCategoryPtr &category : sources.categories)
            if (!names.contains(category->id))
                names.insert(category->id, category->name);
        auto label = [&names](const Expense &entry) {
            return !entry.customName.isEmpty() ? entry.customName : names.value(entry.category, entry.category);
        };
        update(
            lowered->entries, sources.entries, [&label](const Expense &entry) { return textOf(entry, label(entry)); },
            locale);
        update(
            lowered->files, sources.files, [](const VaultFile &file) { return textOf(file); }, locale);
        lowered->categories = sources.categories;
        return std::shared_ptr<const Lowered>(std::move(lowered));
    };
    co_return co_await offThread(std::move(work));
}

void SearchIndex::adopt(const Lowered &lowered)
{
    m_tasks = lowered.tasks;
    m_notes = lowered.notes;
    m_habitTexts = lowered.habits;
    m_entries = lowered.entries;
    m_files = lowered.files;
    // Without the matching categories, the next refreshAll() could see a change and throw the
    // adopted entry texts away.
    m_categories = lowered.categories;
}

} // namespace zelmo
