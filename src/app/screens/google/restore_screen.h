#pragma once

#include <QString>
#include <QWidget>

namespace zelmo {

class CloudSync;
class DayWait;
class FilledButton;
class SettingsService;
class TextButton;
class TextView;

// The first cloud pass after a sign-in: it runs the pass once shown, says
// what it is doing, and ends with a welcome, or with a way to try again or
// to use another account.
class RestoreScreen : public QWidget {
    Q_OBJECT
public:
    RestoreScreen(CloudSync &cloud, SettingsService &settings, QWidget *parent = nullptr);

    struct Wait {
        QString title;
        QString subtitle;
        bool done = false;

        bool operator==(const Wait &) const = default;
    };
    // What the wait page says for a state of the first pass.
    static Wait waitFor(bool passDone, bool foundOtherDevice, const QString &firstName, const QString &email);
    // The first word of the trimmed name, else of the account's name.
    static QString firstName(const QString &name, const QString &accountName);

    DayWait *waitPage() const { return m_wait; }
    bool showsFailure() const;
    TextView *failureText() const { return m_message; }
    FilledButton *tryAgainButton() const { return m_tryAgain; }
    TextButton *otherAccountButton() const { return m_other; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    QWidget *buildFailure();

    CloudSync &m_cloud;
    SettingsService &m_settings;
    DayWait *m_wait;
    QWidget *m_failure;
    TextView *m_message = nullptr;
    TextView *m_email = nullptr;
    FilledButton *m_tryAgain = nullptr;
    TextButton *m_other = nullptr;
    bool m_started = false;
};

} // namespace zelmo
