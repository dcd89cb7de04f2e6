#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace zelmo {

// Keeps what a cover hides out of reach while the cover is up. The host's
// other child widgets (its layers) are disabled, so they take no focus, no
// input, no shortcut and no accessibility action, yet keep what was typed,
// where they were scrolled and what they had open; layers added meanwhile
// are disabled as they come. Pop-ups, menus and tooltips close when the
// cover comes (those a covered widget opens meanwhile, on the next turn of
// the event loop), input bound for a covered widget or a window opened from one
// is dropped, the focus stays inside the cover (its focus proxy or first
// control takes it) and Tab cycles there. (The navigator's accessibility
// tree shows the cover alone: widgets/accessible_layers.cpp.) Windows of
// their own opened from the host's window (file dialogs, the questions they
// ask) lie above any cover: they close when it comes, and one opened
// meanwhile closes on the next turn.
class CoverGuard : public QObject {
    Q_OBJECT
public:
    explicit CoverGuard(QWidget *host);
    ~CoverGuard() override;

    // The guard of a host, if it has one.
    static CoverGuard *of(const QObject *host);

    // Puts the cover up (a child of the host) and moves the focus into it.
    void engage(QWidget *cover);
    // Takes the cover down: the layers are enabled again as they were.
    void release();

    QWidget *cover() const { return m_cover; }
    // Where the focus was when the cover came.
    QWidget *focusBefore() const { return m_focusBefore; }
    // True for a widget (or a window opened from one) under the cover, and
    // for a window opened from the host's window.
    bool covers(const QObject *object) const;
    // True when a guard of a window the widget is in (or was opened from)
    // covers it.
    static bool hides(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *layerOf(const QWidget *widget) const;
    bool opensFromHostWindow(const QWidget *widget) const;
    void closeWindows();
    void disable(QWidget *layer);
    bool holdsFocus() const;
    // 0: the cover's first control; 1 or -1: the next or previous one.
    void moveFocus(int step);
    bool dropInput(QEvent *event);

    QWidget *m_host;
    QPointer<QWidget> m_cover;
    QPointer<QWidget> m_focusBefore;
    // The layers this guard disabled, to enable again.
    QList<QPointer<QWidget>> m_disabled;
};

} // namespace zelmo
