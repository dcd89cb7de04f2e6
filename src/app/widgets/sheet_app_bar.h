#pragma once

#include <QWidget>

class QHBoxLayout;

namespace zelmo {

class TextButton;
class TextView;

// The top bar of every form: "Cancel" at the left, the title in the middle,
// optional actions and the save button at the right. Without a save action
// the save button is disabled and greyed.
class SheetAppBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int leadingWidth = 116;

    explicit SheetAppBar(const QString &title, const QString &saveLabel = QStringLiteral("Save"),
                         QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setSaveEnabled(bool on);
    void addAction(QWidget *action);

    TextButton *cancelButton() const { return m_cancel; }
    TextButton *saveButton() const { return m_save; }
    TextView *titleView() const { return m_title; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void cancelRequested();
    void saveRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    TextButton *m_cancel;
    TextView *m_title;
    QWidget *m_trailing;
    QHBoxLayout *m_actions;
    TextButton *m_save;
};

} // namespace zelmo
