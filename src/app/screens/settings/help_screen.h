#pragma once

#include "widgets/sub_page.h"

#include <QList>
#include <QString>

class QLineEdit;

namespace zelmo {

class FilledButton;
class HelpFaqTile;
class TextView;

// The page "Help & FAQ": the questions and answers, a search field that
// narrows them, and a button that writes to the maker.
class HelpScreen : public SubPage {
    Q_OBJECT
public:
    struct Faq {
        QString question;
        QString answer;
    };

    HelpScreen(const QString &appName, const QString &version, QWidget *parent = nullptr);

    static const QList<Faq> &faqs();
    // The entries whose question or answer holds the query (trimmed, in any
    // case), in list order; all of them for an empty query.
    static QList<Faq> matching(const QString &query);

    QLineEdit *searchField() const { return m_search; }
    QList<HelpFaqTile *> tiles() const { return m_tiles; }
    TextView *noMatchView() const { return m_noMatch; }
    FilledButton *feedbackButton() const { return m_feedback; }

private:
    void show(const QString &query);

    QString m_appName;
    QString m_version;
    QLineEdit *m_search;
    QWidget *m_list;
    QList<HelpFaqTile *> m_tiles;
    TextView *m_noMatch;
    FilledButton *m_feedback;
};

} // namespace zelmo
