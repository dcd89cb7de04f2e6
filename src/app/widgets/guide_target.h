#pragma once

#include <QWidget>

namespace zelmo {

// An anchor around a key control: while shown it registers where its
// control is under a fixed id, so that a guided tour could point at it.
class GuideTargets;

class GuideTarget : public QWidget {
    Q_OBJECT
public:
    GuideTarget(const QString &id, QWidget *child, QWidget *parent = nullptr);
    ~GuideTarget() override;

    QString id() const { return m_id; }
    QWidget *child() const { return m_child; }

protected:
    bool event(QEvent *event) override;

private:
    QString m_id;
    QWidget *m_child;
    GuideTargets *m_registry = nullptr;
};

} // namespace zelmo
