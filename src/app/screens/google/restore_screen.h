#pragma once

#include <QWidget>

namespace zelmo {

class CloudSync;

// The first cloud catch-up after a sign-in. Cloud sync is not built yet and
// nobody can sign in, so this page never shows; it says it is waiting.
class RestoreScreen : public QWidget {
    Q_OBJECT
public:
    explicit RestoreScreen(CloudSync &cloud, QWidget *parent = nullptr);

private:
    [[maybe_unused]] CloudSync &m_cloud;
};

} // namespace zelmo
