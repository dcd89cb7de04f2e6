#pragma once

#include <QWidget>

namespace zelmo {

// The navigator's layer of passing effects (bursts, the party popper): over
// every page, the message bar, dialogs and sheets, under the cover (the lock
// screen). It and everything in it let every click and key through to what
// lies below; it shows only while it holds an effect. An effect that says
// where it will ever paint (its reach) has the layer masked to it, so that
// showing and hiding the layer repaints only that part of the window beneath.
class EffectLayer : public QWidget {
    Q_OBJECT
public:
    explicit EffectLayer(QWidget *parent = nullptr);

    // The effect layer of the navigator the control is shown in; none
    // outside a navigator.
    static EffectLayer *of(const QWidget *context);

    // Takes the effect over, at the layer's full size; it removes itself by
    // deleting itself. The reach, in the layer's coordinates, is all the
    // effect will ever paint; none means the whole layer.
    void add(QWidget *effect, const QRegion &reach = {});
    QList<QWidget *> effects() const;

protected:
    void childEvent(QChildEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The union of the shown effects' reaches; none once one reaches everywhere.
    QRegion m_reach;
    bool m_everywhere = false;
};

} // namespace zelmo
