/*
 * Edits one note on a page and writes it through the DataStore in coroutines. The constructor
 * fills the fields and records their state; leaving, locking and quitting then go through save(),
 * which writes the note, deletes a blank stored one or does nothing for a blank new one. m_saving,
 * m_deleted and m_left tell these paths and the destructor what is under way or already done. The
 * editor can be destroyed during a wait, so each coroutine checks a QPointer to itself before it
 * touches a member again.
 */
#include "screens/notes/note_editor.h"

#include "core/detach.h"
#include "core/wait_until.h"
#include "data/data_store.h"
#include "screens/notes/note_color.h"
#include "screens/notes/note_swatch.h"
#include "services/lock_controller.h"
#include "widgets/icon_button.h"
#include "widgets/icons.h"
#include "widgets/look.h"
#include "widgets/text_view.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

namespace zelmo {

namespace {

const QString kTag = LogTag();

WriteTexts deleteTexts()
{
    return {kTag, QStringLiteral("Could not delete the note"), QStringLiteral("Note deleted")};
}
constexpr int kContentWidth = 760;

} // namespace

// The id is read from m_note, so m_note must stay declared before m_id. A new note gets its id
// once, here, so that repeated saves write the same record.
NoteEditor::NoteEditor(DataStore &data, LockController &lock, NotePtr note, QWidget *parent)
    : FormPage(Frame::Page, QStringLiteral("Note"), QString(), parent),
      m_data(data),
      m_note(std::move(note)),
      m_id(m_note ? m_note->id : QUuid::createUuid().toString(QUuid::WithoutBraces)),
      m_pin(new IconButton(QStringLiteral("pin"), QStringLiteral("Pin"), 22)),
      m_title(new QLineEdit),
      m_body(new QPlainTextEdit),
      m_tags(new QLineEdit)
{
    if (m_note) {
        m_title->setText(m_note->title);
        m_body->setPlainText(m_note->body);
        m_tags->setText(m_note->tags.join(QStringLiteral(", ")));
        m_color = m_note->color;
        m_pinned = m_note->pinned;
        // Made only for a note that was stored when the page opened; for a new one m_delete stays
        // null, even after a save.
        m_delete = new IconButton(QStringLiteral("trash"), QStringLiteral("Delete"), 22);
    }
    // The pin has to be in the bar before the branch below, which reaches the bar's layout through
    // the pin's parent.
    addAction(m_pin);
    if (m_delete)
        addAction(m_delete);
    else
        // The title stays in the middle of the bar.
        static_cast<QBoxLayout *>(m_pin->parentWidget()->layout())
            ->addSpacing(m_pin->sizeHint().width() + 4 - backButton()->sizeHint().width());
    const ThemeMetrics &m = Look::of(this).theme().metrics;
    auto *fields = new QWidget;
    fields->setMaximumWidth(kContentWidth);
    fields->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *lines = new QVBoxLayout(fields);
    lines->setContentsMargins(m.pageTitleInset, m.formTop, m.pageTitleInset, m.pageTitleInset);
    lines->setSpacing(m.textGap + 4);
    m_title->setPlaceholderText(QStringLiteral("Title"));
    m_title->setAccessibleName(QStringLiteral("Title"));
    m_title->setFrame(false);
    // The style pads a line field's text 4 px further in than the body's
    // document margin: the title starts where the body text does.
    m_title->setTextMargins(-4, 0, 0, 0);
    m_body->setPlaceholderText(QStringLiteral("Write something…"));
    m_body->setAccessibleName(QStringLiteral("Note text"));
    m_body->setFrameShape(QFrame::NoFrame);
    // Tab goes on to the tags instead of being typed into the text, which the tab order of the
    // fields depends on.
    m_body->setTabChangesFocus(true);
    m_tags->setPlaceholderText(QStringLiteral("Tags (comma separated)"));
    m_tags->setAccessibleName(QStringLiteral("Tags"));
    m_tags->setFrame(false);
    lines->addWidget(m_title);
    lines->addWidget(m_body, 1);
    lines->addWidget(m_tags);
    lines->addWidget(buildSwatches());
    // The fields stop growing on a wide window and stay centred.
    column()->setContentsMargins(QMargins());
    auto *centred = new QHBoxLayout;
    centred->addStretch(1);
    // The 100 to 1 stretch gives the fields nearly all the width until they reach kContentWidth.
    // Beyond that the sides share the rest: about 120 px each on a page 1000 px wide.
    centred->addWidget(fields, 100);
    centred->addStretch(1);
    column()->addLayout(centred, 1);
    setFirstField(m_title);
    connect(m_tags, &QLineEdit::returnPressed, this, [this] { detach(leave(), kTag); });
    connect(m_pin, &QAbstractButton::clicked, this, &NoteEditor::togglePinned);
    if (m_delete)
        connect(m_delete, &QAbstractButton::clicked, this, [this] { detach(remove(), kTag); });
    connect(qApp, &QCoreApplication::aboutToQuit, this, &NoteEditor::saveBeforeQuit);
    connect(&lock, &LockController::changed, this, [this, &lock] {
        // The state is tested because the signal reports a change, not its direction. A blank page
        // is passed over, since save() would delete the stored note.
        if (lock.locked() && !isBlank())
            detach(save(), kTag);
    });
    setTabOrderOfFields();
    // Taken once the fields, colour and pin hold the loaded note, so an untouched page matches it
    // and the destructor writes nothing.
    m_savedState = stateKey();
    setColor(m_color);
    m_pin->setIcon(m_pinned ? QStringLiteral("pin.fill") : QStringLiteral("pin"));
    m_pin->setToolTip(m_pinned ? QStringLiteral("Unpin") : QStringLiteral("Pin"));
    m_pin->setAccessibleName(m_pin->toolTip());
}

// Calls the store directly, as save() would go on using the editor after its wait. A blank page is
// not written, and its stored note is not deleted either.
NoteEditor::~NoteEditor()
{
    // Gone without being left (the window closed around it): what was
    // typed since the last save is still written.
    if (!m_left && !m_deleted && !isBlank() && stateKey() != m_savedState)
        detach(m_data.saveNote(edited()), kTag);
}

IconButton *NoteEditor::backButton() const
{
    // The cast is unchecked: it holds only while the page's cancel button really is an IconButton.
    return static_cast<IconButton *>(cancelButton());
}

void NoteEditor::setTabOrderOfFields()
{
    // After the bar, the fields from top to bottom, then the colours.
    QList<QWidget *> order{m_title, m_body, m_tags};
    for (NoteSwatch *swatch : std::as_const(m_swatches))
        order << swatch;
    // Links neighbours in pairs: title to body, body to tags, tags to the first swatch and so on.
    // The swatches must exist by now.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

QWidget *NoteEditor::buildSwatches()
{
    auto *strip = new QWidget;
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, Look::of(this).theme().metrics.fieldGap, 0, 0);
    // 8 px between the dots; each button has 3 px of room around its dot.
    row->setSpacing(2);
    for (int i = 0; i < NoteColor::count; ++i) {
        auto *swatch = new NoteSwatch(i);
        row->addWidget(swatch);
        m_swatches << swatch;
        connect(swatch, &QAbstractButton::clicked, this, [this, i] { setColor(i); });
    }
    row->addStretch(1);
    return strip;
}

// "#" is removed wherever it stands, and before trimming: " #work, , home#1" gives "work" and
// "home1". Repeated tags are kept.
QStringList NoteEditor::parseTags(const QString &text)
{
    QStringList tags;
    const QStringList pieces = text.split(QLatin1Char(','));
    for (const QString &piece : pieces) {
        const QString tag = QString(piece).remove(QLatin1Char('#')).trimmed();
        if (!tag.isEmpty())
            tags << tag;
    }
    return tags;
}

Note NoteEditor::edited() const
{
    // Starts from a copy of the stored note so that whatever this page does not edit is carried
    // over unchanged.
    Note note = m_note ? *m_note : Note(m_id);
    note.title = m_title->text().trimmed();
    note.body = m_body->toPlainText();
    note.color = m_color;
    note.pinned = m_pinned;
    note.tags = parseTags(m_tags->text());
    return note;
}

bool NoteEditor::isBlank() const
{
    return m_title->text().trimmed().isEmpty() && m_body->toPlainText().trimmed().isEmpty();
}

// The separator keeps the fields apart: without it, title "ab" with an empty body would look the
// same as title "a" with body "b". The raw texts are compared, so a space added after the title
// counts as a change although edited() trims it.
QString NoteEditor::stateKey() const
{
    return QStringList{m_title->text(), m_body->toPlainText(), m_tags->text(), QString::number(m_color),
                       QString::number(m_pinned)}
        .join(QChar(0));
}

// Also called by the constructor, once the swatches exist. The index is not clamped; one out of
// range leaves no swatch chosen.
void NoteEditor::setColor(int index)
{
    m_color = index;
    for (NoteSwatch *swatch : std::as_const(m_swatches))
        swatch->setChosen(swatch->index() == index);
    applyColors();
    update();
}

void NoteEditor::togglePinned()
{
    m_pinned = !m_pinned;
    m_pin->setIcon(m_pinned ? QStringLiteral("pin.fill") : QStringLiteral("pin"));
    m_pin->setToolTip(m_pinned ? QStringLiteral("Unpin") : QStringLiteral("Pin"));
    m_pin->setAccessibleName(m_pin->toolTip());
}

void NoteEditor::applyColors()
{
    const Look &look = Look::of(this);
    const IosTokens &tokens = look.ios();
    const QColor text = NoteColor::text(tokens, m_color, look.ink(Ink::OnSurface));
    const QColor secondary = NoteColor::secondaryText(tokens, m_color);
    titleView()->setColor(text);
    QFont big = look.font(TextRole::TitleLarge);
    big.setPixelSize(qRound(look.scaled(22)));
    big.setBold(true);
    m_title->setFont(big);
    m_body->setFont(look.font(TextRole::BodyLarge));
    m_tags->setFont(look.font(TextRole::BodyMedium));
    for (QWidget *field :
         {static_cast<QWidget *>(m_title), static_cast<QWidget *>(m_body), static_cast<QWidget *>(m_tags)}) {
        QPalette palette = field->palette();
        palette.setColor(QPalette::Text, text);
        // The fields have to be see-through, or they would cover the note colour that paintEvent()
        // fills the page with.
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::PlaceholderText, secondary);
        field->setPalette(palette);
    }
    m_body->viewport()->setAutoFillBackground(false);
    // The previous icon goes first, or each change of colour or look would add one more. On the
    // first call there is no action yet and removing null does nothing.
    m_tags->removeAction(m_tags->actions().value(0));
    m_tags->addAction(Icons::icon(QStringLiteral("tag"), secondary, 18), QLineEdit::LeadingPosition);
}

