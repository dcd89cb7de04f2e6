#pragma once

#include "data/journal_entry.h"
#include "widgets/form_page.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QTextBrowser;
class QStackedWidget;

namespace zelmo {

class ChoiceChip;
class Clock;
class FlowBox;
class IconButton;
class JournalStore;
class MoodPicker;
class TextButton;

// A journal entry on a page of its own: title, Markdown body with its
// toolbar and preview, date and time, mood, bookmark, place, tags and
// attachments. There is no save button: the entry is written when the page
// is left and when the app quits. A save that fails keeps the page open with
// what was typed and says why. An entry left with nothing in it is not kept
// (a stored one is deleted, with an undo). Attachments go into the vault as
// they are added; those that end up in no saved entry are taken out again,
// and a stored entry's dropped ones only once the save went through.
//
// In quick mode (a quick-add request) leaving saves and then runs the done
// action instead of closing the page.
class JournalEditor : public FormPage {
    Q_OBJECT
public:
    struct Options {
        std::function<void()> onQuickDone;
        bool startRecording = false;
        JournalEntryPtr entry;
        std::optional<QString> initialTitle;
        std::optional<QDateTime> initialDate;
    };

    JournalEditor(JournalStore &journal, Clock &clock, Options options, QWidget *parent = nullptr);
    ~JournalEditor() override;

    // Tags from their text: split at commas, every "#" taken out, each
    // trimmed, empty ones dropped.
    static QStringList parseTags(const QString &text);

    // Saves; a page not in quick mode closes once the save went through, a
    // quick one runs its done action instead.
    QCoro::Task<> leave(Leave how = Leave::Cancel) override;
    // The save of leaving; false when it failed (the failure is shown).
    QCoro::Task<bool> save();
    // Asks, then deletes the entry; no save follows.
    QCoro::Task<> remove();
    bool isWriting() const override { return m_saving; }
    // The entry as a save would write it now.
    JournalEntry edited() const;
    bool isQuick() const { return bool(m_onQuickDone); }

    void setPreview(bool on);
    void toggleBookmark();
    void setMood(int mood);
    void setDate(const QDateTime &date);
    // The toolbar's edits of the body at its selection.
    void wrapSelection(const QString &marker);
    void prefixLine(const QString &prefix);
    // Drops the attachment at that place of the list (nothing else yet).
    void dropMedia(int index);
    void clearPlace();

    QCoro::Task<> pickDate();
    QCoro::Task<> editPlace();
    QCoro::Task<> addPhotos();
    QCoro::Task<> addVideo();
    QCoro::Task<> record();
    QCoro::Task<> draw();

    bool preview() const { return m_preview; }
    bool bookmarked() const { return m_bookmarked; }
    int mood() const { return m_mood; }
    const QDateTime &date() const { return m_date; }
    const QString &place() const { return m_place; }
    const QList<JournalMedia> &media() const { return m_media; }
    const QList<JournalMedia> &added() const { return m_added; }
    bool isBusyAttaching() const { return m_busy; }

    QLineEdit *titleField() const { return m_title; }
    QPlainTextEdit *bodyField() const { return m_body; }
    QTextBrowser *previewView() const { return m_previewView; }
    QLineEdit *tagsField() const { return m_tags; }
    MoodPicker *moodPicker() const { return m_moods; }
    ChoiceChip *dateChip() const { return m_dateChip; }
    IconButton *previewButton() const { return m_previewButton; }
    IconButton *bookmarkButton() const { return m_bookmarkButton; }
    IconButton *deleteButton() const { return m_delete; }
    TextButton *doneButton() const { return m_done; }
    // "Bold", "Italic", "Strikethrough", "Heading", "Bullet list",
    // "Numbered list", "Quote".
    QList<TextButton *> toolbarButtons() const { return m_tools; }
    // "Photo", "Video", "Voice", "Write / draw", "Place".
    QList<ChoiceChip *> attachChips() const { return m_attachChips; }
    ChoiceChip *placeChip() const { return m_placeChip; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildTopRow();
    QWidget *buildToolbar();
    QWidget *buildAttachRow();
    void refreshBar();
    void refreshDate();
    void refreshMedia();
    void refreshPlace();
    void refreshPreview();
    void setBusyAttaching(bool on);
    void openLink(const QUrl &url);
    void saveBeforeQuit();
    // Awaits an attach, saying what went wrong when it failed.
    QCoro::Task<> guarded(QCoro::Task<> action);
    QCoro::Task<> attach(QString path, QString kind, QString name);
    QCoro::Task<> removeFiles(QList<JournalMedia> media);
    QString stateKey() const;
    QString stampedName(const QString &start) const;

    JournalStore &m_journal;
    Clock &m_clock;
    std::function<void()> m_onQuickDone;
    bool m_startRecording;
    JournalEntryPtr m_entry;
    QString m_id;
    QDateTime m_date;
    int m_mood = 0;
    QString m_place;
    std::optional<double> m_lat;
    std::optional<double> m_lng;
    bool m_bookmarked = false;
    QList<JournalMedia> m_media;
    QList<JournalMedia> m_added;
    bool m_preview = false;
    bool m_closed = false;
    bool m_busy = false;
    bool m_saving = false;
    bool m_left = false;
    bool m_started = false;
    QString m_savedState;

    IconButton *m_previewButton = nullptr;
    IconButton *m_bookmarkButton = nullptr;
    IconButton *m_delete = nullptr;
    TextButton *m_done = nullptr;
    ChoiceChip *m_dateChip = nullptr;
    MoodPicker *m_moods = nullptr;
    QLineEdit *m_title = nullptr;
    QList<TextButton *> m_tools;
    QStackedWidget *m_bodyStack = nullptr;
    QPlainTextEdit *m_body = nullptr;
    QTextBrowser *m_previewView = nullptr;
    FlowBox *m_thumbs = nullptr;
    FlowBox *m_chips = nullptr;
    QWidget *m_placeRow = nullptr;
    ChoiceChip *m_placeChip = nullptr;
    QList<ChoiceChip *> m_attachChips;
    QLineEdit *m_tags = nullptr;
};

// Opens the editor over the page of a control: for the entry, or for a new
// one with the date and the title (a writing prompt) when given.
void openEntry(const QWidget *context, JournalStore &journal, Clock &clock, JournalEntryPtr entry,
               std::optional<QDateTime> date = std::nullopt, std::optional<QString> prompt = std::nullopt);

} // namespace zelmo
