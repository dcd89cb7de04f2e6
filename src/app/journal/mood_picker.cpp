/*
 * Draws a row of checkable emoji buttons and keeps one mood number in step with them. A click
 * reaches tap, which works out the new mood, has setMood store it and mark the faces, then emits
 * moodChanged. The faces do not change their own checked state; setMood derives it from m_mood.
 */
#include "journal/mood_picker.h"

#include "widgets/look.h"

#include <QHBoxLayout>
#include <QPainter>

namespace zelmo {

namespace {

constexpr int kFaceBox = 40;
constexpr qreal kFacePt = 22;
constexpr qreal kChosenPt = 26;

// One face on its circle: filled with the accent and ringed while chosen.
class MoodFace : public QAbstractButton {
public:
    MoodFace(const QString &face, QWidget *parent = nullptr) : QAbstractButton(parent)
    {
        setText(face);
        setCheckable(true);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(kFaceBox, kFaceBox);
    }

protected:
    // Left empty so that a click does not toggle the face by itself; clicked is still emitted, and
    // setMood decides which face is checked.
    void nextCheckState() override {}
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = Look::of(this).accent();
        // The inset of 2 leaves a circle 36 wide in the box of 40, with room for the half of the
        // ring that falls outside its edge.
        const QRectF circle = QRectF(rect()).adjusted(2, 2, -2, -2);
        if (isChecked()) {
            QColor fill = accent;
            fill.setAlphaF(0.22);
            painter.setBrush(fill);
            painter.setPen(QPen(accent, 2));
            painter.drawEllipse(circle);
        } else if (hasFocus()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(accent, 1.5, Qt::DotLine));
            painter.drawEllipse(circle);
        }
        QFont font = painter.font();
        font.setPointSizeF(isChecked() ? kChosenPt * 0.75 : kFacePt * 0.75);
        painter.setFont(font);
        painter.setPen(Look::of(this).ink(Ink::OnSurface));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

MoodPicker::MoodPicker(int mood, QWidget *parent) : QWidget(parent), m_mood(mood)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    for (int value = 1; value <= highest; ++value) {
        auto *button = new MoodFace(face(value));
        button->setToolTip(JournalMoods::label(value));
        button->setAccessibleName(JournalMoods::label(value));
        connect(button, &QAbstractButton::clicked, this, [this, value] { tap(value); });
        row->addWidget(button);
        m_faces.append(button);
    }
    setMood(mood);
}

QString MoodPicker::face(int mood)
{
    static const char32_t faces[] = {0x1F61E, 0x1F641, 0x1F610, 0x1F642, 0x1F604};
    if (mood < 1 || mood > highest)
        return {};
    const char32_t code = faces[mood - 1];
    // These code points lie above 0xFFFF, so one face takes two QChars, which fromUcs4 builds.
    return QString::fromUcs4(&code, 1);
}

void MoodPicker::setMood(int mood)
{
    // A value out of range becomes 0, which no i + 1 below can equal, so every face ends up
    // unchecked. No signal is emitted here.
    m_mood = mood >= 1 && mood <= highest ? mood : 0;
    for (int i = 0; i < m_faces.size(); ++i) {
        m_faces[i]->setChecked(i + 1 == m_mood);
        m_faces[i]->update();
    }
}

void MoodPicker::tap(int mood)
{
    // With mood 3 set, tapping 3 gives 0 and tapping 4 gives 4.
    setMood(mood == m_mood ? 0 : mood);
    Q_EMIT moodChanged(m_mood);
}

} // namespace zelmo
