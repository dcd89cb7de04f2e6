#pragma once

#include "data/note.h"

#include <QGlyphRun>
#include <QList>
#include <QRectF>
#include <QWidget>

#include <optional>

class QPainter;

namespace zelmo {

class Look;

// One note as a coloured card: its title ("Untitled" when empty) with a pin
// when pinned, its body fading out where it overflows, and its tags. The
// notes grid paints cards with paint(); the widget shows one card on its own
// and opens it on a click, Enter or Space.
class NoteCard : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal radius = 20;
    // Cards are this many times as wide as they are high.
    static constexpr qreal aspect = 1.05;

    explicit NoteCard(NotePtr note, QWidget *parent = nullptr);

    const NotePtr &note() const { return m_note; }
    void setNote(NotePtr note);

    static QString titleOf(const Note &note);
    static QString tagsOf(const Note &note);

    // A card's texts laid out at one size in one look, as paint() draws
    // them: a scroll or a lean paints the same cards again and again.
    struct Face {
        QSizeF size;
        const Look *look = nullptr;
        int revision = -1;
        QList<QGlyphRun> title; // from the inner box's top left
        QList<QGlyphRun> body;  // from the body box's top left
        QList<QGlyphRun> tags;  // from the tag line's top left
        QRectF bodyBox;         // in the card
        qreal titleHeight = 0;
        qreal tagsTop = 0; // in the card
        bool bodyRunsOver = false;

        // Whether it still shows a card of this size in this look.
        bool fits(QSizeF card, const Look &look) const;
    };
    static Face faceOf(const Note &note, QSizeF size, const Look &look);
    static void paint(QPainter &painter, const QRectF &box, const Note &note, const Look &look, const Face &face);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return qRound(width / aspect); }
    QSize sizeHint() const override { return QSize(220, qRound(220 / aspect)); }

Q_SIGNALS:
    void opened(const NotePtr &note);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    NotePtr m_note;
    mutable std::optional<Face> m_face;
};

} // namespace zelmo