void NoteEditor::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const IosTokens &tokens = Look::of(this).ios();
    painter.fillRect(rect(), m_color == 0 ? tokens.groupedBackground : NoteColor::of(tokens, m_color));
}

bool NoteEditor::event(QEvent *event)
{
    // An editor is made before it is in the window: it takes the window's
    // look once it is shown there, and follows it from then on.
    if (event->type() == Look::changeEvent() || event->type() == QEvent::Show || event->type() == QEvent::ParentChange)
        applyColors();
    return FormPage::event(event);
}

// True means the page may close: the note was written or deleted, there was nothing to keep, or a
// delete has already been started.
QCoro::Task<bool> NoteEditor::save()
{
    if (m_deleted)
        co_return true;
    QPointer<NoteEditor> self(this);
    if (isBlank()) {
        // Tags alone do not keep a note; an untouched new one leaves nothing.
        if (!m_note)
            co_return true;
        // Set before the wait so that neither another save nor the destructor writes the note
        // while it is being deleted; a failed delete takes it back.
        m_deleted = true;
        const bool deleted = co_await guardedDelete(this, m_data.deleteNote(m_note), deleteTexts());
        if (!deleted && self)
            m_deleted = false;
        co_return deleted;
    }
    const Note note = edited();
    // Taken together with the note, before the wait: what is typed during the write is not in this
    // key and so still counts as unsaved afterwards.
    const QString state = stateKey();
    m_saving = true;
    const WriteTexts texts{kTag, QStringLiteral("Could not save the note")};
    const bool saved = co_await guardedWrite(this, m_data.saveNote(note), texts);
    if (!self)
        co_return saved;
    // Cleared before the result is looked at, so that leave() can try again after a failure.
    m_saving = false;
    if (!saved)
        co_return false;
    // From now on the editor edits the stored record.
    for (const NotePtr &stored : m_data.notes()) {
        // Once a new note is found in the store, m_note is set: isNew() turns false, and blanking
        // the page later deletes the record.
        if (stored->id == note.id)
            m_note = stored;
    }
    m_savedState = state;
    co_return true;
}

