/*
 * Draws a pill-shaped sign-in button by hand: outline, focus ring, then either the coloured mark
 * with its label or a spinner. setBusy() switches between the two and disables the button
 * meanwhile. The mark is kept as vector paths on a fixed grid and scaled when painted, and
 * sizeHint() measures with the same font and gaps that paintEvent() uses, so the two must change
 * together.
 */
#include "screens/google/google_button.h"

#include "widgets/day_spinner.h"
#include "widgets/look.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace zelmo {

namespace {

constexpr int kMinHeight = 52;
constexpr int kMark = 20;
constexpr int kGap = 12;

// The mark on its 48 by 48 grid, built once.
const std::array<std::pair<QColor, QPainterPath>, 4> &logoPaths()
{
    static const std::array<std::pair<QColor, QPainterPath>, 4> paths = [] {
        // Turns a list of steps into a closed path with absolute coordinates. M and L read two
        // numbers and C reads six, two control points before the end point. The length is not
        // checked, so each step must bring as many as its letter needs; other letters are skipped.
        auto path = [](std::initializer_list<std::pair<char, std::initializer_list<qreal>>> steps) {
            QPainterPath p;
            for (const auto &[op, v] : steps) {
                const auto *n = v.begin();
                if (op == 'M')
                    p.moveTo(n[0], n[1]);
                else if (op == 'L')
                    p.lineTo(n[0], n[1]);
                else if (op == 'C')
                    p.cubicTo(n[0], n[1], n[2], n[3], n[4], n[5]);
            }
            p.closeSubpath();
            return p;
        };
        return std::array<std::pair<QColor, QPainterPath>, 4>{
            std::pair{QColor(0xFFEA4335), path({{'M', {24, 9.5}},
                                                {'C', {27.54, 9.5, 30.71, 10.72, 33.21, 13.1}},
                                                {'L', {40.06, 6.25}},
                                                {'C', {35.9, 2.38, 30.47, 0, 24, 0}},
                                                {'C', {14.62, 0, 6.51, 5.38, 2.56, 13.22}},
                                                {'L', {10.54, 19.41}},
                                                {'C', {12.43, 13.72, 17.74, 9.5, 24, 9.5}}})},
            std::pair{QColor(0xFF4285F4), path({{'M', {46.98, 24.55}},
                                                {'C', {46.98, 22.98, 46.83, 21.46, 46.6, 20}},
                                                {'L', {24, 20}},
                                                {'L', {24, 29.02}},
                                                {'L', {36.94, 29.02}},
                                                {'C', {36.36, 31.98, 34.68, 34.5, 32.16, 36.2}},
                                                {'L', {39.89, 42.2}},
                                                {'C', {44.4, 38.02, 46.98, 31.84, 46.98, 24.55}}})},
            std::pair{QColor(0xFFFBBC05), path({{'M', {10.53, 28.59}},
                                                {'C', {10.05, 27.14, 9.77, 25.6, 9.77, 24}},
                                                {'C', {9.77, 22.4, 10.04, 20.86, 10.53, 19.41}},
                                                {'L', {2.55, 13.22}},
                                                {'C', {0.92, 16.46, 0, 20.12, 0, 24}},
                                                {'C', {0, 27.88, 0.92, 31.54, 2.56, 34.78}},
                                                {'L', {10.53, 28.59}}})},
            std::pair{QColor(0xFF34A853), path({{'M', {24, 48}},
                                                {'C', {30.48, 48, 35.93, 45.87, 39.89, 42.19}},
                                                {'L', {32.16, 36.19}},
                                                {'C', {30.01, 37.64, 27.24, 38.49, 24, 38.49}},
                                                {'C', {17.74, 38.49, 12.43, 34.27, 10.53, 28.58}},
                                                {'L', {2.55, 34.77}},
                                                {'C', {6.51, 42.62, 14.62, 48, 24, 48}}})},
        };
    }();
    return paths;
}

// Shared by measuring and painting, so the hinted width fits the drawn label. The size is in
// pixels and does not follow the widget's own font.
QFont labelFont()
{
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(16);
    font.setWeight(QFont::Medium);
    return font;
}

} // namespace

GoogleButton::GoogleButton(QWidget *parent) : QAbstractButton(parent), m_spinner(new DaySpinner(24, std::nullopt, this))
{
    setText(QStringLiteral("Continue with Google"));
    // Reads back the text set just above, so the order matters; a later setText() does not update
    // this name.
    setAccessibleName(text());
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_spinner->hide();
}

void GoogleButton::setBusy(bool busy)
{
    m_busy = busy;
    // Disabling the button blocks further clicks until the work ends.
    setEnabled(!busy);
    m_spinner->setVisible(busy);
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
    update();
}

QSize GoogleButton::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    // A line takes 21 pixels (20.8 rounded up), and with 24 of padding that makes 45, so the
    // minimum of 52 decides the height. Larger text would start to count once its line passes 28.
    const int line = int(std::ceil(16 * 1.3));
    return {16 + kMark + kGap + metrics.horizontalAdvance(text()) + 16, std::max(kMinHeight, line + 24)};
}

void GoogleButton::paintLogo(QPainter &painter, const QRectF &box)
{
    painter.save();
    painter.translate(box.topLeft());
    // Both axes use the box's width, so the mark keeps its proportions and the box should be
    // square. At 20 pixels the factor is about 0.42.
    painter.scale(box.width() / 48, box.width() / 48);
    painter.setPen(Qt::NoPen);
    for (const auto &[colour, path] : logoPaths()) {
        painter.setBrush(colour);
        painter.drawPath(path);
    }
    painter.restore();
}

void GoogleButton::paintEvent(QPaintEvent *)
{
    const bool dark = Look::of(this).isDark();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the one-pixel outline inside the widget and on whole pixels. At a
    // height of 52 the pill is 51 high with a radius of 25.5.
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(dark ? QColor(0xFF8E918F) : QColor(0xFF747775), 1));
    painter.setBrush(dark ? QColor(0xFF131314) : QColor(Qt::white));
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    if (hasFocus()) {
        painter.setPen(QPen(Look::of(this).accent(), 2));
        painter.setBrush(Qt::NoBrush);
        // Inset and radius shrink by the same 2, so the ring runs parallel to the outline: 47 high
        // with a radius of 23.5.
        painter.drawRoundedRect(pill.adjusted(2, 2, -2, -2), pill.height() / 2 - 2, pill.height() / 2 - 2);
    }
    if (m_busy) {
        // The button may have been resized since setBusy() placed the spinner, so it is centred
        // again here. The mark and label are left out while busy.
        m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
        return;
    }
    const QFont font = labelFont();
    const int textWidth = QFontMetrics(font).horizontalAdvance(text());
    const qreal rowWidth = kMark + kGap + textWidth;
    // Mark, gap and label are centred as one group. With a width of 300 and a label of 160 the
    // group is 192 wide, starts at 54, and the label begins at 86.
    const qreal left = (width() - rowWidth) / 2;
    paintLogo(painter, QRectF(left, (height() - kMark) / 2.0, kMark, kMark));
    painter.setFont(font);
    painter.setPen(dark ? QColor(0xFFE3E3E3) : QColor(0xFF1F1F1F));
    painter.drawText(QRectF(left + kMark + kGap, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace zelmo
