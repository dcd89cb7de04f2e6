#pragma once

#include "widgets/sub_page.h"

namespace zelmo {

class LicenseRegistry;
class ListRow;
class TextView;

// The licences of what the app uses from other makers: the app's icon, name
// and version above one row per package of the registry; a row opens that
// package's licence texts. The registry is read when the page is made.
class LicensePage : public SubPage {
    Q_OBJECT
public:
    LicensePage(const LicenseRegistry &registry, const QString &appName, const QString &version,
                QWidget *parent = nullptr);

    // The version shows once it has been read ("" until then).
    void setVersion(const QString &version);

    QStringList packages() const { return m_packages; }
    ListRow *row(int i) const { return m_rows.value(i); }
    TextView *versionView() const { return m_version; }

private:
    void open(int i);

    QStringList m_packages;
    QList<QStringList> m_texts;
    QList<ListRow *> m_rows;
    TextView *m_version;
};

} // namespace zelmo
