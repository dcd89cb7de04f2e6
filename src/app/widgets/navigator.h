#pragma once

#include "widgets/dialog_overlay.h"
#include "widgets/sheet_overlay.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zelmo {

class Animation;
class CoverGuard;
class EffectLayer;
class MessageHost;
class Overlay;

// The one navigator of a window: the stack of pages (with their slide), the
// dialogs, sheets and pickers above them, the message bar, and a cover (the
// lock screen) above everything. All of them are child widgets of the
// window, never top-level dialogs: a covered layer gets no keys or clicks,
// the cover hides everything until it is removed, and tests reach every
// layer. Awaiting a dialog or sheet completes with its result: a QVariant,
// or with the typed calls (pushFor, showDialogFor, showSheetFor) a value of
// the type asked for, none when it was dismissed.
class Navigator : public QWidget {
    Q_OBJECT
public:
    static constexpr int pageSlideMs = 350;

    explicit Navigator(QWidget *parent = nullptr);
    ~Navigator() override;

    // The navigator a widget is shown in.
    static Navigator *of(const QWidget *widget);

    // Pages. The first page is the root view's screen; it is never popped.
    void setRootPage(QWidget *page);
    void push(QWidget *page);
    // Completes with the value the page is popped with.
    QCoro::Task<QVariant> pushForResult(QWidget *page);
    void pop(const QVariant &result = {});
    QWidget *topPage() const;
    int pageCount() const { return int(m_pages.size()); }
    // True when the page is the top page and nothing covers it.
    bool isTopmost(const QWidget *page) const;

    // Overlays. The navigator takes them over; each completes with its
    // result (an invalid value when dismissed).
    QCoro::Task<QVariant> showDialog(QWidget *content, DialogOverlay::Options options = {});
    QCoro::Task<QVariant> showSheet(QWidget *content, SheetOverlay::Options options = {});
    QCoro::Task<QVariant> showOverlay(Overlay *overlay);

    // The typed calls: none when dismissed, and none when the result is not
    // a T (nor converts to one).
    template<typename T>
    QCoro::Task<std::optional<T>> pushFor(QWidget *page)
    {
        return typed<T>(pushForResult(page));
    }
    template<typename T>
    QCoro::Task<std::optional<T>> showDialogFor(QWidget *content, DialogOverlay::Options options = {})
    {
        return typed<T>(showDialog(content, options));
    }
    template<typename T>
    QCoro::Task<std::optional<T>> showSheetFor(QWidget *content, SheetOverlay::Options options = {})
    {
        return typed<T>(showSheet(content, options));
    }
    template<typename T>
    static std::optional<T> resultAs(const QVariant &result)
    {
        if (!result.isValid())
            return std::nullopt;
        if (result.metaType() == QMetaType::fromType<T>())
            return result.value<T>();
        QVariant converted = result;
        if (!converted.convert(QMetaType::fromType<T>()))
            return std::nullopt;
        return converted.value<T>();
    }
    // The calls above from a control: in the navigator of its window.
    // Without one (no control, or one in no navigator's window) the content
    // is deleted and the call completes as dismissed.
    static QCoro::Task<QVariant> dialogFrom(const QWidget *near, QWidget *content, DialogOverlay::Options options = {});
    static QCoro::Task<QVariant> overlayFrom(const QWidget *near, Overlay *overlay);
    template<typename T>
    static QCoro::Task<std::optional<T>> dialogFromFor(const QWidget *near, QWidget *content,
                                                       DialogOverlay::Options options = {})
    {
        return typed<T>(dialogFrom(near, content, options));
    }

    QList<Overlay *> overlays() const;
    Overlay *topOverlay() const;
    // Closes the overlay that holds this widget.
    static void close(const QWidget *inside, const QVariant &result = {});

    MessageHost *messages() const { return m_messages; }

    // The passing effects (bursts, the party popper): over the pages, the
    // message bar, dialogs and sheets, under the cover; they take no input.
    EffectLayer *effects() const { return m_effects; }

    // The cover over everything (the lock screen); nullptr removes it, and
    // what it covered shows again as it was.
    void setCover(QWidget *cover);
    QWidget *cover() const { return m_cover; }
    // Takes the cover down as setCover(nullptr) does but hands it back:
    // what it covered takes the input again at once, while the old cover
    // stays above it, taking none, until the caller deletes it.
    QWidget *takeCover();

    // True when the widget lies in a layer that something else covers.
    bool isCovered(const QWidget *widget) const;

Q_SIGNALS:
    void stackChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Escape that no page took goes back as the page's Back would.
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The navigator of a control's window; without one what was handed over
    // is deleted.
    static Navigator *takerOf(const QWidget *near, QWidget *handed);
    // Needs nothing of the navigator once the call has been made.
    template<typename T>
    static QCoro::Task<std::optional<T>> typed(QCoro::Task<QVariant> call)
    {
        co_return resultAs<T>(co_await std::move(call));
    }

    struct Page {
        QPointer<QWidget> widget;
        Completion<QVariant> result;
        QPointer<QWidget> focus;
    };
    QWidget *layerOf(const QWidget *widget) const;
    QWidget *activeLayer() const;
    void restack();
    void slide(qreal value);
    void finishSlide();
    void focusInto(QWidget *layer);
    // The focus to come back to: under the cover, where it was before it.
    QWidget *focusOutsideCover() const;
    // What an overlay's focus goes back to: the control just clicked to
    // open it (a click need not move the focus), else the focus.
    QWidget *opener() const;
    void uncover();
    void layoutLayers();

    QList<Page> m_pages;
    QList<QPointer<Overlay>> m_overlays;
    QPointer<QWidget> m_cover;
    // A cover taken down that fades out above everything.
    QPointer<QWidget> m_coverLeaving;
    CoverGuard *m_guard;
    MessageHost *m_messages;
    EffectLayer *m_effects;
    Animation *m_slide;
    // The page leaving in a pop's slide, removed when it ends.
    QPointer<QWidget> m_leaving;
    QPointer<QWidget> m_entering;
    QPointer<QWidget> m_below;
    QPointer<QWidget> m_clicked;
    QElapsedTimer m_sinceClick;
};

} // namespace zelmo
