#pragma once

#include <QPointer>
#include <QWidget>

namespace zelmo {

class GoogleAccount;

// The signed-in user's initial in a circle of the accent at 16 %: the first
// character of the name (the e-mail when the name is empty) in upper case,
// nothing when nobody is signed in. Decoration: screen readers pass over it,
// and the system text size does not scale it.
class AccountFace : public QWidget {
    Q_OBJECT
public:
    AccountFace(GoogleAccount &account, int size, QWidget *parent = nullptr);

    // The letter shown, empty when nobody is signed in.
    QString letter() const { return m_letter; }
    static QString letterOf(const QString &name, const QString &email);

    QSize sizeHint() const override { return QSize(m_size, m_size); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    QPointer<GoogleAccount> m_account;
    int m_size;
    QString m_letter;
};

} // namespace zelmo
