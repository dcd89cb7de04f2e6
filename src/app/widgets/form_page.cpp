/*
 * Runs a form from opening to closing in one of three frames: a sheet, a dialog or a page. The
 * constructor builds the bar or the foot around a scrolled column that the fields are added to.
 * Saving, deleting and leaving are coroutines that check m_busy and m_finished before they start,
 * and they end in finish(), which announces the result and closes the form. The texts are recorded
 * at the first show and compared later to tell whether anything was typed, so a form has to be
 * filled in before it is shown.
 */
#include "widgets/form_page.h"

#include "core/detach.h"
#include "widgets/filled_button.h"
#include "widgets/icon_button.h"
#include "widgets/look.h"
#include "widgets/navigator.h"
#include "widgets/overlay.h"
#include "widgets/page_scroll.h"
#include "widgets/sheet_app_bar.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace zelmo {

namespace {

const QString leaveTag = LogTag();

// Key_Return is the main key, Key_Enter the one on the keypad. Modifiers are not looked at, so
// Shift+Enter counts too.
bool isEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

FormPage::FormPage(Frame frame, const QString &title, const QString &actionLabel, QWidget *parent)
    : QWidget(parent),
      m_frame(frame),
      m_layout(new QVBoxLayout(this)),
      m_scroll(pageScrollArea(this)),
      m_content(new QWidget),
      m_column(new QVBoxLayout(m_content))
{
    const ThemeMetrics &m = Look::of(this).theme().metrics;
    setAccessibleName(title);
    m_layout->setContentsMargins(QMargins());
    m_layout->setSpacing(0);
    if (frame != Frame::Dialog)
        m_layout->addWidget(buildBar(title, actionLabel));
    // Tab goes from control to control; the area follows the focus.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_column->setSpacing(0);
    if (frame == Frame::Dialog) {
        m_column->setContentsMargins(m.dialogFormInsets);
        m_column->setSpacing(m.dialogFormGap);
        m_title = new TextView(title, TextRole::TitleSmall, Ink::OnSurface);
        m_column->addWidget(m_title);
    } else {
        m_column->setContentsMargins(0, m.formTop, 0, m.formBottom);
    }
    // The area takes ownership of m_content, which was made without a parent.
    m_scroll->setWidget(m_content);
    // A form lies on the window's colour; a pushed page paints its own (a
    // note's tint) under its fields.
    m_content->setAutoFillBackground(frame != Frame::Page);
    m_layout->addWidget(m_scroll, 1);
    if (frame == Frame::Dialog)
        m_layout->addWidget(buildFoot(actionLabel));
    if (m_primary)
        connect(m_primary, &QAbstractButton::clicked, this, [this] { detach(save(), m_saveTexts.tag); });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { detach(leave(Leave::Cancel), leaveTag); });
}

// A sheet takes its title and buttons from SheetAppBar. A page gets a plain bar in which the back
// button serves as m_cancel and m_primary stays unset, which is why other methods test m_primary
// before using it.
QWidget *FormPage::buildBar(const QString &title, const QString &actionLabel)
{
    if (m_frame == Frame::Sheet) {
        m_sheetBar = new SheetAppBar(title, actionLabel, this);
        m_title = m_sheetBar->titleView();
        m_cancel = m_sheetBar->cancelButton();
        m_primary = m_sheetBar->saveButton();
        return m_sheetBar;
    }
    const ThemeMetrics &m = Look::of(this).theme().metrics;
    auto *bar = new QWidget(this);
    bar->setFixedHeight(m.appBarHeight);
    auto *back = new IconButton(QStringLiteral("chevron.left"), QStringLiteral("Back"), 22, bar);
    m_title = new TextView(title, TextRole::TitleMedium, Ink::OnSurface, bar);
    m_title->setMaxLines(1);
    m_title->setAlignment(Qt::AlignCenter);
    m_actionRow = new QHBoxLayout(bar);
    m_actionRow->setContentsMargins(m.pageBarInsets);
    m_actionRow->setSpacing(4);
    m_actionRow->addWidget(back);
    m_actionRow->addWidget(m_title, 1);
    m_cancel = back;
    return bar;
}

