#pragma once

#include <QWidget>

namespace zelmo {

class Animation;
class TextView;

// A row's title that can open a one-line explanation under it. Only one
// explanation is open in the app at a time (HintBus).
class HintTitle : public QWidget {
    Q_OBJECT
public:
    static constexpr int openMs = 200;

    HintTitle(const QString &title, const QString &hintId, const QString &explanation, bool tapToggles = true,
              QWidget *parent = nullptr);

    bool isExplanationOpen() const;
    TextView *titleView() const { return m_title; }
    TextView *explanationView() const { return m_explanation; }
    // The height the explanation takes now (it animates).
    int explanationHeight() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void follow();
    void arrange();
    int openHeight(int width) const;

    TextView *m_title;
    TextView *m_explanation;
    QString m_id;
    bool m_tapToggles;
    bool m_connected = false;
    Animation *m_open;
};

} // namespace zelmo
