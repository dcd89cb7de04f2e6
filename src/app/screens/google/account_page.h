#pragma once

#include "widgets/dialog_box.h"
#include "widgets/sub_page.h"

#include <QWidget>

#include <optional>

namespace zelmo {

class CloudSync;
class DaySpinner;
class FilledButton;
class GroupedList;
class ListRow;
class TextButton;
class TextView;

// The settings rows of the Account section: "Sign in with Google" while
// nobody is signed in, else the account's card that opens its page.
namespace AccountRows {
QList<QWidget *> rows(CloudSync &sync);
} // namespace AccountRows

// The signed-in account, the state of its Drive copy, "Sign out" and
// "Delete cloud data".
class AccountPage : public SubPage {
    Q_OBJECT
public:
    explicit AccountPage(CloudSync &sync, QWidget *parent = nullptr);

    ListRow *driveRow() const { return m_drive; }
    GroupedList *driveGroup() const { return m_driveGroup; }
    ListRow *signOutRow() const { return m_signOut; }
    ListRow *deleteRow() const { return m_delete; }

protected:
    void refresh() override;

private:
    void leave(bool deleteCloud);

    CloudSync &m_sync;
    ListRow *m_drive;
    GroupedList *m_driveGroup;
    ListRow *m_signOut;
    ListRow *m_delete;
    TextButton *m_action;
    DaySpinner *m_spinner;
};

// The question before signing out or deleting. Signing out first saves what
// is left to send and says how that went; its button waits for the save.
class LeaveQuestion : public DialogBox {
    Q_OBJECT
public:
    LeaveQuestion(CloudSync &sync, bool deleteCloud, QWidget *parent = nullptr);

    FilledButton *goButton() const { return m_go; }
    TextView *stateView() const { return m_state; }
    TextButton *retryButton() const { return m_retry; }

private:
    void save();
    void showState();

    CloudSync &m_sync;
    bool m_deleteCloud;
    // None while saving.
    std::optional<bool> m_saved;
    TextView *m_state = nullptr;
    TextView *m_large = nullptr;
    TextButton *m_retry = nullptr;
    FilledButton *m_go;
};

} // namespace zelmo
