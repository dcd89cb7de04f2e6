#pragma once

#include <QWidget>

namespace zelmo {

class FilledButton;
class IconView;
class TextView;

// What an empty list shows: an icon, a title, a message and, when given, a
// button.
class EmptyState : public QWidget {
    Q_OBJECT
public:
    EmptyState(const QString &icon, const QString &title, const QString &message, const QString &buttonLabel = {},
               QWidget *parent = nullptr);

    TextView *titleView() const { return m_title; }
    TextView *messageView() const { return m_message; }
    FilledButton *button() const { return m_button; }

Q_SIGNALS:
    void buttonClicked();

private:
    IconView *m_icon;
    TextView *m_title;
    TextView *m_message;
    FilledButton *m_button = nullptr;
};

} // namespace zelmo