QWidget *FormPage::buildFoot(const QString &actionLabel)
{
    const ThemeMetrics &m = Look::of(this).theme().metrics;
    auto *foot = new QWidget(this);
    m_foot = foot;
    m_actionRow = new QHBoxLayout(foot);
    m_actionRow->setContentsMargins(m.dialogActionPadding, m.dialogButtonGap, m.dialogActionPadding,
                                    m.dialogActionBottom);
    m_actionRow->setSpacing(m.dialogButtonGap);
    m_actionRow->addStretch(1);
    auto *cancel = new TextButton(QStringLiteral("Cancel"), foot);
    auto *primary = new FilledButton(actionLabel, foot);
    cancel->setFocusPolicy(Qt::StrongFocus);
    primary->setFocusPolicy(Qt::StrongFocus);
    m_actionRow->addWidget(cancel);
    m_actionRow->addWidget(primary);
    m_cancel = cancel;
    m_primary = primary;
    return foot;
}

QSize FormPage::sizeHint() const
{
    if (m_frame != Frame::Dialog)
        return QWidget::sizeHint();
    return QSize(dialogWidth, heightForWidth(dialogWidth));
}

// Adds up the column's full height and the foot's for a dialog. The scroll area is not asked,
// because QScrollArea caps its own size hint and a long form would then scroll with room to spare.
int FormPage::heightForWidth(int width) const
{
    if (m_frame != Frame::Dialog)
        return QWidget::heightForWidth(width);
    const QLayout *fields = m_content->layout();
    const int content = fields->hasHeightForWidth() ? fields->totalHeightForWidth(width)
                                                    : fields->totalSizeHint().height();
    return content + m_foot->sizeHint().height();
}

QCoro::Task<QVariant> FormPage::showAsDialog(const QWidget *near, FormPage *form)
{
    DialogOverlay::Options options;
    // Only the width limit is set; the height limit stays at the default of 720.
    options.maxWidth = dialogMaxWidth;
    return Navigator::dialogFrom(near, form, options);
}

QLineEdit *FormPage::cardField(const QString &hint, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setPlaceholderText(hint);
    // The placeholder is gone once something is typed, so the hint also serves as the lasting name
    // for screen readers.
    edit->setAccessibleName(hint);
    edit->setFrame(false);
    edit->setMinimumHeight(Look::of(parent).theme().metrics.rowMinHeight);
    edit->setTextMargins(4, 0, 4, 0);
    return edit;
}

void FormPage::setTitle(const QString &title)
{
    if (m_sheetBar)
        m_sheetBar->setTitle(title);
    else
        m_title->setText(title);
    setAccessibleName(title);
}

QString FormPage::title() const
{
    return m_title->text();
}

void FormPage::add(QWidget *part, Qt::Alignment alignment)
{
    m_column->addWidget(part, 0, alignment);
}

void FormPage::addLayout(QLayout *part)
{
    m_column->addLayout(part);
}

void FormPage::setFooter(QWidget *footer)
{
    // Goes after everything the constructor laid out, so in a dialog the footer lies below the row
    // of buttons.
    m_layout->addWidget(footer, 0);
}

void FormPage::addAction(QWidget *action)
{
    action->setFocusPolicy(Qt::StrongFocus);
    m_actions.append(action);
    switch (m_frame) {
    case Frame::Sheet:
        m_sheetBar->addAction(action);
        break;
    case Frame::Dialog:
        // The action is already in the list, so the first goes to index 0 and the second to index
        // 1. All of them land left of the stretch in the order they were added, while Cancel and
        // the primary button stay at the right.
        m_actionRow->insertWidget(m_actions.size() - 1, action);
        break;
    case Frame::Page:
        m_actionRow->addWidget(action);
        break;
    }
    chainTabs();
}

