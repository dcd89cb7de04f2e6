#include "screens/files/file_info_form.h"

#include "data/vault_file.h"
#include "widgets/form_sheet.h"
#include "widgets/navigator.h"
#include "widgets/sheet_app_bar.h"
#include "widgets/text_view.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace zelmo {

FileInfoForm::FileInfoForm(const VaultFile &file, QWidget *parent)
    : QWidget(parent),
      m_bar(new SheetAppBar(QStringLiteral("Edit file info"), QStringLiteral("Save"), this)),
      m_name(nullptr),
      m_folder(nullptr),
      m_tags(nullptr),
      m_problem(new TextView({}, TextRole::BodySmall, Ink::Red, this))
{
    setAccessibleName(QStringLiteral("Edit file info"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(6);
    column->addWidget(m_bar);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(20, 8, 20, 0);
    body->setSpacing(6);
    column->addLayout(body);
    m_name = field(QStringLiteral("Name"), file.name);
    body->addWidget(m_name->parentWidget());
    m_problem->setMaxLines(0);
    m_problem->hide();
    body->addWidget(m_problem);
    m_folder = field(QStringLiteral("Folder"), file.folder);
    body->addWidget(m_folder->parentWidget());
    m_tags = field(QStringLiteral("Tags (comma separated)"), file.tags.join(QStringLiteral(", ")));
    body->addWidget(m_tags->parentWidget());
    column->addStretch(1);
    connect(m_bar, &SheetAppBar::cancelRequested, this, [this] { Navigator::close(this); });
    connect(m_bar, &SheetAppBar::saveRequested, this, &FileInfoForm::save);
    for (QLineEdit *edit : {m_name, m_folder, m_tags})
        connect(edit, &QLineEdit::returnPressed, this, &FileInfoForm::save);
    m_bar->setSaveEnabled(true);
    setTabOrder(m_name, m_folder);
    setTabOrder(m_folder, m_tags);
    m_name->setFocus();
}

QLineEdit *FileInfoForm::field(const QString &label, const QString &text)
{
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(new TextView(label, TextRole::LabelLarge, Ink::SecondaryLabel, box));
    auto *edit = new QLineEdit(text, box);
    edit->setPlaceholderText(label);
    edit->setAccessibleName(label);
    layout->addWidget(edit);
    return edit;
}

QString FileInfoForm::problemWith(const QString &name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("A file needs a name.");
    if (name.contains(QLatin1Char('/')))
        return QStringLiteral("A name cannot contain \"/\".");
    if (name.contains(QChar(0)))
        return QStringLiteral("A name cannot contain a NUL character.");
    return {};
}

QStringList FileInfoForm::parseTags(const QString &text)
{
    QStringList tags;
    const QStringList pieces = text.split(QLatin1Char(','));
    for (const QString &piece : pieces) {
        const QString tag = piece.trimmed();
        if (!tag.isEmpty())
            tags << tag;
    }
    return tags;
}

void FileInfoForm::save()
{
    const QString problem = problemWith(m_name->text());
    if (!problem.isEmpty()) {
        m_problem->setText(problem);
        m_problem->show();
        m_name->setFocus();
        return;
    }
    Result result{m_name->text().trimmed(), m_folder->text().trimmed(), parseTags(m_tags->text())};
    Navigator::close(this, QVariant::fromValue(result));
}

QCoro::Task<std::optional<FileInfoForm::Result>> FileInfoForm::ask(QWidget *context, VaultFile file)
{
    Navigator *navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator)
        co_return std::nullopt;
    auto build = [file] { return static_cast<QWidget *>(new FileInfoForm(file)); };
    FormSheet::Options options;
    options.maxHeight = 420;
    const QVariant answer = co_await showFormSheet(*navigator, std::move(build), options);
    co_return Navigator::resultAs<Result>(answer);
}

} // namespace zelmo
