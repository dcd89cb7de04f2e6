#include "widgets/app_opening.h"

#include "widgets/look.h"

#include <QPainter>

#include <qcoro/qcorosignal.h>

AppOpening::AppOpening(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QCoro::Task<> AppOpening::prepare()
{
    co_return;
}

void AppOpening::deliver(QWidget *app, bool atOnce)
{
    Q_UNUSED(atOnce);
    m_app = app;
    app->setParent(this);
    app->setGeometry(rect());
    app->show();
    finish();
}

void AppOpening::finish()
{
    if (m_over)
        return;
    m_over = true;
    Q_EMIT over();
}

QCoro::Task<> AppOpening::started()
{
    if (!m_over)
        co_await qCoro(this, &AppOpening::over);
}

void AppOpening::whenOver(const QWidget *inside, std::function<void()> callback)
{
    AppOpening *opening = nullptr;
    for (const QWidget *w = inside; w && !opening; w = w->parentWidget())
        opening = qobject_cast<AppOpening *>(const_cast<QWidget *>(w));
    if (!opening && inside)
        opening = inside->window()->findChild<AppOpening *>();
    if (!opening || opening->isOver()) {
        callback();
        return;
    }
    connect(opening, &AppOpening::over, opening, std::move(callback), Qt::SingleShotConnection);
}

void AppOpening::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Look::of(this).ios().groupedBackground);
}

void AppOpening::resizeEvent(QResizeEvent *)
{
    if (m_app)
        m_app->setGeometry(rect());
}
