#pragma once

#include "screens/home/home_page.h"

#include <QList>
#include <QWidget>

namespace zelmo {

class AppIconTile;
class ListRow;

// The narrow layout's "More" sheet: rows for Journal, Notes and Settings. A
// tap closes the sheet with the row's HomePage.
class HomeMoreSheet : public QWidget {
    Q_OBJECT
public:
    // The pages it offers, in order.
    static const QList<HomePage> &pages();

    explicit HomeMoreSheet(QWidget *parent = nullptr);

    ListRow *row(int i) const { return m_rows.value(i); }
    int rowCount() const { return int(m_rows.size()); }

protected:
    bool event(QEvent *event) override;

private:
    void applyColours();

    QList<ListRow *> m_rows;
    QList<AppIconTile *> m_tiles;
};

} // namespace zelmo
