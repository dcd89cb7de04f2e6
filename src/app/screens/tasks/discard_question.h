#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace zelmo {

class TextButton;
class TextView;

// Asks whether tasks typed but not yet added may be thrown away: "Keep
// writing" or "Discard".
class DiscardQuestion : public QWidget {
    Q_OBJECT
public:
    explicit DiscardQuestion(int count, QWidget *parent = nullptr);

    // True only when the user chose Discard; keeping on or dismissing the
    // dialog any other way gives false.
    static QCoro::Task<bool> ask(QWidget *context, int count);

    TextView *titleView() const { return m_title; }
    TextView *textView() const { return m_text; }
    TextButton *keepButton() const { return m_keep; }
    TextButton *discardButton() const { return m_discard; }

private:
    TextView *m_title;
    TextView *m_text;
    TextButton *m_keep;
    TextButton *m_discard;
};

} // namespace zelmo
