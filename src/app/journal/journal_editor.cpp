/*
 * Shows a page for writing one journal entry, new or stored, with its date, mood, place, tags and
 * attachments, and writes it to the JournalStore. The constructor copies a stored entry into the
 * fields and members; edited() gathers them back into an entry, and stateKey() condenses them so
 * that unsaved changes can be noticed. Done, quitting and plain destruction each lead to a write,
 * while remove() deletes; m_left, m_closed and m_saving keep these ways out from repeating or
 * undoing one another. Picked files pass through guarded() and attach() into m_media, and dropped
 * ones leave the store only after a save. Pickers, dialogs and store calls are awaited, and the
 * page can be destroyed meanwhile, which is what the QPointer copies detect.
 */
#include "journal/journal_editor.h"

#include "core/clock.h"
#include "core/date_text.h"
#include "core/detach.h"
#include "core/local_time.h"
#include "core/wait_until.h"
#include "data/journal_store.h"
#include "journal/audio_chip.h"
#include "journal/journal_media_tools.h"
#include "journal/markdown_edits.h"
#include "journal/media_thumb.h"
#include "journal/mood_picker.h"
#include "journal/place_dialog.h"
#include "screens/files/file_picker.h"
#include "screens/habits/flow_box.h"
#include "widgets/choice_chip.h"
#include "widgets/day_picker.h"
#include "widgets/haptics.h"
#include "widgets/icon_button.h"
#include "widgets/icon_view.h"
#include "widgets/links_out.h"
#include "widgets/look.h"
#include "widgets/message_host.h"
#include "widgets/navigator.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"
#include "widgets/time_picker.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

