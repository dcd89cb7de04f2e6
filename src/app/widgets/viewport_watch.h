#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>

class QWidget;

namespace zelmo {

// What of a long list its ancestors leave visible, and a call whenever that
// may have changed (an ancestor moved, as a scroll area moves its content,
// or was resized, or the list was given another parent).
class ViewportWatch : public QObject {
    Q_OBJECT
public:
    ViewportWatch(QWidget *list, std::function<void()> moved);
    ~ViewportWatch() override;

    // Watches the list's ancestors again after it was given another parent.
    void rewatch();
    // The part of the widget no ancestor clips away, in its own coordinates.
    static QRect visibleRect(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_list;
    std::function<void()> m_moved;
    QList<QPointer<QWidget>> m_watched;
};

} // namespace zelmo
