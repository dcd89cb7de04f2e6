#pragma once

#include <QStringList>
#include <QWidget>

class TextView;

// The licence texts of one package, as they were written, line and
// paragraph breaks kept.
class LicenseTextPage : public QWidget {
    Q_OBJECT
public:
    LicenseTextPage(const QString &package, const QStringList &texts, QWidget *parent = nullptr);

    QList<TextView *> textViews() const { return m_texts; }

private:
    QList<TextView *> m_texts;
};
