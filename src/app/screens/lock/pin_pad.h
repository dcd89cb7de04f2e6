#pragma once

#include <QList>
#include <QWidget>

#include <memory>

namespace zelmo {

class Animation;
class PinPadKey;
class SoundService;
class UiDeadline;

// The numeric keypad with its row of dots that every PIN entry uses. It
// collects a fixed number of digits from its keys or the keyboard (digits
// of the main row and the keypad, Backspace; Enter hands over a full entry
// at once) and emits completed() a moment after the last one, once per
// entry. It decides nothing about whether a PIN is right: its owner clears
// or shakes it. The digits live only here and go with the pad.
class PinPad : public QWidget {
    Q_OBJECT
public:
    static constexpr int completeMs = 120;
    static constexpr int shakeMs = 450;
    static constexpr qreal shakeSwing = 14;
    static constexpr int dotsHeight = 48;

    explicit PinPad(int length = 4, SoundService *sound = nullptr, QWidget *parent = nullptr);
    ~PinPad() override;

    int length() const { return m_length; }
    int enteredCount() const { return int(m_digits.size()); }
    // Whether the dots show the focus ring now.
    bool showsFocus() const;
    // A tap on a key: the keyboard's ring gives way to the pointer.
    void keyTapped();

    void clear();
    // Shakes the dots and clears them; owners call it after a wrong PIN.
    void shake();
    bool isShaking() const;
    // The dots' sideways offset now.
    qreal shakeOffset() const;
    static qreal shakeOffsetAt(qreal t);

    // The keys in reading order: 1 to 9, the blank cell, 0, delete.
    const QList<PinPadKey *> &keys() const { return m_keys; }
    PinPadKey *key(const QString &digit) const;
    PinPadKey *deleteKey() const { return m_keys.last(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    // Once per full entry.
    void completed(const QString &pin);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void addDigit(const QString &digit);
    void deleteDigit();
    void complete();
    void changed();
    void paintDots(QPainter &painter);

    int m_length;
    SoundService *m_sound;
    QString m_digits;
    QList<PinPadKey *> m_keys;
    Animation *m_shake;
    QList<Animation *> m_dots;
    std::unique_ptr<UiDeadline> m_pending;
    bool m_handedOver = false;
    bool m_shownOnce = false;
    bool m_typed = false;
};

} // namespace zelmo
