#pragma once

#include "widgets/list_row.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

namespace zelmo {

class AppIconTile;
class ComputerUpdate;
class DesktopService;

// "Check for updates" in the settings' Help & info: a subtitle "Zelmo
// <version> is ready" while the checker knows a newer release; a tap goes
// to its download, checking first when none is known yet, and otherwise
// says in the message bar what the check found.
class UpdateRow : public ListRow {
    Q_OBJECT
public:
    UpdateRow(ComputerUpdate &checker, DesktopService *desktop, QWidget *parent = nullptr);

    // The tap's work; completes once the download's dialog has closed or
    // the message shows.
    QCoro::Task<> checkOnWebsite();
    AppIconTile *tile() const { return m_tile; }

protected:
    bool event(QEvent *event) override;

private:
    void refresh();
    void tell(const QString &text);

    QPointer<ComputerUpdate> m_checker;
    QPointer<DesktopService> m_desktop;
    AppIconTile *m_tile;
    bool m_busy = false;
};

} // namespace zelmo
