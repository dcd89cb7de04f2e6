#pragma once

#include "core/deletion.h"
#include "widgets/ask_question.h"
#include "widgets/guarded_write.h"

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QAbstractButton;
class QHBoxLayout;
class QLayout;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace zelmo {

class FilledButton;
class IconButton;
class SheetAppBar;
class TextButton;
class TextView;

// The base of an editor: its frame (title, Cancel or Back, the primary
// action and the actions beside it), the scrolling column of its fields,
// the keys and the flows of a save and a delete.
//
// Escape, a tap beside the sheet or dialog and Cancel leave the form;
// while typed text would be lost (isDirty), Escape and the tap ask first.
// Enter in a field given to submitOnEnter saves. The first field takes the
// focus when the form opens. A save disables the primary action, awaits
// write() and closes on success; a failure keeps the form as typed and says
// why in the message bar above it. A delete awaits deleteRecord(), closes
// and offers the undo bar.
class FormPage : public QWidget {
    Q_OBJECT
public:
    enum class Frame {
        Sheet,  // a bar on top: Cancel, the title, the actions and the primary action
        Dialog, // the title above the fields; the actions, Cancel and the primary action at the foot
        Page,   // a pushed page's bar: Back, the title and the actions; no primary action
    };
    // How a form is being left.
    enum class Leave {
        Cancel,  // Cancel or Back, asked for on purpose
        Dismiss, // Escape or a tap beside the form
    };

    // The width a dialog asks for, and the most it may take.
    static constexpr int dialogWidth = 400;
    static constexpr int dialogMaxWidth = 448;

    FormPage(Frame frame, const QString &title, const QString &actionLabel = QStringLiteral("Save"),
             QWidget *parent = nullptr);

    Frame frame() const { return m_frame; }
    void setTitle(const QString &title);
    QString title() const;

    // The column the fields go into, inside the scroll area.
    void add(QWidget *part, Qt::Alignment alignment = {});
    void addLayout(QLayout *part);
    QVBoxLayout *column() const { return m_column; }
    QWidget *content() const { return m_content; }
    QScrollArea *scrollArea() const { return m_scroll; }
    // A part under the scrolling column that stays in view.
    void setFooter(QWidget *footer);

    // Cancel (Back on a page) and the primary action (none on a page).
    QAbstractButton *cancelButton() const { return m_cancel; }
    QAbstractButton *primaryButton() const { return m_primary; }
    SheetAppBar *sheetBar() const { return m_sheetBar; }
    TextView *titleView() const { return m_title; }
    // An action beside the primary one: in the bar before it, at the foot's
    // start in a dialog.
    void addAction(QWidget *action);
    // The action that runs remove(): a red "Delete" at a dialog's foot, a
    // red trash button named by the label in a bar.
    QAbstractButton *addDeleteButton(const QString &label = QStringLiteral("Delete"));

    void setFirstField(QWidget *field);
    QWidget *firstField() const { return m_first; }
    void submitOnEnter(QWidget *field);
    void setWriteTexts(WriteTexts save, WriteTexts remove = {});
    // Cancel asks too while the form is dirty (forms whose typing is their
    // whole content).
    void setAsksOnCancel(bool on) { m_asksOnCancel = on; }

    bool isBusy() const { return m_busy; }
    // A save of the form is on its way to the store; quitting waits for it.
    virtual bool isWriting() const { return m_busy; }

    // A dialog is as tall as its fields and foot, so that it needs no
    // scrolling where the window has room.
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return m_frame == Frame::Dialog; }
    int heightForWidth(int width) const override;
    // The primary action is enabled by canSave() while nothing is written.
    void refreshPrimary();

    QCoro::Task<> save();
    QCoro::Task<> remove();
    virtual QCoro::Task<> leave(Leave how = Leave::Cancel);
    // Shows a dialog form over the window of a control (see
    // Navigator::dialogFrom); completes with its result.
    static QCoro::Task<QVariant> showAsDialog(const QWidget *near, FormPage *form);
    // A borderless one-line field for a row of a form's card.
    static QLineEdit *cardField(const QString &hint, QWidget *parent = nullptr);

    // Closes the form's sheet, dialog or page with the result; once closed,
    // the form neither writes nor closes again.
    void finish(const QVariant &result);

Q_SIGNALS:
    void finished(const QVariant &result);

protected:
    virtual bool canSave() const { return true; }
    // Checks the fields before a save, saying what is wrong; false stops it.
    virtual bool validate() { return true; }
    // The store's write of a save; it throws when the write failed.
    virtual QCoro::Task<> write();
    virtual QVariant savedResult() const { return true; }
    // After a save went through, before the form closes.
    virtual void saved() {}
    virtual bool canDelete() const { return true; }
    virtual QCoro::Task<DeletionPtr> deleteRecord();
    virtual QVariant deletedResult() const { return false; }
    // Typed text would be lost: a field's text differs from what it held
    // when the form first showed.
    virtual bool isDirty() const;
    virtual Question discardQuestion() const;
    virtual void busyChanged() {}
    // Where finish() takes the form: its overlay, else the top page.
    virtual void closeForm(const QVariant &result);
    void setBusy(bool on);

    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildBar(const QString &title, const QString &actionLabel);
    QWidget *buildFoot(const QString &actionLabel);
    void chainTabs();
    QStringList texts() const;

    Frame m_frame;
    QVBoxLayout *m_layout;
    QScrollArea *m_scroll;
    QWidget *m_content;
    QVBoxLayout *m_column;
    SheetAppBar *m_sheetBar = nullptr;
    TextView *m_title = nullptr;
    QAbstractButton *m_cancel = nullptr;
    QAbstractButton *m_primary = nullptr;
    QHBoxLayout *m_actionRow = nullptr;
    QWidget *m_foot = nullptr;
    QList<QWidget *> m_actions;
    QPointer<QWidget> m_first;
    QList<QWidget *> m_enterFields;
    QPointer<QWidget> m_overlay;
    WriteTexts m_saveTexts;
    WriteTexts m_deleteTexts;
    QStringList m_openedTexts;
    bool m_busy = false;
    bool m_asksOnCancel = false;
    bool m_asking = false;
    bool m_shown = false;
    bool m_finished = false;
};

} // namespace zelmo
