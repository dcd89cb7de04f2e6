#include "screens/files/file_menu.h"

#include "widgets/look.h"
#include "widgets/menu_overlay.h"
#include "widgets/navigator.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QVBoxLayout>

namespace zelmo {

FileMenu::FileMenu(const QString &name, QWidget *parent) : QWidget(parent)
{
    auto *title = new TextView(name, TextRole::TitleSmall, Ink::OnSurface, this);
    title->setMaxLines(1);
    setAccessibleName(name);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(Look::of(this).theme().metrics.menuPadding);
    column->setSpacing(4);
    column->addWidget(title);
    const QList<std::pair<QString, Action>> entries{
        {QStringLiteral("Open"), Action::Open},
        {QStringLiteral("Show in folder"), Action::ShowInFolder},
        {QStringLiteral("Rename / folder / tags"), Action::Edit},
        {QStringLiteral("Delete"), Action::Delete},
    };
    for (const auto &[label, action] : entries) {
        auto *button = new TextButton(label, this);
        button->setFocusPolicy(Qt::StrongFocus);
        if (action == Action::Delete)
            button->setInk(Ink::Red);
        column->addWidget(button, 0, Qt::AlignLeft);
        m_buttons << button;
        const int code = int(action);
        connect(button, &TextButton::clicked, this, [this, code] { Navigator::close(this, code); });
    }
}

QCoro::Task<FileMenu::Action> FileMenu::ask(QWidget *from, QString name, QRect at)
{
    const std::optional<int> code = Navigator::resultAs<int>(
        co_await MenuOverlay::dropFrom(from, new FileMenu(name), at));
    co_return code ? Action(*code) : Action::None;
}

} // namespace zelmo
