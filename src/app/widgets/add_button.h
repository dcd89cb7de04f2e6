#pragma once

#include <QAbstractButton>
#include <QPointer>

namespace zelmo {

class AddButtonScope;
class Animation;

// The floating pill over the bottom right of a list page (Page::setAddButton)
// that adds a record: an icon and a short label. Inside an AddButtonScope it
// folds to a round icon button while the page's list scrolls toward its end
// and unfolds again; it springs in when first shown and dips while pressed,
// all by the animation level. clicked() is its action.
class AddButton : public QAbstractButton {
    Q_OBJECT
public:
    // icon names one of the app's icons; a tooltip shows on hover when given.
    explicit AddButton(const QString &label, const QString &icon = QStringLiteral("plus"), const QString &tooltip = {},
                       QWidget *parent = nullptr);
    ~AddButton() override;

    QString label() const { return text(); }
    QString iconName() const { return m_icon; }

    // Folded by the scope above it; never without one.
    bool isCollapsed() const { return m_collapsed; }
    // The share of the label shown, 0 folded to 1 unfolded.
    qreal labelShown() const;
    // The drawn size: the entrance's spring times the dip of a press.
    qreal scale() const;
    // The pill inside the widget; the rest is room for its shadow.
    QRectF surface() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    friend class AddButtonScope;
    void attachScope();
    void setCollapsed(bool collapsed, bool animate);
    void pressChanged();
    qreal labelWidth() const;
    void paintShadow(QPainter &painter, const QRectF &pill) const;

    QString m_icon;
    QPointer<AddButtonScope> m_scope;
    Animation *m_fold;
    Animation *m_press;
    Animation *m_entrance;
    bool m_collapsed = false;
    bool m_entered = false;
};

} // namespace zelmo
