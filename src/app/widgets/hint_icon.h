#pragma once

#include <QAbstractButton>

namespace zelmo {

// A row's icon that opens or closes the row's explanation; for screen
// readers a button "What is this?".
class HintIcon : public QAbstractButton {
    Q_OBJECT
public:
    HintIcon(const QString &hintId, QWidget *icon, QWidget *parent = nullptr);

    QWidget *icon() const { return m_icon; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override {}
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_id;
    QWidget *m_icon;
};

} // namespace zelmo
