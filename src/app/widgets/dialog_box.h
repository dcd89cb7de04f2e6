#pragma once

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QHBoxLayout;
class QLayout;
class QVBoxLayout;

namespace zelmo {

class TextButton;
class TextView;

// The body of a small dialog of the navigator: a title, a text under it
// (hidden while empty), the dialog's own controls, and a row of buttons at
// its end, the go-ahead last. Insets and gaps are the look's metrics.
class DialogBox : public QWidget {
    Q_OBJECT
public:
    explicit DialogBox(const QString &title, QWidget *parent = nullptr);

    // The title is also the dialog's spoken name.
    void setTitle(const QString &title);
    void setText(const QString &text);
    TextView *titleView() const { return m_title; }
    TextView *textView() const { return m_text; }

    // The dialog's controls, in order, between the texts and the buttons.
    void add(QWidget *widget, Qt::Alignment alignment = {});
    void addLayout(QLayout *layout);
    // A button at the end of the row; a leading one goes to its start.
    void addButton(QAbstractButton *button);
    void addLeadingButton(QAbstractButton *button);
    // A "Cancel" (or the label given) that dismisses the dialog.
    TextButton *addCancel(const QString &label = QStringLiteral("Cancel"));

    // Takes the focus once shown, over the overlay's own choice; a line
    // field's text is selected.
    void setFirstField(QWidget *field) { m_first = field; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    TextView *m_title;
    TextView *m_text;
    QVBoxLayout *m_column;
    QHBoxLayout *m_buttons;
    QPointer<QWidget> m_first;
    bool m_focused = false;
};

} // namespace zelmo
