/*
 * The account's change signal drives refresh(), which caches the letter from letterOf() and asks
 * for a repaint only when it differs, so painting never queries the account.
 */
#include "screens/google/account_face.h"

#include "google/google_account.h"
#include "widgets/look.h"
#include "widgets/silent_widget.h"

#include <QPainter>
#include <QTextBoundaryFinder>

namespace zelmo {

AccountFace::AccountFace(GoogleAccount &account, int size, QWidget *parent)
    : QWidget(parent), m_account(&account), m_size(size)
{
    // The face repeats the name shown beside it.
    silenceForScreenReaders(staticMetaObject.className(), QAccessible::Graphic);
    setFixedSize(size, size);
    setFocusPolicy(Qt::NoFocus);
    connect(&account, &GoogleAccount::changed, this, &AccountFace::refresh);
    refresh();
}

QString AccountFace::letterOf(const QString &name, const QString &email)
{
    const QString text = name.isEmpty() ? email : name;
    if (text.isEmpty())
        return {};
    // Cutting at a grapheme boundary keeps a base letter with its combining accent, or a surrogate
    // pair, in one piece. Upper-casing can lengthen the result: "ß" becomes "SS".
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = graphemes.toNextBoundary();
    return text.left(end > 0 ? end : 1).toUpper();
}

void AccountFace::refresh()
{
    // An account that was destroyed counts as signed out, which clears the letter.
    const std::optional<GoogleUser> user = m_account ? m_account->user() : std::nullopt;
    const QString letter = user ? letterOf(user->name, user->email) : QString();
    if (letter == m_letter)
        return;
    m_letter = letter;
    update();
}

void AccountFace::paintEvent(QPaintEvent *)
{
    if (m_letter.isEmpty())
        return;
    const QColor primary = Look::of(this).accent();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = primary;
    fill.setAlphaF(0.16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(rect()));
    QFont font = this->font();
    // A face of 76 gets 32 pixels, one of 44 gets 18; the lower bound of 1 is there because Qt
    // rejects a pixel size of zero.
    font.setPixelSize(qMax(1, qRound(0.42 * m_size)));
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(primary);
    painter.drawText(rect(), Qt::AlignCenter, m_letter);
}

} // namespace zelmo
