#pragma once

#include "data/note.h"
#include "screens/notes/note_card.h"

#include <QHash>
#include <QList>
#include <QTransform>
#include <QWidget>

namespace zelmo {

class Animation;
class Look;

// The notes as a grid of cards, columns at most maxColumn wide with gap
// between cards both ways. It paints the cards itself, only those in the
// part of it on screen, so thousands of notes cost what a screenful does.
// One tab stop: the arrow keys, Home and End move the current card (with a
// focus ring while the focus came from the keyboard), Enter or Space opens
// it, as does a click.
class NoteGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxColumn = 260;
    static constexpr int gap = 12;

    explicit NoteGrid(QWidget *parent = nullptr);

    void setNotes(QList<NotePtr> notes);
    const QList<NotePtr> &notes() const { return m_notes; }

    int columnsFor(int width) const;
    int columnCount() const { return columnsFor(width()); }
    QRectF cardRect(int index) const;
    int indexAt(const QPoint &point) const;
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    // The card under the pointer, leaning toward it (as Tilt does, from
    // animation level 2), or -1.
    int hoveredIndex() const { return m_hover; }
    QTransform tiltOf(int index) const;
    // How far a card has come in (0 hidden, 1 in place): the cards fade in
    // rising into place once, when the grid first shows notes, each 38 ms
    // after the one before (as Reveal does); at motion level 0 at once.
    qreal cardShown(int index) const;
    // How many cards the last paint had in its part of the grid.
    int paintedCards() const { return m_painted; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void opened(const NotePtr &note);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // The faces of the cards painted lately, by note id, each with the
    // record it shows (an edited note is another record). At most a few
    // screens' worth are kept.
    struct KeptFace {
        NotePtr note;
        NoteCard::Face face;
        quint64 paint = 0;
    };

    QSizeF cardSize(int width) const;
    void scrollTo(int index);
    void beginEntrance();
    const NoteCard::Face &faceOf(const NotePtr &note, QSizeF size, const Look &look);
    void dropFacesAfterPaint();

    QList<NotePtr> m_notes;
    int m_current = -1;
    int m_painted = 0;
    int m_hover = -1;
    Animation *m_entrance;
    bool m_entered = false;
    QPointF m_lean;
    QHash<QString, KeptFace> m_faces;
    quint64 m_paints = 0;
};

} // namespace zelmo