namespace zelmo {

namespace {

const QString kTag = LogTag();
// Widest the column of fields grows; on a wider page the rest becomes margin on both sides.
constexpr int kContentWidth = 760;
constexpr int kThumb = 96;
// Longest time in milliseconds, here ten seconds, that quitting is held up for a save still under
// way.
constexpr int kQuitWaitMs = 10000;

WriteTexts saveTexts()
{
    return {kTag, QStringLiteral("Could not save the entry")};
}

WriteTexts deleteTexts()
{
    return {kTag, QStringLiteral("Could not delete the entry"), QStringLiteral("Entry deleted")};
}

// One formatting button. The wraps flag picks the handler: true sends the marker to
// wrapSelection(), false to prefixLine(). Markers of the second kind end in a blank because
// Markdown needs one between the sign and the text, as in "## Title".
struct Tool {
    const char *label;
    const char *glyph;
    const char *marker;
    bool wraps;
};

constexpr Tool kTools[] = {
    {"Bold", "B", "**", true},      {"Italic", "I", "*", true},        {"Strikethrough", "S", "~~", true},
    {"Heading", "H", "## ", false}, {"Bullet list", "•", "- ", false}, {"Numbered list", "1.", "1. ", false},
    {"Quote", "❝", "> ", false},
};

} // namespace

// The base class reads options.entry for the page title before the member list moves it away.
// Members are initialised in the order the class declares them, so m_entry has to be declared
// before m_id and m_date, which read it. A new entry gets its id here, once, so repeated saves
// from this page write the same entry instead of creating further ones.
JournalEditor::JournalEditor(JournalStore &journal, Clock &clock, Options options, QWidget *parent)
    : FormPage(Frame::Page, options.entry ? QStringLiteral("Entry") : QStringLiteral("New entry"), QString(), parent),
      m_journal(journal),
      m_clock(clock),
      m_onQuickDone(std::move(options.onQuickDone)),
      m_startRecording(options.startRecording),
      m_entry(std::move(options.entry)),
      m_id(m_entry ? m_entry->id : QUuid::createUuid().toString(QUuid::WithoutBraces)),
      m_date(m_entry ? m_entry->date : options.initialDate.value_or(clock.now())),
      m_title(new QLineEdit),
      m_body(new QPlainTextEdit),
      m_tags(new QLineEdit)
{
    // These members must be filled before the widgets are built: buildTopRow() hands m_mood to the
    // picker, and the refresh calls at the end show the rest. A suggested title counts only for a
    // new entry; a stored one keeps its own.
    if (m_entry) {
        m_title->setText(m_entry->title);
        m_body->setPlainText(m_entry->body);
        m_tags->setText(m_entry->tags.join(QStringLiteral(", ")));
        m_mood = m_entry->mood;
        m_place = m_entry->place;
        m_lat = m_entry->lat;
        m_lng = m_entry->lng;
        m_bookmarked = m_entry->bookmarked;
        m_media = m_entry->media;
    } else if (options.initialTitle) {
        m_title->setText(*options.initialTitle);
    }

    m_previewButton = new IconButton(QStringLiteral("eye.slash"), QStringLiteral("Preview"), 22);
    m_bookmarkButton = new IconButton(QStringLiteral("star"), QStringLiteral("Bookmark"), 22);
    addAction(m_previewButton);
    addAction(m_bookmarkButton);
    if (m_entry) {
        m_delete = new IconButton(QStringLiteral("trash"), QStringLiteral("Delete"), 22);
        addAction(m_delete);
    }
    m_done = new TextButton(QStringLiteral("Done"));
    m_done->setWeight(600);
    addAction(m_done);

    const ThemeMetrics &m = Look::of(this).theme().metrics;
    auto *fields = new QWidget;
    fields->setMaximumWidth(kContentWidth);
    auto *lines = new QVBoxLayout(fields);
    lines->setContentsMargins(m.pageTitleInset, m.formTop, m.pageTitleInset, m.pageTitleInset);
    lines->setSpacing(m.textGap + 6);
    lines->addWidget(buildTopRow());

    m_title->setPlaceholderText(QStringLiteral("Title (optional)"));
    m_title->setAccessibleName(QStringLiteral("Title"));
    m_title->setFrame(false);
    m_title->setFont(Look::of(this).font(TextRole::HeadlineSmall));
    lines->addWidget(m_title);
    lines->addWidget(buildToolbar());

    m_body->setPlaceholderText(QStringLiteral("Write about your day…"));
    m_body->setAccessibleName(QStringLiteral("Entry text"));
    m_body->setFrameShape(QFrame::NoFrame);
    // Tab moves to the next field instead of typing a tab character, so the keyboard can leave the
    // text.
    m_body->setTabChangesFocus(true);
    // Room for ten lines plus 12 pixels: with a line spacing of 18 that is 192.
    m_body->setMinimumHeight(m_body->fontMetrics().lineSpacing() * 10 + 12);
    m_previewView = new QTextBrowser;
    m_previewView->setAccessibleName(QStringLiteral("Preview"));
    m_previewView->setFrameShape(QFrame::NoFrame);
    // A link opens nothing by itself: only a click, and only on the web.
    m_previewView->setOpenLinks(false);
    m_previewView->setOpenExternalLinks(false);
    m_previewView->setMinimumHeight(220);
    connect(m_previewView, &QTextBrowser::anchorClicked, this, &JournalEditor::openLink);
    m_bodyStack = new QStackedWidget;
    m_bodyStack->addWidget(m_body);
    m_bodyStack->addWidget(m_previewView);
    lines->addWidget(m_bodyStack);

    m_thumbs = new FlowBox(8);
    m_chips = new FlowBox(8);
    lines->addWidget(m_thumbs);
    lines->addWidget(m_chips);

    m_placeRow = new QWidget;
    auto *placeLine = new QHBoxLayout(m_placeRow);
    placeLine->setContentsMargins(0, 0, 0, 0);
    placeLine->setSpacing(4);
    m_placeChip = new ChoiceChip;
    m_placeChip->setIcon(QStringLiteral("pin"), 16);
    auto *clear = new IconButton(QStringLiteral("xmark.circle.fill"), QStringLiteral("Remove the place"), 18);
    placeLine->addWidget(m_placeChip);
    placeLine->addWidget(clear);
    placeLine->addStretch(1);
    lines->addWidget(m_placeRow);
    connect(m_placeChip, &ChoiceChip::clicked, this, [this] { detach(editPlace(), kTag); });
    connect(clear, &QAbstractButton::clicked, this, &JournalEditor::clearPlace);

    lines->addWidget(buildAttachRow());

    auto *tagsRow = new QHBoxLayout;
    tagsRow->setSpacing(8);
    tagsRow->addWidget(new IconView(QStringLiteral("tag"), 18, Ink::SecondaryLabel));
    m_tags->setPlaceholderText(QStringLiteral("Tags (comma separated)"));
    m_tags->setAccessibleName(QStringLiteral("Tags"));
    m_tags->setFrame(false);
    tagsRow->addWidget(m_tags, 1);
    lines->addLayout(tagsRow);
    lines->addStretch(1);

    column()->setContentsMargins(QMargins());
    // The fields take nearly all the width, 100 parts against 1 on each side, until their maximum
    // stops them. On a row 1000 wide they get 760 and the two stretches share the other 240.
    auto *centred = new QHBoxLayout;
    centred->addStretch(1);
    centred->addWidget(fields, 100);
    centred->addStretch(1);
    column()->addLayout(centred, 1);
    setFirstField(m_title);

    connect(m_previewButton, &QAbstractButton::clicked, this, [this] { setPreview(!m_preview); });
    connect(m_bookmarkButton, &QAbstractButton::clicked, this, &JournalEditor::toggleBookmark);
    if (m_delete)
        connect(m_delete, &QAbstractButton::clicked, this, [this] { detach(remove(), kTag); });
    connect(m_done, &QAbstractButton::clicked, this, [this] { detach(leave(), kTag); });
    // A detached task alone would not hold the application open, so quitting has a handler of its
    // own that waits.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &JournalEditor::saveBeforeQuit);

    refreshBar();
    refreshDate();
    refreshMedia();
    refreshPlace();
    // Taken last, after the fields are filled, so an untouched page, even one with a suggested
    // title, does not count as changed.
    m_savedState = stateKey();
}

// The child widgets are destroyed later, by the QWidget base, so edited() and stateKey() can still
// read the fields here. The entry is a copy handed to the store, so the write does not depend on
// this object.
JournalEditor::~JournalEditor()
{
    // Gone without being left (the window closed around it): what was
    // typed since the last save is still written.
    const JournalEntry entry = edited();
    // An emptied entry is passed over here: only save() turns an empty page into a deletion.
    // m_left and m_closed mean that the page was already dealt with, and for a deleted entry a
    // write here would bring it back.
    if (!m_left && !m_closed && !entry.isEmpty() && stateKey() != m_savedState)
        detach(m_journal.save(entry), kTag);
}

QWidget *JournalEditor::buildTopRow()
{
    auto *row = new FlowBox(8);
    m_dateChip = new ChoiceChip;
    m_dateChip->setIcon(QStringLiteral("calendar"), 16);
    connect(m_dateChip, &ChoiceChip::clicked, this, [this] { detach(pickDate(), kTag); });
    row->add(m_dateChip);
    m_moods = new MoodPicker(m_mood);
    connect(m_moods, &MoodPicker::moodChanged, this, [this](int mood) { m_mood = mood; });
    row->add(m_moods);
    return row;
}

// Builds one button for each row of kTools. The buttons are kept in m_tools so that refreshBar()
// can disable them during the preview, when the text box they change is hidden.
QWidget *JournalEditor::buildToolbar()
{
    auto *bar = new QWidget;
    bar->setAccessibleName(QStringLiteral("Formatting"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(4);
    for (const Tool &tool : kTools) {
        auto *button = new TextButton(QString::fromUtf8(tool.glyph));
        button->setToolTip(QString::fromLatin1(tool.label));
        button->setAccessibleName(QString::fromLatin1(tool.label));
        button->setWeight(700);
        const QString marker = QString::fromLatin1(tool.marker);
        if (tool.wraps)
            connect(button, &QAbstractButton::clicked, this, [this, marker] { wrapSelection(marker); });
        else
            connect(button, &QAbstractButton::clicked, this, [this, marker] { prefixLine(marker); });
        row->addWidget(button);
        m_tools.append(button);
    }
    row->addStretch(1);
    return bar;
}

// Each chip starts a coroutine through a pointer to a member function, so another kind of
// attachment needs only a row in the table and its method. The chips are kept in m_attachChips so
// that setBusyAttaching() can lock them together.
QWidget *JournalEditor::buildAttachRow()
{
    auto *row = new FlowBox(8);
    const struct {
        const char *label;
        const char *icon;
        QCoro::Task<> (JournalEditor::*run)();
    } chips[] = {
        {"Photo", "photo", &JournalEditor::addPhotos},   {"Video", "film", &JournalEditor::addVideo},
        {"Voice", "music.note", &JournalEditor::record}, {"Write / draw", "pencil", &JournalEditor::draw},
        {"Place", "pin", &JournalEditor::editPlace},
    };
    for (const auto &c : chips) {
        auto *chip = new ChoiceChip(QString::fromLatin1(c.label));
        chip->setIcon(QString::fromLatin1(c.icon), 16);
        const auto run = c.run;
        connect(chip, &ChoiceChip::clicked, this, [this, run] { detach((this->*run)(), kTag); });
        row->add(chip);
        m_attachChips.append(chip);
    }
    return row;
}

// Splits at commas, drops every # and the blanks around a tag, and skips empty pieces: "#sea, , my
// trip" gives "sea" and "my trip". Blanks inside a tag stay, and so do duplicates.
QStringList JournalEditor::parseTags(const QString &text)
{
    QStringList tags;
    for (QString piece : text.split(QLatin1Char(','))) {
        piece.remove(QLatin1Char('#'));
        piece = piece.trimmed();
        if (!piece.isEmpty())
            tags.append(piece);
    }
    return tags;
}

// Starts from a copy of the stored entry, so whatever the page does not edit is carried over
// unchanged. For a new entry the creation time is the moment of the call, until a save puts the
// stored entry into m_entry.
JournalEntry JournalEditor::edited() const
{
    JournalEntry entry = m_entry ? *m_entry : JournalEntry(m_id);
    if (!m_entry)
        entry.created = m_clock.now();
    entry.title = m_title->text().trimmed();
    entry.body = m_body->toPlainText();
    entry.date = m_date;
    entry.mood = m_mood;
    entry.place = m_place;
    entry.lat = m_lat;
    entry.lng = m_lng;
    entry.bookmarked = m_bookmarked;
    entry.tags = parseTags(m_tags->text());
    entry.media = m_media;
    return entry;
}

// Joins all that can be edited into one string, to be compared with m_savedState. A missing
// coordinate becomes 1000, outside the range of latitude and longitude, so "no position" differs
// from a real 0. Attachments count by file id and order.
QString JournalEditor::stateKey() const
{
    QStringList parts{m_title->text().trimmed(),
                      m_body->toPlainText(),
                      QString::number(m_date.toMSecsSinceEpoch()),
                      QString::number(m_mood),
                      m_place,
                      QString::number(m_lat.value_or(1000)),
                      QString::number(m_lng.value_or(1000)),
                      QString::number(m_bookmarked),
                      parseTags(m_tags->text()).join(QLatin1Char(','))};
    for (const JournalMedia &media : m_media)
        parts << media.fileId;
    // A control character separates the parts, so that text moving between neighbours still
    // changes the key: title "ab" with no body differs from title "a" with body "b".
    return parts.join(QChar(0x1f));
}

void JournalEditor::refreshBar()
{
    m_previewButton->setIcon(m_preview ? QStringLiteral("pencil") : QStringLiteral("eye.slash"));
    m_previewButton->setToolTip(m_preview ? QStringLiteral("Edit") : QStringLiteral("Preview"));
    m_previewButton->setAccessibleName(m_previewButton->toolTip());
    m_bookmarkButton->setIcon(m_bookmarked ? QStringLiteral("star.fill") : QStringLiteral("star"));
    m_bookmarkButton->setChecked(m_bookmarked);
    for (TextButton *tool : std::as_const(m_tools))
        tool->setEnabled(!m_preview);
}

void JournalEditor::refreshDate()
{
    m_dateChip->setLabel(DateText::format(m_date, QStringLiteral("EEE, d MMM y · h:mm a")));
    m_dateChip->setAccessibleName(QStringLiteral("Date, ") + m_dateChip->label());
}

void JournalEditor::refreshPlace()
{
    m_placeRow->setVisible(!m_place.isEmpty());
    m_placeChip->setLabel(m_place);
    m_placeChip->setAccessibleName(QStringLiteral("Place, ") + m_place);
}

// Rebuilds both boxes from m_media: audio becomes a chip, any other kind a thumbnail. A box
// without items is hidden so that it takes no space in the column.
void JournalEditor::refreshMedia()
{
    m_thumbs->clear();
    m_chips->clear();
    for (const JournalMedia &media : std::as_const(m_media)) {
        // The remove handler holds the file id and looks up the index when it is clicked, because
        // positions shift once an earlier attachment is dropped. It returns right after the drop,
        // as the list it was walking has changed.
        const QString fileId = media.fileId;
        auto remove = [this, fileId] {
            for (int j = 0; j < m_media.size(); ++j) {
                if (m_media.at(j).fileId == fileId)
                    return dropMedia(j);
            }
        };
        if (media.kind == QLatin1String("audio"))
            m_chips->add(new AudioChip(m_journal, media, std::move(remove)));
        else
            m_thumbs->add(new MediaThumb(m_journal, media, kThumb, std::move(remove)));
    }
    m_thumbs->setVisible(!m_thumbs->items().isEmpty());
    m_chips->setVisible(!m_chips->items().isEmpty());
}

void JournalEditor::refreshPreview()
{
    const QString body = m_body->toPlainText();
    if (body.trimmed().isEmpty())
        m_previewView->setHtml(QStringLiteral("<p style=\"color:%1\">Nothing written yet.</p>")
                                   .arg(Look::of(this).ink(Ink::TertiaryLabel).name()));
    else
        m_previewView->setMarkdown(body);
}

// The preview is rendered only at the moment it is turned on. That is enough because the editor is
// hidden and its tools are disabled until it is turned off again.
void JournalEditor::setPreview(bool on)
{
    m_preview = on;
    if (on)
        refreshPreview();
    m_bodyStack->setCurrentIndex(on ? 1 : 0);
    refreshBar();
}

void JournalEditor::toggleBookmark()
{
    m_bookmarked = !m_bookmarked;
    refreshBar();
}

// Reads the mood back from the picker, so that the value saved is the one the picker holds.
void JournalEditor::setMood(int mood)
{
    m_moods->setMood(mood);
    m_mood = m_moods->mood();
}

void JournalEditor::setDate(const QDateTime &date)
{
    m_date = date;
    refreshDate();
}

// Hands the text and selection to MarkdownEdits and puts the result back. Replacing the whole text
// resets the cursor, so the selection is set again afterwards: the first setPosition() places the
// anchor, the second extends to the end. Focus returns to the text so that typing can go on.
void JournalEditor::wrapSelection(const QString &marker)
{
    QTextCursor cursor = m_body->textCursor();
    // A box never entered also reports position 0. Without focus, a selection or a position past
    // 0, the caret counts as absent and is passed as -1.
    const bool hasCaret = m_body->hasFocus() || cursor.hasSelection() || cursor.position() > 0;
    const TextSelection in{m_body->toPlainText(), hasCaret ? cursor.selectionStart() : -1,
                           hasCaret ? cursor.selectionEnd() : -1};
    const TextSelection out = MarkdownEdits::wrap(in, marker);
    m_body->setPlainText(out.text);
    cursor = m_body->textCursor();
    cursor.setPosition(out.start);
    cursor.setPosition(out.end, QTextCursor::KeepAnchor);
    m_body->setTextCursor(cursor);
    m_body->setFocus(Qt::OtherFocusReason);
}

// Works like wrapSelection() but passes the start of the selection as both ends, so only the place
// where it starts matters and the result is a bare caret.
void JournalEditor::prefixLine(const QString &prefix)
{
    QTextCursor cursor = m_body->textCursor();
    const bool hasCaret = m_body->hasFocus() || cursor.hasSelection() || cursor.position() > 0;
    const TextSelection in{m_body->toPlainText(), hasCaret ? cursor.selectionStart() : -1,
                           hasCaret ? cursor.selectionStart() : -1};
    const TextSelection out = MarkdownEdits::linePrefix(in, prefix);
    m_body->setPlainText(out.text);
    cursor = m_body->textCursor();
    cursor.setPosition(out.start);
    m_body->setTextCursor(cursor);
    m_body->setFocus(Qt::OtherFocusReason);
}

// Takes the attachment off the page only. Its file stays in the store until save() has written an
// entry without it, since the stored entry may still refer to it. An index out of range does
// nothing.
void JournalEditor::dropMedia(int index)
{
    if (index < 0 || index >= m_media.size())
        return;
    m_media.removeAt(index);
    refreshMedia();
}

// The name and the coordinates go together, so that no position is saved without its place.
void JournalEditor::clearPlace()
{
    m_place.clear();
    m_lat.reset();
    m_lng.reset();
    refreshPlace();
}

void JournalEditor::openLink(const QUrl &url)
{
    // The text can hold links of any scheme; those other than http and https, such as file:, do
    // nothing when clicked.
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        detach(LinksOut::openWebPage(this, url.toString()), kTag);
}

QString JournalEditor::stampedName(const QString &start) const
{
    return start + DateText::format(m_clock.now(), QStringLiteral("d MMM h:mm a"));
}

// Disabling the chips shows the state, while m_busy is what the add methods test before they open
// a picker.
void JournalEditor::setBusyAttaching(bool on)
{
    m_busy = on;
    for (ChoiceChip *chip : std::as_const(m_attachChips))
        chip->setEnabled(!on);
}

// Asks for the day, then the time. Cancelling the day changes nothing; cancelling only the time
// keeps the new day with the old time.
QCoro::Task<> JournalEditor::pickDate()
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    QPointer<JournalEditor> self(this);
    const QDateTime start = m_date;
    const std::optional<QDate> day = co_await DayPicker::pick(*navigator, start.date(), QDate(2000, 1, 1),
                                                              QDate(2100, 1, 1));
    if (!self || !day)
        co_return;
    // Seconds are cut off, so 14:35:20 with a new day and no new time becomes 14:35:00 on that
    // day.
    const QTime was(start.time().hour(), start.time().minute());
    const std::optional<QTime> time = co_await TimePicker::pick(*navigator, was);
    if (!self)
        co_return;
    const QTime chosen = time ? QTime(time->hour(), time->minute()) : was;
    setDate(localDateTime(*day, chosen));
}

QCoro::Task<> JournalEditor::editPlace()
{
    QPointer<JournalEditor> self(this);
    const std::optional<QString> answer = co_await PlaceDialog::ask(self.data(), m_place);
    // No answer means cancelled and leaves the place alone; an empty answer removes the place
    // along with its coordinates.
    if (!self || !answer)
        co_return;
    if (answer->isEmpty())
        clearPlace();
    m_place = *answer;
    refreshPlace();
}

// Runs an attaching action with the chips disabled. The exception is kept rather than handled
// inside the catch, so success and failure share the same path: check that the page exists, enable
// the chips, then show the message. If the page is gone the failure is dropped, and callers never
// see it thrown.
QCoro::Task<> JournalEditor::guarded(QCoro::Task<> action)
{
    QPointer<JournalEditor> self(this);
    setBusyAttaching(true);
    std::exception_ptr failure;
    try {
        co_await std::move(action);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    setBusyAttaching(false);
    if (failure)
        MessageHost::showFailure(this, QStringLiteral("Something went wrong"), failure);
}

// The strings are taken by value because the coroutine must own them across its waits. The store
// is held in a local reference so that the cleanup below can reach it without the page.
QCoro::Task<> JournalEditor::attach(QString path, QString kind, QString name)
{
    QPointer<JournalEditor> self(this);
    JournalStore &journal = m_journal;
    const JournalMedia media = co_await journal.addMedia(path, kind, name);
    if (!self) {
        // Copied after the page went: no entry will ever hold it.
        co_await journal.removeMedia(media);
        co_return;
    }
    m_media.append(media);
    // m_added lists what was copied since the last save, even if the user drops it again; save()
    // and remove() use it to find files that no stored entry refers to.
    m_added.append(media);
    refreshMedia();
}

QCoro::Task<> JournalEditor::addPhotos()
{
    if (m_busy)
        co_return;
    QPointer<JournalEditor> self(this);
    const QStringList paths = co_await FilePicker::of(this).pickFiles(self.data(), QStringLiteral("Photos"));
    if (!self || paths.isEmpty())
        co_return;
    // The editor and the list are parameters, not captures, so they live in the coroutine itself.
    // Photos are attached one after another; if one fails, the earlier ones stay and the rest are
    // skipped.
    auto attachAll = [](JournalEditor *editor, QStringList all) -> QCoro::Task<> {
        QPointer<JournalEditor> alive(editor);
        for (const QString &path : all) {
            if (!alive)
                co_return;
            co_await editor->attach(path, QStringLiteral("photo"), QFileInfo(path).fileName());
        }
    };
    co_await guarded(attachAll(this, paths));
}

QCoro::Task<> JournalEditor::addVideo()
{
    if (m_busy)
        co_return;
    QPointer<JournalEditor> self(this);
    const QString path = co_await FilePicker::of(this).pickOne(self.data(), QStringLiteral("Video"));
    if (!self || path.isEmpty())
        co_return;
    co_await guarded(attach(path, QStringLiteral("video"), QFileInfo(path).fileName()));
}

QCoro::Task<> JournalEditor::record()
{
    if (m_busy)
        co_return;
    QPointer<JournalEditor> self(this);
    const std::optional<QString> path = co_await JournalMediaTools::of(this).recordVoice(self.data());
    if (!self || !path)
        co_return;
    // suffix() comes without its dot, so one is added, giving a name such as "Voice note 5 Mar
    // 2:07 PM.m4a". Without a suffix the name gets no trailing dot.
    const QString suffix = QFileInfo(*path).suffix();
    const QString name = stampedName(QStringLiteral("Voice note ")) +
                         (suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix);
    co_await guarded(attach(*path, QStringLiteral("audio"), name));
}

QCoro::Task<> JournalEditor::draw()
{
    if (m_busy)
        co_return;
    QPointer<JournalEditor> self(this);
    const std::optional<QString> path = co_await JournalMediaTools::of(this).draw(self.data());
    // The path is tested before the page, unlike in the other add methods: a drawing finished
    // after the page went still has a file to delete. guarded() swallows failures, so the removal
    // below is also reached when attaching failed.
    if (!path)
        co_return;
    if (self)
        co_await guarded(attach(*path, QStringLiteral("drawing"),
                                stampedName(QStringLiteral("Handwriting ")) + QStringLiteral(".png")));
    QFile::remove(*path);
}

// Removes the files one by one, and the first failure stops the rest. The list is taken by value
// so that it lasts through the waits.
QCoro::Task<> JournalEditor::removeFiles(QList<JournalMedia> media)
{
    JournalStore &journal = m_journal;
    for (const JournalMedia &one : media)
        co_await journal.removeMedia(one);
}

// Writes the entry, or deletes it if everything was emptied. True means that the page may go,
// false that the store refused and the page should stay with its text. A closed page has nothing
// left to write and answers true.
QCoro::Task<bool> JournalEditor::save()
{
    if (m_closed)
        co_return true;
    // Everything is read before the first wait: the page may go meanwhile.
    QPointer<JournalEditor> self(this);
    JournalStore &journal = m_journal;
    const JournalEntryPtr stored = m_entry;
    const JournalEntry entry = edited();
    const QString state = stateKey();
    const QList<JournalMedia> added = m_added;
    Haptics *haptics = Haptics::of(this);
    // An entry never stored has nothing to delete, so gone stays true and only the files added on
    // this page are removed. m_closed then keeps later saves from writing it.
    if (entry.isEmpty()) {
        m_saving = true;
        bool gone = true;
        if (stored)
            gone = co_await guardedDelete(this, journal.deleteEntry(stored), deleteTexts());
        if (self)
            m_saving = false;
        if (!gone)
            co_return false;
        if (self)
            m_closed = true;
        co_await removeFiles(added);
        co_return true;
    }
    // Collects the files the new version no longer uses. With a and b stored, b dropped, c added
    // and d added then dropped, the entry holds a and c; the first loop finds b and the second d.
    // The second test keeps a file from being listed twice.
    QList<JournalMedia> dropped;
    for (const JournalMedia &media : stored ? stored->media : QList<JournalMedia>()) {
        if (!entry.media.contains(media))
            dropped.append(media);
    }
    // New attachments this page added and dropped again before the save.
    for (const JournalMedia &media : added) {
        if (!entry.media.contains(media) && !dropped.contains(media))
            dropped.append(media);
    }
    // Only a new entry or a changed title or body earns the haptic signal; a new mood or tag is
    // saved without it.
    const bool changed = !stored || stored->body != entry.body || stored->title != entry.title;
    m_saving = true;
    const bool saved = co_await guardedWrite(this, journal.save(entry), saveTexts());
    if (self)
        m_saving = false;
    if (!saved)
        co_return false;
    // Only now that the entry no longer holds them.
    co_await removeFiles(dropped);
    if (changed && haptics)
        haptics->done();
    if (!self)
        co_return true;
    // Takes over the entry as the store now holds it, so the next save compares against this
    // version and a new entry keeps its creation time.
    for (const JournalEntryPtr &one : journal.entries()) {
        if (one->id == entry.id)
            m_entry = one;
    }
    m_added.clear();
    // This is the key read before the write, not a fresh one, so anything typed while the store
    // was busy still counts as unsaved.
    m_savedState = state;
    co_return true;
}

// Leaves only after a successful save; on failure the page stays open. The first test stops a
// second click on Done from starting another save or popping twice. The callback is copied to a
// local, so it stays valid even if calling it destroys the page.
QCoro::Task<> JournalEditor::leave(Leave)
{
    if (m_left || m_saving)
        co_return;
    QPointer<JournalEditor> self(this);
    const std::function<void()> quickDone = m_onQuickDone;
    const bool saved = co_await save();
    if (!self || !saved)
        co_return;
    m_left = true;
    if (quickDone)
        quickDone();
    else
        finish(QVariant());
}

QCoro::Task<> JournalEditor::remove()
{
    if (!m_entry || m_closed)
        co_return;
    QPointer<JournalEditor> self(this);
    const Question question{QStringLiteral("Delete this entry?"),
                            QStringLiteral("The entry and its photos, videos and recordings will be removed."),
                            QStringLiteral("Delete"), true};
    const bool sure = co_await askQuestion(this, question);
    if (!self || !sure)
        co_return;
    // Set before the wait, so that a save or the destructor cannot write the entry back while it
    // is being deleted. A failed deletion resets it and the page can be edited and saved again.
    m_closed = true;
    const JournalEntryPtr stored = m_entry;
    // Files added since the last save are unknown to the stored entry that the deletion is given,
    // so they are collected separately.
    QList<JournalMedia> extra;
    for (const JournalMedia &media : std::as_const(m_added)) {
        if (!stored->media.contains(media))
            extra.append(media);
    }
    const bool deleted = co_await guardedDelete(this, m_journal.deleteEntry(stored), deleteTexts());
    if (!self)
        co_return;
    if (!deleted) {
        m_closed = false;
        co_return;
    }
    m_left = true;
    finish(QVariant());
    co_await removeFiles(extra);
}

// Starts the save and then waits until m_saving falls, the page goes or the time runs out. After a
// wait that ended in time m_left keeps the destructor from writing again; after a timeout it stays
// false and the destructor still tries.
void JournalEditor::saveBeforeQuit()
{
    if (m_left || m_closed || stateKey() == m_savedState)
        return;
    QPointer<JournalEditor> self(this);
    detach(save(), kTag);
    if (waitUntil([self] { return !self || !self->m_saving; }, kQuitWaitMs) && self)
        m_left = true;
}

// A page can be shown many times, for instance after being hidden, but m_started lets the
// recording start only at the first. The zero timer puts it off until control is back in the event
// loop, and with the page as its context it does not fire if the page is gone by then.
void JournalEditor::showEvent(QShowEvent *event)
{
    FormPage::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    if (m_startRecording) {
        QPointer<JournalEditor> self(this);
        QTimer::singleShot(0, this, [this] { detach(record(), kTag); });
    }
}

// Opens a stored entry, or a new one when entry is null. The date and the prompt, which becomes
// the title, have an effect only on a new entry. Without a context or a navigator nothing opens.
void openEntry(const QWidget *context, JournalStore &journal, Clock &clock, JournalEntryPtr entry,
               std::optional<QDateTime> date, std::optional<QString> prompt)
{
    Navigator *navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator)
        return;
    JournalEditor::Options options;
    options.entry = std::move(entry);
    options.initialDate = std::move(date);
    options.initialTitle = std::move(prompt);
    navigator->push(new JournalEditor(journal, clock, std::move(options)));
}

} // namespace zelmo
