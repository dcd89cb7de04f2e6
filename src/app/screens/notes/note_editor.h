#pragma once

#include "data/note.h"
#include "widgets/form_page.h"

#include <QList>

#include <qcoro/qcorotask.h>

class QLineEdit;
class QPlainTextEdit;

namespace zelmo {

class DataStore;
class IconButton;
class LockController;
class NoteSwatch;

// A note on a page of its own: title, body, tags and colour, and pin and
// delete in the bar. Nothing is written while typing; the note is saved when
// the page is left (Back or Escape), when the app quits and when it locks
// while the editor is open. A save that fails keeps the page open with the
// text and says why. Leaving with title and body blank deletes a stored note
// (with an undo) and leaves no trace of a new one.
class NoteEditor : public FormPage {
    Q_OBJECT
public:
    // How long a quit waits for the last save.
    static constexpr int quitWaitMs = 10000;

    NoteEditor(DataStore &data, LockController &lock, NotePtr note, QWidget *parent = nullptr);
    ~NoteEditor() override;

    // Tags from their text: split at commas, each trimmed and stripped of
    // "#", empty ones dropped.
    static QStringList parseTags(const QString &text);

    // Saves and, once the save went through, closes the page.
    QCoro::Task<> leave(Leave how = Leave::Cancel) override;
    // The save of leaving, also run on quit and lock; false when it failed
    // (the failure is shown).
    QCoro::Task<bool> save();
    bool isWriting() const override { return m_saving; }
    QCoro::Task<> remove();
    // The note as a save would write it now.
    Note edited() const;
    bool isBlank() const;

    void setColor(int index);
    void togglePinned();
    int color() const { return m_color; }
    bool isPinned() const { return m_pinned; }
    bool isNew() const { return !m_note; }
    QString noteId() const { return m_id; }

    IconButton *backButton() const;
    IconButton *pinButton() const { return m_pin; }
    IconButton *deleteButton() const { return m_delete; }
    QLineEdit *titleField() const { return m_title; }
    QPlainTextEdit *bodyField() const { return m_body; }
    QLineEdit *tagsField() const { return m_tags; }
    QList<NoteSwatch *> swatches() const { return m_swatches; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QWidget *buildSwatches();
    void setTabOrderOfFields();
    void applyColors();
    void saveBeforeQuit();
    // What was last written (or loaded), to tell whether the page holds
    // anything unsaved when it goes without being left.
    QString stateKey() const;

    DataStore &m_data;
    NotePtr m_note;
    QString m_id;
    int m_color = 0;
    bool m_pinned = false;
    bool m_deleted = false;
    bool m_saving = false;
    bool m_left = false;
    QString m_savedState;
    IconButton *m_pin;
    IconButton *m_delete = nullptr;
    QLineEdit *m_title;
    QPlainTextEdit *m_body;
    QLineEdit *m_tags;
    QList<NoteSwatch *> m_swatches;
};

} // namespace zelmo
