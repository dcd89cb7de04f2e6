#pragma once

#include <QPointer>
#include <QWidget>

class QGridLayout;

namespace zelmo {

class AppIconTile;
class ComputerUpdate;
class DesktopService;
class FilledButton;
class IconButton;
class TextView;

// The card that offers a newer computer edition: a tile with a downward
// arrow, "A fresh Zelmo is ready", the release note, "Get <version>" (the
// download and its steps) and a close button, "Later". From 520 px wide it
// stands in one row; narrower, the button takes a full line under the rest.
// It hides itself while the checker has nothing to offer (or there is no
// checker) and follows the checker's changes.
class UpdateCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowFrom = 520;
    // The note shown when the release brings none.
    static QString emptyNote();

    // "Quit Zelmo" in the download's dialog goes through the desktop
    // service; without one the dialog offers no way to quit.
    UpdateCard(ComputerUpdate *checker, DesktopService *desktop, QWidget *parent = nullptr);

    bool isOneRow() const { return m_oneRow; }
    TextView *titleView() const { return m_title; }
    TextView *noteView() const { return m_note; }
    FilledButton *getButton() const { return m_get; }
    IconButton *laterButton() const { return m_later; }
    // The page that places the card may show it; it stays hidden while
    // there is nothing to offer.
    void setVisible(bool visible) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void refresh();
    void arrange(bool oneRow);
    void get();

    QPointer<ComputerUpdate> m_checker;
    QPointer<DesktopService> m_desktop;
    QGridLayout *m_grid;
    AppIconTile *m_tile;
    QWidget *m_text;
    TextView *m_title;
    TextView *m_note;
    FilledButton *m_get;
    IconButton *m_later;
    bool m_oneRow = false;
    bool m_busy = false;
};

} // namespace zelmo
