#pragma once

#include "screens/page_context.h"

#include <QDate>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zelmo {

class DataStore;
class SettingsService;
class SheetAppBar;

// The page for adding new tasks, one per line, from a given day on. Until
// it comes it says what it will do and adds nothing.
class NewTasksScreen : public QWidget {
    Q_OBJECT
public:
    // From this width on the page opens as a form in the middle of the window.
    static constexpr int sheetFrom = 700;
    static constexpr int sheetMaxWidth = 560;

    NewTasksScreen(DataStore &data, SettingsService &settings, std::optional<QDate> day = std::nullopt,
                   QWidget *parent = nullptr);

    std::optional<QDate> day() const { return m_day; }
    SheetAppBar *appBar() const { return m_bar; }

    // Opens the page from a control's window: a form sheet on a wide window,
    // a full page otherwise. Completes with the ids of the tasks added, in
    // line order; empty when it was left without adding.
    static QCoro::Task<QStringList> show(QWidget *context, PageContext pages, std::optional<QDate> day = std::nullopt);

Q_SIGNALS:
    void closeRequested();

private:
    [[maybe_unused]] DataStore &m_data;
    [[maybe_unused]] SettingsService &m_settings;
    std::optional<QDate> m_day;
    SheetAppBar *m_bar;
};

inline QCoro::Task<QStringList> showNewTasks(QWidget *context, PageContext pages,
                                             std::optional<QDate> day = std::nullopt)
{
    return NewTasksScreen::show(context, std::move(pages), day);
}

} // namespace zelmo
