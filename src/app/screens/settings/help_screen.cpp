/*
 * Holds the help entries as a fixed list and shows a tile for each one that matches the search
 * field. Text typed there goes to show, which asks matching for the entries and rebuilds all the
 * tiles, so an opened answer is closed again after each change of the text. The list, its layout
 * and the no-match text must exist before show first runs, which is why the constructor calls it
 * last.
 */
#include "screens/settings/help_screen.h"

#include "core/detach.h"
#include "screens/settings/help_faq_tile.h"
#include "widgets/filled_button.h"
#include "widgets/icons.h"
#include "widgets/links_out.h"
#include "widgets/look.h"
#include "widgets/text_view.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace zelmo {

const QList<HelpScreen::Faq> &HelpScreen::faqs()
{
    // The list is built on the first call and lives until the program ends, so the returned
    // reference stays valid and every screen shares it.
    static const QList<Faq> list{
        {QStringLiteral("Where is my data kept?"),
         QStringLiteral("On your computer, and in a hidden folder of your own Google Drive that only Zelmo can open. "
                        "There is no Zelmo server, so nothing is stored with us.")},
        {QStringLiteral("What if I lose my phone or get a new one?"),
         QStringLiteral("Sign in with the same Google account on the new phone and your data comes back. You can "
                        "also use Settings > Data > Back up everything to save a .zip of your tasks, notes, files "
                        "and settings, and Restore from backup to bring it back.")},
        {QStringLiteral("Does Zelmo work without internet?"),
         QStringLiteral("Yes. Zelmo works offline and saves a copy to your Google Drive whenever you are connected.")},
        {QStringLiteral("How do I lock Zelmo with a PIN?"),
         QStringLiteral("Go to Settings > Security > Set a PIN. You can also set a security question and hint there, "
                        "and turn on auto-lock after inactivity. Your journal is locked with your PIN or "
                        "fingerprint.")},
        {QStringLiteral("I forgot my PIN. What now?"),
         QStringLiteral("After too many wrong attempts, Zelmo asks your security question. Answer it to set a new "
                        "PIN. This is why it is worth setting a question in Settings > Security.")},
        {QStringLiteral("My reminders are not showing up."),
         QStringLiteral("Check that notifications are allowed for Zelmo in your computer settings, and that Zelmo is "
                        "running: keep \"Keep running\" switched on in Settings.")},
        {QStringLiteral("Can I hide reminder details on the lock screen?"),
         QStringLiteral("Yes. Turn on Settings > Notifications > Hide reminder details, and notifications will just "
                        "say \"You have a reminder\".")},
        {QStringLiteral("Can I turn handwritten notes into tasks?"),
         QStringLiteral("Yes, with Zelmo on your phone: scan the page there and the tasks appear here too.")},
        {QStringLiteral("Are there keyboard shortcuts?"),
         QStringLiteral("Hold Ctrl and press N for new tasks, F to search, L to lock, a comma for Settings, or 1 to 8 "
                        "to go to a page.")},
        {QStringLiteral("How do I change the currency or the first day of the week?"),
         QStringLiteral("Settings > Habits & money has Currency symbol and Week starts on.")},
        {QStringLiteral("How do I delete my data?"),
         QStringLiteral("Open Settings > About > How to delete your data for the steps.")},
    };
    return list;
}

QList<HelpScreen::Faq> HelpScreen::matching(const QString &query)
{
    const QString wanted = query.trimmed().toLower();
    // A query of nothing but spaces is empty after trimming and also gives the whole list.
    if (wanted.isEmpty())
        return faqs();
    QList<Faq> found;
    for (const Faq &faq : faqs())
        if (faq.question.toLower().contains(wanted) || faq.answer.toLower().contains(wanted))
            found.append(faq);
    return found;
}

HelpScreen::HelpScreen(const QString &appName, const QString &version, QWidget *parent)
    : SubPage(QStringLiteral("Help & FAQ"), parent),
      m_appName(appName),
      m_version(version),
      m_search(new QLineEdit),
      m_list(new QWidget),
      m_noMatch(new TextView(QString(), TextRole::BodyLarge, Ink::TertiaryLabel)),
      m_feedback(new FilledButton(QStringLiteral("Still stuck? Write to us")))
{
    const ThemeMetrics &m = Look::of(this).theme().metrics;
    m_search->setPlaceholderText(QStringLiteral("Search help"));
    m_search->setAccessibleName(QStringLiteral("Search help"));
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumHeight(m.rowMinHeight);
    m_search->addAction(Icons::icon(QStringLiteral("magnifyingglass"), Look::of(this).ink(Ink::SecondaryLabel), 18),
                        QLineEdit::LeadingPosition);
    add(m_search, Gap::None);
    // show adds tiles through m_list->layout(), which would be null without this layout.
    auto *list = new QVBoxLayout(m_list);
    list->setContentsMargins(QMargins());
    list->setSpacing(m.rowGap / 2);
    add(m_list, Gap::Row);
    m_noMatch->setMaxLines(0);
    m_noMatch->setAlignment(Qt::AlignHCenter);
    m_noMatch->setContentsMargins(0, m.sectionGap, 0, m.sectionGap);
    add(m_noMatch, Gap::None);
    add(m_feedback, Gap::Section);
    // textChanged also fires when the clear button empties the field, which brings all entries
    // back. The name show here means the method taking a query, as it hides QWidget::show within
    // this class.
    connect(m_search, &QLineEdit::textChanged, this, &HelpScreen::show);
    connect(m_feedback, &QAbstractButton::clicked, this,
            [this] { detach(LinksOut::sendFeedback(this, m_appName, m_version)); });
    // The field starts empty and has sent no signal yet, so this call fills the list with every
    // entry.
    show(QString());
}

void HelpScreen::show(const QString &query)
{
    for (HelpFaqTile *tile : std::as_const(m_tiles)) {
        // deleteLater destroys a tile only once control is back in the event loop. Hiding it first
        // takes it out of view and out of the layout's space at once, so old tiles never stand
        // beside the new ones.
        tile->hide();
        tile->deleteLater();
    }
    // Clearing right away keeps tiles() from handing out pointers to tiles about to be destroyed.
    m_tiles.clear();
    const QList<Faq> shown = matching(query);
    for (const Faq &faq : shown) {
        auto *tile = new HelpFaqTile(faq.question, faq.answer, m_list);
        m_list->layout()->addWidget(tile);
        m_tiles.append(tile);
    }
    // The list and the no-match text are switched by opposite conditions, so just one of them is
    // set visible.
    m_list->setVisible(!shown.isEmpty());
    // The message quotes the query as typed, not the trimmed lowercase form used for matching.
    m_noMatch->setText(QStringLiteral("No answers match \"%1\". Try another word, or write to us below.").arg(query));
    m_noMatch->setVisible(shown.isEmpty());
}

} // namespace zelmo
