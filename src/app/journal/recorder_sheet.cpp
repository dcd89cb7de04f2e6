#include "journal/recorder_sheet.h"

#include "core/diag.h"
#include "core/squircle.h"
#include "journal/media_scratch.h"
#include "journal/voice_file.h"
#include "journal/voice_recorder.h"
#include "widgets/animation.h"
#include "widgets/filled_button.h"
#include "widgets/focus_ring.h"
#include "widgets/icons.h"
#include "widgets/look.h"
#include "widgets/navigator.h"
#include "widgets/sheet_overlay.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"
#include "widgets/ui_clock.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMediaDevices>
#include <QPainter>
#include <QStackedLayout>

#include <cmath>
#include <numbers>

namespace zelmo {

namespace {

constexpr QRgb pulseRed = 0xFFFF3B30;
constexpr int pulseHalfMs = 900;

// The red dot whose opacity runs from 0.35 to 1 and back, 900 ms each way;
// still at full strength with animation off.
class PulseDot : public QWidget {
public:
    explicit PulseDot(QWidget *parent) : QWidget(parent), m_run(new Animation(this))
    {
        setFixedSize(16, 16);
        m_run->setLooping(true);
        connect(m_run, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
    }

    qreal opacity() const
    {
        if (!m_run->isRunning())
            return 1;
        const qreal t = m_run->value();
        return 0.35 + 0.65 * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * t));
    }

protected:
    void showEvent(QShowEvent *) override
    {
        if (!Look::of(this).motion().isOff() && !m_run->isRunning())
            m_run->start(0, 1, 2 * pulseHalfMs);
    }
    void hideEvent(QHideEvent *) override { m_run->stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(opacity());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(pulseRed));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    Animation *m_run;
};

// "Stop & save": the filled button with a stop symbol before its label.
class StopButton : public FilledButton {
public:
    static constexpr int iconSize = 18;
    static constexpr int iconGap = 8;

    explicit StopButton(QWidget *parent) : FilledButton(QStringLiteral("Stop & save"), parent)
    {
        setAccessibleName(text());
    }

    QSize sizeHint() const override { return FilledButton::sizeHint() + QSize(iconSize + iconGap, 0); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Look &look = Look::of(this);
        const AppTheme &theme = look.theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool ring = FocusRing::shows(this);
        const qreal inset = ring ? FocusRing::width + 1.5 : 0;
        const QRectF area = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        const QPainterPath fill = Squircle::path(area, theme.metrics.buttonRadius - inset);
        painter.fillPath(fill, fillColor());
        if (isEnabled() && (isDown() || underMouse()))
            painter.fillPath(fill, isDown() ? QColor(0, 0, 0, 38) : QColor(255, 255, 255, 24));
        if (ring)
            FocusRing::paint(painter,
                             Squircle::path(QRectF(rect()).adjusted(1, 1, -1, -1), theme.metrics.buttonRadius - 1),
                             this);
        const QFont font = look.font(TextRole::TitleMedium);
        const qreal label = QFontMetricsF(font).horizontalAdvance(text());
        const qreal left = (width() - label - iconSize - iconGap) / 2;
        const QColor ink = isEnabled() ? QColor(Qt::white) : theme.ios().tertiaryLabel;
        Icons::paint(painter, QStringLiteral("stop.fill"),
                     QRectF(left, (height() - iconSize) / 2.0, iconSize, iconSize), ink);
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(QRectF(left + iconSize + iconGap, 0, label + 1, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         text());
    }
};

} // namespace

RecorderSheet::Options RecorderSheet::defaults(const QString &dataDir)
{
    Options options;
    options.input = QMediaDevices::defaultAudioInput();
    options.aac = VoiceFile::aacAvailable();
    options.dataDir = dataDir;
    return options;
}

RecorderSheet::RecorderSheet(Options options, QWidget *parent)
    : QWidget(parent),
      m_options(std::move(options)),
      m_recorder(new VoiceRecorder(this)),
      m_views(new QStackedLayout),
      m_time(new TextView(timeLabel(0), TextRole::TitleMedium)),
      m_error(new TextView({}, TextRole::BodyLarge, Ink::Red)),
      m_stop(new StopButton(nullptr)),
      m_cancel(new TextButton(QStringLiteral("Cancel"))),
      m_close(new TextButton(QStringLiteral("Close"))),
      m_dot(new PulseDot(nullptr))
{
    setAccessibleName(QStringLiteral("Voice recorder"));
    const ThemeMetrics &m = Look::of(this).theme().metrics;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(m.pageInset, m.rowGap, m.pageInset, m.rowGap);
    outer->addLayout(m_views);

    auto *recording = new QWidget;
    auto *column = new QVBoxLayout(recording);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(m.sectionGap);
    auto *timeRow = new QHBoxLayout;
    timeRow->setSpacing(10);
    timeRow->addStretch();
    timeRow->addWidget(m_dot, 0, Qt::AlignVCenter);
    m_time->setMaxLines(1);
    m_time->setAccessibleName(QStringLiteral("Time recorded"));
    timeRow->addWidget(m_time, 0, Qt::AlignVCenter);
    timeRow->addStretch();
    column->addLayout(timeRow);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(m.dialogButtonGap);
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_stop);
    buttons->addStretch();
    column->addLayout(buttons);
    m_views->addWidget(recording);

