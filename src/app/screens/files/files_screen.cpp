#include "screens/files/files_screen.h"

#include "core/date_text.h"
#include "core/detach.h"
#include "core/fmt_size.h"
#include "data/data_store.h"
#include "screens/files/file_add_progress.h"
#include "screens/files/file_icon.h"
#include "screens/files/file_info_form.h"
#include "screens/files/file_manager.h"
#include "screens/files/file_menu.h"
#include "screens/files/file_picker.h"
#include "screens/files/open_vault_file.h"
#include "widgets/add_button.h"
#include "widgets/add_button_scope.h"
#include "widgets/ask_question.h"
#include "widgets/chip_row.h"
#include "widgets/choice_chip.h"
#include "widgets/empty_state.h"
#include "widgets/guarded_write.h"
#include "widgets/large_title.h"
#include "widgets/look.h"
#include "widgets/message_host.h"
#include "widgets/page_list.h"
#include "widgets/page_list_row.h"
#include "widgets/text_button.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace zelmo {

namespace {

const QString kTag = LogTag();

} // namespace

// Over the whole page while files are dragged over it.
class FilesScreen::DropHighlight : public QWidget {
public:
    explicit DropHighlight(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Look &look = Look::of(this);
        QColor tint = look.accent();
        tint.setAlphaF(0.10);
        const QRectF box = QRectF(rect()).adjusted(8, 8, -8, -8);
        QPainterPath path;
        path.addRoundedRect(box, 20, 20);
        painter.fillPath(path, tint);
        QPen pen(look.accent(), 2.5, Qt::DashLine);
        painter.setPen(pen);
        painter.drawPath(path);
        // The words sit on a pill of their own, legible over the rows.
        const QString text = QStringLiteral("Drop files to add them");
        const QFont font = look.font(TextRole::TitleMedium);
        const QFontMetricsF metrics(font);
        const QSizeF size(metrics.horizontalAdvance(text) + 40, metrics.height() + 20);
        const QRectF pill(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
        QPainterPath round;
        round.addRoundedRect(pill, size.height() / 2, size.height() / 2);
        painter.fillPath(round, look.accent());
        painter.setFont(font);
        painter.setPen(look.ink(Ink::White));
        painter.drawText(pill, Qt::AlignCenter, text);
    }
};

FilesScreen::FilesScreen(DataStore &data, QWidget *parent)
    : Page(parent),
      m_data(data),
      m_bus(QDBusConnection::sessionBus()),
      m_chipBox(new QWidget),
      m_chips(nullptr),
      m_progress(new FileAddProgress),
      m_list(new PageList),
      m_source([this](const VaultFile &file) { return describe(file); }, PageListItem::TwoLines),
      m_empty(new EmptyState(QStringLiteral("folder"), QStringLiteral("No files yet"),
                             QStringLiteral("Add PDFs, images, documents… and find them here."))),
      m_add(new AddButton(QStringLiteral("Add files"), QStringLiteral("square.and.arrow.up"))),
      m_highlight(new DropHighlight(this))
{
    setTitle(QStringLiteral("Files"));
    setAcceptDrops(true);
    auto *chipLayout = new QVBoxLayout(m_chipBox);
    chipLayout->setContentsMargins(0, 0, 0, 0);
    add(m_chipBox, Gap::Text);
    add(m_progress, Gap::Row);
    m_progress->hide();
    m_list->setLeadingSize(28);
    m_list->setSource(&m_source);
    m_list->setAccessibleName(QStringLiteral("Files"));
    m_list->installEventFilter(this);
    add(m_list, Gap::Row);
    m_empty->setMinimumHeight(360);
    add(m_empty, Gap::Row);
    setAddButton(m_add);
    new AddButtonScope(this);
    connect(m_add, &AddButton::clicked, this, [this] { detach(pickAndAdd(), kTag); });
    connect(m_list, &PageList::activated, this, [this](int row) {
        if (VaultFilePtr file = fileAt(row))
            detach(openVaultFile(this, m_data, file), kTag);
    });
    connect(m_progress, &FileAddProgress::cancelRequested, this, &FilesScreen::cancelAdding);
    connect(&m_data, &DataStore::filesChanged, this, [this](const ChangeSet &changes) { m_changes.unite(changes); });
    refreshOn(&m_data, &DataStore::filesChanged);
}

void FilesScreen::setFolder(std::optional<QString> folder)
{
    m_folder = std::move(folder);
    m_changes = ChangeSet::all();
    refresh();
}

void FilesScreen::refresh()
{
    const QList<VaultFilePtr> visible = m_data.visibleFiles();
    QSet<QString> names;
    QList<VaultFilePtr> shown;
    for (const VaultFilePtr &file : visible) {
        if (!file->folder.isEmpty())
            names.insert(file->folder);
        if (!m_folder || file->folder == *m_folder)
            shown << file;
    }
    std::stable_sort(shown.begin(), shown.end(),
                     [](const VaultFilePtr &a, const VaultFilePtr &b) { return a->created > b->created; });
    const qsizetype n = visible.size();
    largeTitle()->setSubtitle(n == 0   ? QStringLiteral("Keep important papers close.")
                              : n == 1 ? QStringLiteral("1 file")
                                       : QStringLiteral("%1 files").arg(n));
    QStringList folders(names.begin(), names.end());
    std::sort(folders.begin(), folders.end());
    if (folders != m_folders) {
        m_folders = folders;
        buildChips();
    }
    selectChips();
    m_chipBox->setVisible(!m_folders.isEmpty());
    m_source.setRecords(shown);
    // Only what changed is read again; the other rows keep their widgets.
    if (const ChangeSet changes = std::exchange(m_changes, {}); !changes.isEmpty())
        m_list->apply(changes);
    m_list->setVisible(!shown.isEmpty());
    m_empty->setVisible(shown.isEmpty());
}

void FilesScreen::buildChips()
{
    // A chip row keeps its chips: a new set of folders gets a new row.
    delete m_chips;
    m_chipList.clear();
    m_chips = new ChipRow;
    m_chipBox->layout()->addWidget(m_chips);
    auto chipFor = [this](const QString &label, std::optional<QString> folder) {
        auto *chip = new ChoiceChip(label);
        connect(chip, &ChoiceChip::clicked, this, [this, folder] { setFolder(folder); });
        m_chips->addChip(chip);
        m_chipList << chip;
    };
    chipFor(QStringLiteral("All"), std::nullopt);
    for (const QString &folder : std::as_const(m_folders))
        chipFor(folder, folder);
    // The chips come before the files they filter.
    setTabOrder(m_chipList.last(), m_list);
    setTabOrder(m_list, m_add);
}

void FilesScreen::selectChips()
{
    for (int i = 0; i < m_chipList.size(); ++i) {
        const bool selected = i == 0 ? !m_folder : (m_folder && *m_folder == m_folders.value(i - 1));
        m_chipList[i]->setSelected(selected);
    }
}

QString FilesScreen::subtitleOf(const VaultFile &file, bool onDevice)
{
    QStringList parts;
    if (!onDevice)
        parts << QStringLiteral("Tap to download");
    parts << fmtSize(file.size) << DateText::format(file.created.date(), QStringLiteral("d MMM y"));
    if (!file.folder.isEmpty())
        parts << file.folder;
    for (const QString &tag : file.tags)
        parts << QLatin1Char('#') + tag;
    return parts.join(QStringLiteral("  ·  "));
}

PageListItem FilesScreen::describe(const VaultFile &file) const
{
    const bool onDevice = m_data.hasLocalFile(file);
    PageListItem item;
    item.title = file.name;
    item.subtitle = subtitleOf(file, onDevice);
    item.icon = onDevice ? fileIcon(file) : QStringLiteral("icloud.and.arrow.down");
    item.trailing = QStringLiteral("···");
    item.accessibleName = file.name + QStringLiteral(", ") + item.subtitle;
    return item;
}

VaultFilePtr FilesScreen::fileAt(int row) const
{
    const auto &records = m_source.records();
    return row >= 0 && row < records.size() ? records.at(row) : VaultFilePtr();
}

QCoro::Task<> FilesScreen::showActions(VaultFilePtr file, QPointer<QWidget> from, QRect at)
{
    QPointer<FilesScreen> self(this);
    const FileMenu::Action action = co_await FileMenu::ask(from ? from.data() : this, file->name, from ? at : QRect());
    if (!self)
        co_return;
    switch (action) {
    case FileMenu::Action::Open:
        co_await openVaultFile(this, m_data, file);
        break;
    case FileMenu::Action::ShowInFolder:
        co_await showInFolder(file);
        break;
    case FileMenu::Action::Edit:
        co_await editMeta(file);
        break;
    case FileMenu::Action::Delete:
        co_await confirmDelete(file);
        break;
    case FileMenu::Action::None:
        break;
    }
}

QCoro::Task<> FilesScreen::showInFolder(VaultFilePtr file)
{
    co_await FileManager::showItem(m_bus, QPointer<QWidget>(this), file->path);
}

QCoro::Task<> FilesScreen::editMeta(VaultFilePtr file)
{
    QPointer<FilesScreen> self(this);
    const std::optional<FileInfoForm::Result> result = co_await FileInfoForm::ask(this, *file);
    if (!self || !result)
        co_return;
    // Only the shown name changes: the bytes keep their place.
    VaultFile edited = *file;
    edited.name = result->name;
    edited.folder = result->folder;
    edited.tags = result->tags;
    co_await m_data.saveFileMeta(std::move(edited));
}

QCoro::Task<> FilesScreen::confirmDelete(VaultFilePtr file)
{
    QPointer<FilesScreen> self(this);
    Question question{QStringLiteral("Delete file?"),
                      QStringLiteral("\"%1\" will be removed from the vault.").arg(file->name),
                      QStringLiteral("Delete"), true};
    const bool sure = co_await askQuestion(this, std::move(question));
    if (!self || !sure)
        co_return;
    co_await deleteAtOnce(file);
}

QCoro::Task<> FilesScreen::deleteAtOnce(VaultFilePtr file)
{
    WriteTexts texts{kTag, QStringLiteral("The file could not be deleted"), QStringLiteral("File deleted")};
    co_await guardedDelete(this, m_data.deleteFile(file, true), std::move(texts));
}

QCoro::Task<> FilesScreen::pickAndAdd()
{
    QPointer<FilesScreen> self(this);
    const QStringList paths = co_await FilePicker::of(this).pickFiles(QPointer<QWidget>(this),
                                                                      QStringLiteral("Add files"));
    if (!self || paths.isEmpty())
        co_return;
    co_await addPaths(paths);
}

QCoro::Task<> FilesScreen::addPaths(QStringList paths)
{
    if (paths.isEmpty() || m_adding)
        co_return;
    QPointer<FilesScreen> self(this);
    const QString folder = m_folder.value_or(QString());
    qint64 total = 0;
    for (const QString &path : std::as_const(paths))
        total += QFileInfo(path).size();
    m_adding = true;
    m_progress->start(int(paths.size()), total);
    m_progress->show();
    qint64 done = 0;
    std::exception_ptr failure;
    // One file at a time, so that Cancel stops between two and the page
    // shows each file as it arrives; each copy is whole or absent.
    for (int i = 0; i < paths.size() && !m_progress->isCancelled(); ++i) {
        m_progress->step(i, done);
        QStringList one;
        one << paths.at(i);
        try {
            co_await m_data.addFiles(std::move(one), folder);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        if (failure)
            break;
        done += QFileInfo(paths.at(i)).size();
    }
    m_adding = false;
    m_progress->hide();
    if (failure)
        MessageHost::showFailure(this, QStringLiteral("Could not add the files"), failure);
}

void FilesScreen::cancelAdding()
{
    if (m_adding && !m_progress->isCancelled())
        m_progress->cancelButton()->click();
}

QStringList FilesScreen::localPaths(const QMimeData *mime)
{
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    const QList<QUrl> urls = mime->urls();
    for (const QUrl &url : urls) {
        const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
        if (!path.isEmpty() && QFileInfo(path).isFile())
            paths << path;
    }
    return paths;
}

void FilesScreen::setDropping(bool on)
{
    m_dropping = on;
    m_highlight->setGeometry(rect());
    m_highlight->setVisible(on);
    m_highlight->raise();
}

void FilesScreen::dragEnterEvent(QDragEnterEvent *event)
{
    if (localPaths(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setDropping(true);
}

void FilesScreen::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
}

void FilesScreen::dragLeaveEvent(QDragLeaveEvent *event)
{
    setDropping(false);
    event->accept();
}

void FilesScreen::dropEvent(QDropEvent *event)
{
    setDropping(false);
    const QStringList paths = localPaths(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    detach(addPaths(paths), kTag);
}

void FilesScreen::resizeEvent(QResizeEvent *event)
{
    Page::resizeEvent(event);
    m_highlight->setGeometry(rect());
}

bool FilesScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list)
        return listEvent(event) || Page::eventFilter(watched, event);
    if (auto *row = qobject_cast<QWidget *>(watched); row && row->parentWidget() == m_list)
        return rowEvent(row, event) || Page::eventFilter(watched, event);
    return Page::eventFilter(watched, event);
}

bool FilesScreen::listEvent(QEvent *event)
{
    if (event->type() == QEvent::ChildAdded) {
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            child->installEventFilter(this);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    VaultFilePtr file = fileAt(m_list->currentRow());
    if (!file)
        return false;
    const bool menu = key->key() == Qt::Key_Menu ||
                      (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
    if (menu) {
        // From the current row's dots, else the list.
        QWidget *row = m_list->rowWidget(m_list->currentRow());
        detach(showActions(file, row ? row : static_cast<QWidget *>(m_list), row ? dotsOf(row) : QRect()), kTag);
        return true;
    }
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
        detach(confirmDelete(file), kTag);
        return true;
    }
    return false;
}

bool FilesScreen::rowEvent(QWidget *row, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (type == QEvent::MouseMove || m_swipe.watches(row))
        return swipeEvent(row, mouse);
    const bool more = mouse->button() == Qt::RightButton || mouse->position().x() >= row->width() - moreWidth;
    if (!more) {
        if (type == QEvent::MouseButtonPress)
            m_swipe.press(row, mouse);
        return false;
    }
    if (type == QEvent::MouseButtonRelease) {
        const int index = m_list->rowAt(row->geometry().center().y());
        // A right click opens it where it was made, the dots under them.
        const QRect at = mouse->button() == Qt::RightButton ? QRect(mouse->position().toPoint(), QSize(1, 1))
                                                            : dotsOf(row);
        if (VaultFilePtr file = fileAt(index))
            detach(showActions(file, row, at), kTag);
    }
    return true;
}

QRect FilesScreen::dotsOf(const QWidget *row) const
{
    return QRect(row->width() - moreWidth, 0, moreWidth, row->height());
}

bool FilesScreen::swipeEvent(QWidget *row, QMouseEvent *mouse)
{
    const RowSwipe::Outcome outcome = m_swipe.follow(row, mouse);
    // Swiped far enough from the end toward the start: deleted at once, with
    // an undo; the row leaves when the store says so.
    if (outcome == RowSwipe::Outcome::Swiped) {
        if (VaultFilePtr file = fileAt(m_list->rowAt(row->geometry().center().y())))
            detach(deleteAtOnce(file), kTag);
    }
    return outcome != RowSwipe::Outcome::Passed;
}

} // namespace zelmo
