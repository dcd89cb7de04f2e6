#pragma once

#include <QTimer>
#include <QWidget>

namespace zelmo {

class CloudSync;
class DaySpinner;
class IconView;
class TextButton;
class TextView;

// One small line on how fresh the Drive copy is; hidden while nobody is
// signed in or the banner speaks. It reads again every 10 seconds while
// shown, so "just now" ages without a pass.
class SyncStatusLine : public QWidget {
    Q_OBJECT
public:
    explicit SyncStatusLine(CloudSync &sync, QWidget *parent = nullptr);

    QString text() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();

    CloudSync &m_sync;
    IconView *m_icon;
    TextView *m_text;
    QTimer m_timer;
};

// The red box shown when the stored Google sign-in stopped working, with
// "Sign in again".
class SyncProblemBanner : public QWidget {
    Q_OBJECT
public:
    explicit SyncProblemBanner(CloudSync &sync, QWidget *parent = nullptr);

    QString text() const;
    TextButton *signInButton() const { return m_signIn; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void signIn();

    CloudSync &m_sync;
    TextView *m_text;
    TextButton *m_signIn;
    DaySpinner *m_spinner;
    bool m_busy = false;
};

} // namespace zelmo