QAbstractButton *FormPage::addDeleteButton(const QString &label)
{
    QAbstractButton *button = nullptr;
    if (m_frame == Frame::Dialog) {
        auto *text = new TextButton(label, this);
        text->setInk(Ink::Red);
        button = text;
    } else {
        auto *trash = new IconButton(QStringLiteral("trash"), label, 21, this);
        trash->setToolTip(label);
        trash->setInk(Ink::Red);
        button = trash;
    }
    addAction(button);
    connect(button, &QAbstractButton::clicked, this, [this] { detach(remove(), m_deleteTexts.tag); });
    return button;
}

void FormPage::setFirstField(QWidget *field)
{
    m_first = field;
    chainTabs();
}

// Enter in such a field saves and does not reach the field itself, so a multi-line field listed
// here can't take a line break from that key.
void FormPage::submitOnEnter(QWidget *field)
{
    m_enterFields.append(field);
    field->installEventFilter(this);
}

void FormPage::setWriteTexts(WriteTexts save, WriteTexts remove)
{
    m_saveTexts = std::move(save);
    m_deleteTexts = std::move(remove);
}

// The bar comes first in the Tab order: Cancel, the actions, the primary
// action, then the fields. A dialog's foot comes after the fields, which
// are made after it: chainTabs() runs again once the form shows.
void FormPage::chainTabs()
{
    QList<QWidget *> order;
    if (m_frame == Frame::Dialog) {
        QWidget *last = nullptr;
        // The focus chain is a ring that leads back to this form. The walk keeps the last control
        // inside the content that Tab can reach, and the foot is linked behind it.
        for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
            if (m_content->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus))
                last = w;
        }
        if (last)
            order << last;
        order << m_actions << m_cancel << m_primary;
    } else {
        order << m_cancel << m_actions;
        if (m_primary)
            order << m_primary;
        if (m_first)
            order << m_first;
    }
    // Each call moves the second widget behind the first, so the pairs have to be linked from
    // front to back: for A, B, C first A-B, then B-C.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void FormPage::setBusy(bool on)
{
    // Set before the refresh, which reads it to decide whether the primary button is enabled.
    m_busy = on;
    refreshPrimary();
    busyChanged();
}

// The fields are not watched here: whoever changes something canSave() depends on has to call this
// again.
void FormPage::refreshPrimary()
{
    if (m_primary)
        m_primary->setEnabled(!m_busy && canSave());
}

QCoro::Task<> FormPage::write()
{
    co_return;
}

QCoro::Task<DeletionPtr> FormPage::deleteRecord()
{
    co_return DeletionPtr();
}

QCoro::Task<> FormPage::save()
{
    // A click and Enter both lead here, so the guards stop a second write while one is under way.
    // validate() comes last and is not asked when the save could not go ahead anyway.
    if (m_busy || m_finished || !canSave() || !validate())
        co_return;
    setBusy(true);
    QPointer<FormPage> self(this);
    const bool done = co_await guardedWrite(self.data(), write(), m_saveTexts);
    // The form may be deleted while the write is awaited. The QPointer is null then, and no member
    // may be touched any more.
    if (!self)
        co_return;
    setBusy(false);
    // After a failed write the form stays open with its texts and is no longer busy, so the save
    // can be tried again.
    if (!done)
        co_return;
    saved();
    finish(savedResult());
}

// Works like save(), but asks only canDelete(): a record can be deleted while the fields hold text
// that would not pass validate().
QCoro::Task<> FormPage::remove()
{
    if (m_busy || m_finished || !canDelete())
        co_return;
    setBusy(true);
    QPointer<FormPage> self(this);
    const bool done = co_await guardedDelete(self.data(), deleteRecord(), m_deleteTexts);
    if (!self)
        co_return;
    setBusy(false);
    if (done)
        finish(deletedResult());
}

