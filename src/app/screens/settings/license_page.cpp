/*
 * Lists the packages of the registry, each with its number of licences, and opens a page with the
 * texts when a row is tapped. The constructor reads the registry once into m_packages and m_texts,
 * where the same index means the same package. Each row remembers that index and open uses it on
 * both lists, so neither may be reordered once the rows exist.
 */
#include "screens/settings/license_page.h"

#include "core/license_registry.h"
#include "core/squircle.h"
#include "screens/settings/license_text_page.h"
#include "widgets/grouped_list.h"
#include "widgets/icons.h"
#include "widgets/list_row.h"
#include "widgets/navigator.h"
#include "widgets/text_view.h"

#include <QPainter>

namespace zelmo {

namespace {

// The app icon, 56 px with rounded corners of 14, with 12 px around it.
class AppIconView : public QWidget {
public:
    static constexpr int size = 56;
    static constexpr int space = 12;

    // The space counts on both sides: 56 + 2 * 12 makes a square of 80 px.
    explicit AppIconView(QWidget *parent) : QWidget(parent) { setFixedSize(size + 2 * space, size + 2 * space); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRect box(space, space, size, size);
        painter.setClipPath(Squircle::path(box, 14));
        // The pixel ratio is passed along so that the icon can be made for the screen's real
        // resolution.
        painter.drawPixmap(box, Icons::appIcon(size, devicePixelRatioF()));
    }
};

QString countText(qsizetype n)
{
    return n == 1 ? QStringLiteral("1 licence") : QStringLiteral("%1 licences").arg(n);
}

} // namespace

LicensePage::LicensePage(const LicenseRegistry &registry, const QString &appName, const QString &version,
                         QWidget *parent)
    : SubPage(QStringLiteral("Licences"), parent),
      m_version(new TextView(version, TextRole::BodyMedium, Ink::SecondaryLabel))
{
    // Entries of one package are listed together, in the order first met.
    registry.read([this](const LicenseEntry &entry) {
        // Entries for A, B and A again give the packages A, B with two texts and one. An index of
        // -1 means a package not met before, which is appended to both lists together.
        const qsizetype at = m_packages.indexOf(entry.package);
        if (at < 0) {
            m_packages.append(entry.package);
            m_texts.append(QStringList{entry.text});
        } else {
            m_texts[at].append(entry.text);
        }
        return true;
    });

    add(new AppIconView(this), Gap::None, Qt::AlignHCenter);
    auto *name = new TextView(appName, TextRole::TitleLarge, Ink::OnSurface, this);
    name->setAlignment(Qt::AlignHCenter);
    add(name, Gap::None);
    m_version->setAlignment(Qt::AlignHCenter);
    add(m_version, Gap::None);

    GroupedList *list = addGroup();
    for (int i = 0; i < m_packages.size(); ++i) {
        auto *row = new ListRow(m_packages[i]);
        row->setSubtitle(countText(m_texts[i].size()));
        row->setChevron(true);
        row->setTappable(true);
        // The index is captured by value, since the loop variable is gone by the time a row is
        // tapped.
        connect(row, &ListRow::tapped, this, [this, i] { open(i); });
        list->addRow(row);
        m_rows.append(row);
    }
    list->setVisible(!m_packages.isEmpty());
}

void LicensePage::setVersion(const QString &version)
{
    m_version->setText(version);
}

void LicensePage::open(int i)
{
    // Without a navigator around the page, a tap does nothing.
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(new LicenseTextPage(m_packages[i], m_texts[i]));
}

} // namespace zelmo
