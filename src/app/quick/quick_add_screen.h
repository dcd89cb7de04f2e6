#pragma once

#include <QWidget>

namespace zelmo {

class DataStore;
class QuickAddController;

// The screen of a quick-add request. Nothing on the computer places one, so
// it never shows.
class QuickAddScreen : public QWidget {
    Q_OBJECT
public:
    QuickAddScreen(QuickAddController &quickAdd, DataStore &data, QWidget *parent = nullptr)
        : QWidget(parent), m_quickAdd(quickAdd), m_data(data)
    {
    }

private:
    [[maybe_unused]] QuickAddController &m_quickAdd;
    [[maybe_unused]] DataStore &m_data;
};

} // namespace zelmo
