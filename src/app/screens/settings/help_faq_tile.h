#pragma once

#include <QWidget>

namespace zelmo {

class IconView;
class TextView;

// One question of the help page in a card that opens to show its answer.
// It starts closed; a click, Enter or Space opens or closes it.
class HelpFaqTile : public QWidget {
    Q_OBJECT
public:
    HelpFaqTile(const QString &question, const QString &answer, QWidget *parent = nullptr);

    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    TextView *questionView() const { return m_question; }
    TextView *answerView() const { return m_answer; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    TextView *m_question;
    TextView *m_answer;
    IconView *m_chevron;
    bool m_open = false;
};

} // namespace zelmo
