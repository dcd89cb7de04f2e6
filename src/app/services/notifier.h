#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace zelmo {

// A button of a notification: its action id and its label.
struct NotificationAction {
    QString id;
    QString label;
};

// One notification to show, under the caller's own id: showing an id again
// replaces the notification shown under it.
struct NotificationRequest {
    int id = 0;
    QString title;
    QString body;
    // Handed back with every response to this notification.
    QString payload;
    QList<NotificationAction> actions;
};

// The user pressed a button (actionId is its action id) or clicked the
// notification itself (actionId empty).
struct NotificationResponse {
    int id = 0;
    QString actionId;
    // Typed into an input field; never on the computer.
    QString input;
    QString payload;
};

// The desktop's notification facility.
class Notifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Throws when no notification service can be reached; available()
    // follows when one appears later.
    virtual QCoro::Task<> init(QString appName, QString iconPath) = 0;
    // Whether the service shows buttons; without them only a click on the
    // notification comes back.
    virtual bool hasButtons() const = 0;
    virtual QCoro::Task<> show(NotificationRequest request) = 0;
    virtual QCoro::Task<> cancel(int id) = 0;

Q_SIGNALS:
    // Only for notifications this object showed.
    void responded(const zelmo::NotificationResponse &response);
    // A notification service has come onto the bus.
    void available();
};

} // namespace zelmo

Q_DECLARE_METATYPE(zelmo::NotificationResponse)
