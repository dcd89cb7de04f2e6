#pragma once

#include "widgets/dialog_box.h"

#include <qcoro/qcorotask.h>

namespace zelmo {

class ComputerUpdate;
class DesktopService;
class TextButton;
class TextView;

// "Your browser has the rest": what is left to do once the download page is
// open, with "Not yet" and "Quit Zelmo" (closes with true).
class UpdateDialog : public DialogBox {
    Q_OBJECT
public:
    static constexpr int maxWidth = 360;

    explicit UpdateDialog(QWidget *parent = nullptr);

    // True only for "Quit Zelmo"; "Not yet", Escape and a tap beside it
    // give false.
    static QCoro::Task<bool> ask(QWidget *context);

    // The steps' texts, each after its number in a column of its own.
    QList<TextView *> stepViews() const { return m_steps; }
    QList<TextView *> numberViews() const { return m_numbers; }
    TextView *footView() const { return m_foot; }
    TextButton *notYetButton() const { return m_notYet; }
    TextButton *quitButton() const { return m_quit; }

private:
    QList<TextView *> m_numbers;
    QList<TextView *> m_steps;
    TextView *m_foot;
    TextButton *m_notYet;
    TextButton *m_quit;
};

// The card's download: opens the checker's download page ("/download" on
// the maker's site) in the browser, then, while the context is still shown,
// the dialog of the remaining steps; "Quit Zelmo" there ends the program
// through the desktop service.
QCoro::Task<> getComputerUpdate(QWidget *context, ComputerUpdate *checker, DesktopService *desktop);

} // namespace zelmo
