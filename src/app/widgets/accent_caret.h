#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <memory>

class QLineEdit;

namespace zelmo {

class UiDeadline;

// The text cursor of single-line fields, in the accent colour. Qt draws its
// own by inverting what lies under it, whatever the palette says, so the
// style gives it no width and this paints one over the field once the field
// has painted, blinking at the desktop's rate on the look's clock while it
// stands still (steady when motion is off).
class AccentCaret : public QObject {
    Q_OBJECT
public:
    static constexpr qreal width = 2;

    explicit AccentCaret(QObject *parent = nullptr);
    ~AccentCaret() override;

    // Draws the caret of this field from now on.
    void watch(QLineEdit *field);
    void unwatch(QLineEdit *field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow(QLineEdit *field);
    void restartBlink();
    void scheduleBlink();
    void blink();
    void paintCaret(QLineEdit *field) const;

    std::unique_ptr<UiDeadline> m_blink;
    QPointer<QLineEdit> m_field;
    QMetaObject::Connection m_moved;
    QMetaObject::Connection m_edited;
    bool m_shown = true;
};

} // namespace zelmo
