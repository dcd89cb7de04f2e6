#pragma once

#include "core/change_set.h"
#include "data/vault_file.h"
#include "widgets/page.h"
#include "widgets/record_list_source.h"
#include "widgets/row_swipe.h"

#include <QDBusConnection>
#include <QPointer>
#include <QStringList>

class QMimeData;
class QMouseEvent;

#include <qcoro/qcorotask.h>

#include <optional>

namespace zelmo {

class AddButton;
class ChipRow;
class ChoiceChip;
class DataStore;
class EmptyState;
class FileAddProgress;
class PageList;

// The file vault page of the home shell: a chip per folder to filter by,
// then a row per kept file, newest first. A click or Enter opens a file; its
// "More" actions (the dots at the row's end, a right click, the menu key or
// Shift+F10) open, show in the file manager, edit its name, folder and tags,
// or delete it with an undo; Delete asks first. Files come in through the
// platform's file dialog or dropped on the page, into the folder shown. The
// list follows the store's changes of its files in place.
class FilesScreen : public Page {
    Q_OBJECT
public:
    // Clicks this close to a row's end open its actions.
    static constexpr int moreWidth = 48;
    // A row swiped this share of its width toward the start is deleted.
    static constexpr qreal swipeShare = RowSwipe::share;

    explicit FilesScreen(DataStore &data, QWidget *parent = nullptr);

    // The bus the file manager is asked on (the session bus by default).
    void setBus(const QDBusConnection &bus) { m_bus = bus; }

    std::optional<QString> folder() const { return m_folder; }
    void setFolder(std::optional<QString> folder);
    QStringList folders() const { return m_folders; }
    // The files listed now, in order.
    const QList<VaultFilePtr> &shown() const { return m_source.records(); }

    QCoro::Task<> pickAndAdd();
    QCoro::Task<> addPaths(QStringList paths);
    // The file's menu, hanging from the part `at` of a control.
    QCoro::Task<> showActions(VaultFilePtr file, QPointer<QWidget> from, QRect at);
    // The dots at a row's end.
    QRect dotsOf(const QWidget *row) const;
    QCoro::Task<> showInFolder(VaultFilePtr file);
    QCoro::Task<> editMeta(VaultFilePtr file);
    QCoro::Task<> confirmDelete(VaultFilePtr file);
    QCoro::Task<> deleteAtOnce(VaultFilePtr file);
    void cancelAdding();

    PageList *list() const { return m_list; }
    QList<ChoiceChip *> chips() const { return m_chipList; }
    EmptyState *emptyState() const { return m_empty; }
    AddButton *addFilesButton() const { return m_add; }
    FileAddProgress *progress() const { return m_progress; }
    bool isDropTarget() const { return m_dropping; }
    bool isAdding() const { return m_adding; }

    static QString subtitleOf(const VaultFile &file, bool onDevice);

protected:
    void refresh() override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class DropHighlight;
    void buildChips();
    void selectChips();
    PageListItem describe(const VaultFile &file) const;
    VaultFilePtr fileAt(int row) const;
    void setDropping(bool on);
    static QStringList localPaths(const QMimeData *mime);
    bool listEvent(QEvent *event);
    bool rowEvent(QWidget *row, QEvent *event);
    bool swipeEvent(QWidget *row, QMouseEvent *mouse);

    DataStore &m_data;
    QDBusConnection m_bus;
    std::optional<QString> m_folder;
    QStringList m_folders;
    QWidget *m_chipBox;
    ChipRow *m_chips;
    QList<ChoiceChip *> m_chipList;
    FileAddProgress *m_progress;
    PageList *m_list;
    RecordListSource<const VaultFile> m_source;
    EmptyState *m_empty;
    AddButton *m_add;
    DropHighlight *m_highlight;
    RowSwipe m_swipe;
    // What changed in the store's files since the list last showed them.
    ChangeSet m_changes = ChangeSet::all();
    bool m_dropping = false;
    bool m_adding = false;
};

} // namespace zelmo
