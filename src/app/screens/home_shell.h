#pragma once

#include <QWidget>

class AppServices;

// The home of the app once set-up is done and the app is unlocked. Its pages
// come with their own work; until then it greets the user.
class HomeShell : public QWidget {
    Q_OBJECT
public:
    explicit HomeShell(AppServices &services, QWidget *parent = nullptr);
};
