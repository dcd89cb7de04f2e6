#pragma once

#include <QWidget>

class QAbstractButton;
class QHBoxLayout;

namespace zelmo {

class TextView;

// A section heading with an optional action text at its end.
class SectionHeader : public QWidget {
    Q_OBJECT
public:
    explicit SectionHeader(const QString &title = {}, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setActionLabel(const QString &label);
    void setMargin(const QMargins &margin);
    // A control at the end instead of the action (sectionTitle's trailing).
    void setTrailing(QWidget *trailing);

    TextView *titleView() const { return m_title; }
    QAbstractButton *actionButton() const;

Q_SIGNALS:
    void actionTriggered();

private:
    QHBoxLayout *m_row;
    TextView *m_title;
    class Action;
    Action *m_action;
};

// The same heading as a plain block: 26 px above and 10 px below.
SectionHeader *sectionTitle(const QString &title, QWidget *trailing = nullptr, QWidget *parent = nullptr);

} // namespace zelmo