QCoro::Task<> FormPage::leave(Leave how)
{
    // While a write is under way its outcome still has to show here.
    if (m_busy || m_finished || m_asking)
        co_return;
    // Escape and a press beside the form come as Dismiss and ask whenever text has changed; Cancel
    // asks only with m_asksOnCancel set. An unchanged form closes without a question.
    if ((how == Leave::Dismiss || m_asksOnCancel) && isDirty()) {
        QPointer<FormPage> self(this);
        // Keeps a second Escape from opening another question while this one waits for its answer.
        m_asking = true;
        const bool discard = co_await askQuestion(this, discardQuestion());
        if (!self)
            co_return;
        m_asking = false;
        if (!discard)
            co_return;
    }
    // The empty value stands for leaving without a save or a delete.
    finish(QVariant());
}

void FormPage::finish(const QVariant &result)
{
    if (m_finished)
        return;
    Q_EMIT finished(result);
    closeForm(result);
}

void FormPage::closeForm(const QVariant &result)
{
    // Set before the closing starts, so that a late click or key finds save(), remove() and
    // leave() doing nothing.
    m_finished = true;
    if (Overlay::of(this)) {
        Navigator::close(this, result);
        return;
    }
    // pop() is not told which page to take, so it is called only while this form is the top one.
    if (Navigator *navigator = Navigator::of(this); navigator && navigator->topPage() == this)
        navigator->pop(result);
}

// Searches all levels, so fields inside cards count as well. A control that holds neither kind of
// editor is not seen, and a field added after opening makes the lists differ even when it is
// empty.
QStringList FormPage::texts() const
{
    QStringList all;
    for (QWidget *w : m_content->findChildren<QWidget *>()) {
        if (auto *line = qobject_cast<QLineEdit *>(w))
            all.append(line->text());
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
            all.append(plain->toPlainText());
    }
    return all;
}

bool FormPage::isDirty() const
{
    // Until the first show m_openedTexts is empty, and a form with prefilled fields would seem
    // changed without the m_shown test.
    return m_shown && texts() != m_openedTexts;
}

Question FormPage::discardQuestion() const
{
    return Question{QStringLiteral("Discard changes?"), QStringLiteral("What you typed here will be lost."),
                    QStringLiteral("Discard"), true, QStringLiteral("Keep editing")};
}

void FormPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Accepting the key keeps it from going on to the parent widgets while leave() may still
        // be asking.
        event->accept();
        detach(leave(Leave::Dismiss), leaveTag);
        return;
    }
    QWidget::keyPressEvent(event);
}

void FormPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The overlay can be looked up only once the form sits in it, so the filter is installed here,
    // and again only when the overlay is a different one.
    if (Overlay *overlay = Overlay::of(this); overlay && overlay != m_overlay) {
        m_overlay = overlay;
        overlay->installEventFilter(this);
    }
    // The rest belongs to the first show. Recording the texts again at a later one would take what
    // was typed in between for the opened state.
    if (m_shown)
        return;
    m_shown = true;
    m_openedTexts = texts();
    if (m_frame == Frame::Dialog)
        chainTabs();
    // After the overlay has put the focus on its first control.
    QTimer::singleShot(0, this, [this] {
        if (m_first)
            m_first->setFocus(Qt::OtherFocusReason);
    });
}

bool FormPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && m_enterFields.contains(watched)) {
        if (isEnter(static_cast<QKeyEvent *>(event))) {
            if (m_primary && m_primary->isEnabled())
                detach(save(), m_saveTexts.tag);
            // Enter is used up even while the primary button is disabled, so it has no other
            // effect in the field.
            return true;
        }
    }
    // A tap beside the form asks first while typed text would be lost.
    if (event->type() == QEvent::MouseButtonPress && watched == m_overlay && isDirty()) {
        const auto *press = static_cast<QMouseEvent *>(event);
        // The press comes in the overlay's coordinates. With the form at (100, 80), a press at
        // (90, 200) becomes (-10, 120), which is outside the form.
        const QPoint at = mapFrom(static_cast<QWidget *>(watched), press->position().toPoint());
        if (!rect().contains(at)) {
            detach(leave(Leave::Dismiss), leaveTag);
            // Holds the press back from the overlay, so that leave() decides about closing. With
            // nothing typed the press goes through to the overlay as usual.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zelmo
