#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QWidget>

#include <array>
#include <optional>

class QAbstractButton;
class QPainter;
class QSlider;

namespace zelmo {

class ChoiceChip;
class TextView;

// The page "Write or draw": a ruled sheet of paper to write or draw on with
// a mouse, a finger or a pen, five pens, an eraser and the pen's width.
// "Done" pops the page with the drawing as PNG bytes 1400 pixels wide (the
// height by the sheet's ratio), Back and Escape with none; every pad starts
// empty. The first pen contact turns pencil mode on: from then on only the
// pen draws, so a hand resting on the screen leaves no marks, and the pen's
// eraser end always erases.
class DrawingPad : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb paperColor = 0xFFFFFCF5;
    static constexpr QRgb ruleColor = 0xFFE8E2D2;
    static constexpr std::array<QRgb, 5> pens{0xFF1B1B1F, 0xFF1D4ED8, 0xFFDC2626, 0xFF15803D, 0xFFB45309};
    static constexpr qreal minWidth = 1.5;
    static constexpr qreal maxWidth = 12;
    static constexpr int exportWidth = 1400;
    // The most pixels an export holds: a very narrow sheet scales down to it
    // rather than growing without end.
    static constexpr qint64 exportPixelCap = 8'000'000;

    struct Stroke {
        QColor color;
        qreal width = 3.5;
        bool eraser = false;
        QList<QPointF> points;
    };
    // Where a pointer event came from.
    enum class Device { Finger, Pen, PenEraser };

    explicit DrawingPad(QWidget *parent = nullptr);
    ~DrawingPad() override;

    // The PNG of the sheet with every stroke; empty without strokes or
    // before the sheet was laid out.
    QByteArray exportPng() const;
    // The picture's size for a sheet of that size: 1400 wide where the pixel
    // cap allows, else as wide as it does.
    static QSize exportSize(const QSizeF &sheet);
    // The paper, its rules every 36 from 40 down, and the strokes.
    static void paintSheet(QPainter &painter, const QSizeF &size, const QList<Stroke> &strokes);
    static void paintStroke(QPainter &painter, const Stroke &stroke);

    // What the pointers do on the sheet, in its coordinates.
    void pointerDown(int pointer, QPointF at, Device device);
    void pointerMove(int pointer, QPointF at);
    void pointerUp(int pointer);

    void undo();
    void clearAll();
    // Pops the page with the PNG, or with nothing when there is no stroke.
    void done();

    void choosePen(int index);
    void setEraser(bool on);
    void setPenWidth(qreal width);
    QColor penColor() const { return m_color; }
    qreal penWidth() const { return m_width; }
    bool eraser() const { return m_eraser; }
    bool isPencilMode() const { return m_pencilMode; }
    bool isDrawing() const { return m_pointer.has_value(); }
    const QList<Stroke> &strokes() const { return m_strokes; }

    QWidget *sheet() const { return m_sheet; }
    QAbstractButton *undoButton() const { return m_undo; }
    QAbstractButton *clearButton() const { return m_clear; }
    QAbstractButton *doneButton() const { return m_done; }
    QAbstractButton *penButton(int index) const { return m_penButtons.at(index); }
    ChoiceChip *eraserChip() const { return m_eraserChip; }
    QSlider *widthSlider() const { return m_slider; }
    TextView *pencilCaption() const { return m_caption; }
    // How often the picture of the paper and the finished strokes was made.
    int pictureMade() const { return m_pictureMade; }
    // Paints the sheet as the screen shows it (the kept picture, then the
    // stroke in progress).
    void paintScreen(QPainter &painter, const QSizeF &size);

Q_SIGNALS:
    void strokesChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void changed(bool live);
    void refreshTools();

    QList<Stroke> m_strokes;
    QColor m_color = QColor::fromRgba(pens[0]);
    qreal m_width = 3.5;
    bool m_eraser = false;
    std::optional<int> m_pointer;
    bool m_fromPen = false;
    bool m_pencilMode = false;

    // The kept picture of the paper and the finished strokes.
    bool m_live = false;
    int m_version = 0;
    QPixmap m_picture;
    QSize m_pictureSize;
    int m_pictureVersion = -1;
    int m_pictureCount = -1;
    int m_pictureMade = 0;

    QWidget *m_sheet;
    QAbstractButton *m_undo;
    QAbstractButton *m_clear;
    QAbstractButton *m_done;
    QList<QAbstractButton *> m_penButtons;
    ChoiceChip *m_eraserChip;
    QSlider *m_slider;
    TextView *m_caption;
};

} // namespace zelmo
