#pragma once

#include <QWidget>

namespace zelmo {

class EmptyState;
class LargeTitle;

// A page whose own work comes later: its title and a plain word on what it
// will hold.
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    PlaceholderPage(const QString &title, const QString &icon, const QString &heading, const QString &message,
                    QWidget *parent = nullptr);

    LargeTitle *title() const { return m_title; }
    EmptyState *state() const { return m_state; }

private:
    LargeTitle *m_title;
    EmptyState *m_state;
};

} // namespace zelmo