    auto *failed = new QWidget;
    auto *errorColumn = new QVBoxLayout(failed);
    errorColumn->setContentsMargins(0, 0, 0, 0);
    errorColumn->setSpacing(m.rowGap);
    m_error->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(m_error);
    errorColumn->addWidget(m_close, 0, Qt::AlignHCenter);
    m_views->addWidget(failed);

    connect(m_stop, &QAbstractButton::clicked, this, [this] { finish(true); });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { finish(false); });
    connect(m_close, &QAbstractButton::clicked, this, [this] { Navigator::close(this); });
    connect(m_recorder, &VoiceRecorder::failed, this, [this](const QString &error) {
        m_path.clear();
        m_tick.reset();
        showError(QStringLiteral("Recording stopped: %1").arg(error));
    });
    setTabOrder(m_cancel, m_stop);
}

RecorderSheet::~RecorderSheet()
{
    // Closed any other way than "Stop & save": nothing is kept.
    m_recorder->cancel();
}

QString RecorderSheet::timeLabel(int seconds)
{
    return QStringLiteral("Recording  %1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

bool RecorderSheet::showsError() const
{
    return m_views->currentIndex() == 1;
}

QString RecorderSheet::errorText() const
{
    return m_error->text();
}

QString RecorderSheet::timeText() const
{
    return m_time->text();
}

qreal RecorderSheet::pulse() const
{
    return static_cast<PulseDot *>(m_dot)->opacity();
}

void RecorderSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    start();
    (showsError() ? m_close : m_stop)->setFocus(Qt::OtherFocusReason);
}

void RecorderSheet::keyPressEvent(QKeyEvent *event)
{
    // Escape leaves as Cancel does (the sheet refuses a plain dismissal, so
    // the take is never left running unseen).
    if (event->key() == Qt::Key_Escape) {
        if (showsError())
            Navigator::close(this);
        else
            finish(false);
        return;
    }
    QWidget::keyPressEvent(event);
}

void RecorderSheet::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The lock's cover disables what it covers.
    if (event->type() == QEvent::EnabledChange && !isEnabled() && m_recorder->isRecording())
        finish(true);
}

void RecorderSheet::start()
{
    if (m_options.input.isNull()) {
        showError(QStringLiteral("Microphone permission was not given."));
        return;
    }
    try {
        const MediaScratch scratch(m_options.dataDir);
        m_path = scratch.newPath(QStringLiteral("voice"), VoiceFile::extension(m_options.aac));
        m_recorder->start(m_options.input, m_path);
        m_tick = Look::of(this).clock().after(1000, this, [this] { tick(); });
    } catch (const std::exception &error) {
        MediaScratch::discard(m_path, LogTag());
        m_path.clear();
        showError(QStringLiteral("Could not start recording: %1").arg(QString::fromUtf8(error.what())));
    }
}

void RecorderSheet::finish(bool save)
{
    m_tick.reset();
    QString path;
    if (save && m_recorder->isRecording()) {
        try {
            path = m_recorder->stop();
        } catch (const std::exception &error) {
            Diag::quiet(error);
        }
    } else {
        m_recorder->cancel();
    }
    m_path.clear();
    if (path.isEmpty())
        Navigator::close(this);
    else
        Navigator::close(this, path);
}

void RecorderSheet::showError(const QString &text)
{
    m_tick.reset();
    m_recorder->cancel();
    m_error->setText(text);
    m_views->setCurrentIndex(1);
    m_close->setFocus(Qt::OtherFocusReason);
}

void RecorderSheet::tick()
{
    m_time->setText(timeLabel(++m_seconds));
    m_tick = Look::of(this).clock().after(1000, this, [this] { tick(); });
}

QCoro::Task<std::optional<QString>> recordVoice(const QWidget *near, RecorderSheet::Options options)
{
    auto *sheet = new RecorderSheet(std::move(options));
    SheetOverlay::Options look;
    look.dragHandle = false;
    auto *overlay = new SheetOverlay(sheet, look);
    overlay->setDismissible(false);
    co_return Navigator::resultAs<QString>(co_await Navigator::overlayFrom(near, overlay));
}

} // namespace zelmo