QCoro::Task<> NoteEditor::leave(Leave)
{
    // A second Back or Escape during the write is dropped, so the page is not finished twice.
    if (m_left || m_saving)
        co_return;
    QPointer<NoteEditor> self(this);
    const bool saved = co_await save();
    if (!self || !saved)
        co_return;
    // Set before the page closes, as it keeps the destructor from writing again.
    m_left = true;
    finish(QVariant());
}

QCoro::Task<> NoteEditor::remove()
{
    if (!m_note || m_deleted)
        co_return;
    QPointer<NoteEditor> self(this);
    // While this is set save() returns true without writing, so the note cannot be stored again
    // behind the delete. It is cleared on failure, and edits can be saved as before.
    m_deleted = true;
    const bool deleted = co_await guardedDelete(this, m_data.deleteNote(m_note), deleteTexts());
    if (!self)
        co_return;
    if (!deleted) {
        m_deleted = false;
        co_return;
    }
    m_left = true;
    finish(QVariant());
}

void NoteEditor::saveBeforeQuit()
{
    if (m_left || m_deleted || isBlank())
        return;
    // The event loop has stopped: wait here, in a loop of its own, for the
    // write to go through before the stores close.
    QPointer<NoteEditor> self(this);
    // The coroutine runs at once up to its first real wait, so m_saving is already set when the
    // condition below is first tested.
    detach(save(), kTag);
    // The condition also holds once the editor is gone, hence the second test of self before
    // m_left is set.
    if (waitUntil([self] { return !self || !self->m_saving; }, quitWaitMs) && self)
        m_left = true;
}

} // namespace zelmo
