/*
 * Edits the name, folder and tags of a vault file in a sheet and gives back the new values;
 * nothing here changes the file itself. ask opens the sheet on a form filled from a copy of the
 * file and awaits the result. validate checks the name and folder and shows what is wrong under
 * the field concerned, and savedResult packs the cleaned texts into the Result that ask unpacks.
 */
#include "screens/files/file_info_form.h"

#include "data/vault_file.h"
#include "widgets/form_sheet.h"
#include "widgets/look.h"
#include "widgets/navigator.h"
#include "widgets/sheet_app_bar.h"
#include "widgets/text_view.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace zelmo {

FileInfoForm::FileInfoForm(const VaultFile &file, QWidget *parent)
    : FormPage(Frame::Sheet, QStringLiteral("Edit file info"), QStringLiteral("Save"), parent),
      m_name(nullptr),
      m_folder(nullptr),
      m_tags(nullptr),
      m_problem(problemLine()),
      m_folderProblem(problemLine())
{
    const ThemeMetrics &m = Look::of(this).theme().metrics;
    column()->setContentsMargins(m.formFieldInset, m.formTop, m.formFieldInset, m.rowGap);
    column()->setSpacing(m.textGap);
    m_name = field(QStringLiteral("Name"), file.name);
    // field() returns the edit inside a box with its label, so it is the box, the edit's parent,
    // that goes into the column.
    add(m_name->parentWidget());
    add(m_problem);
    m_folder = field(QStringLiteral("Folder"), file.folder);
    add(m_folder->parentWidget());
    add(m_folderProblem);
    // Tags have no problem line, since parseTags accepts whatever is typed. They are joined with
    // commas here as parseTags splits them.
    m_tags = field(QStringLiteral("Tags (comma separated)"), file.tags.join(QStringLiteral(", ")));
    add(m_tags->parentWidget());
    column()->addStretch(1);
    for (QLineEdit *edit : {m_name, m_folder, m_tags})
        submitOnEnter(edit);
    setFirstField(m_name);
    refreshPrimary();
}

QLineEdit *FileInfoForm::field(const QString &label, const QString &text)
{
    const ThemeMetrics &m = Look::of(this).theme().metrics;
    auto *box = new QWidget(content());
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, m.textGap, 0, 0);
    layout->setSpacing(m.textGap - 2);
    layout->addWidget(new TextView(label, TextRole::LabelLarge, Ink::SecondaryLabel, box));
    auto *edit = new QLineEdit(text, box);
    edit->setPlaceholderText(label);
    edit->setAccessibleName(label);
    layout->addWidget(edit);
    return edit;
}

QString FileInfoForm::problemWith(const QString &name)
{
    // Trimmed for this test because savedResult trims too: a name of spaces alone would be saved
    // as nothing.
    if (name.trimmed().isEmpty())
        return QStringLiteral("A file needs a name.");
    if (name.contains(QLatin1Char('/')))
        return QStringLiteral("A name cannot contain \"/\".");
    if (name.contains(QChar(0)))
        return QStringLiteral("A name cannot contain a NUL character.");
    return {};
}

TextView *FileInfoForm::problemLine()
{
    auto *view = new TextView({}, TextRole::BodySmall, Ink::Red, this);
    view->setMaxLines(0);
    // Hidden until there is a problem, so the empty line takes no room in the column.
    view->hide();
    return view;
}

QString FileInfoForm::folderProblemWith(const QString &folder)
{
    // Trimmed first, as the saved folder is, so a space before the dot does not get it past the
    // check. An empty folder is accepted.
    if (folder.trimmed().startsWith(QLatin1Char('.')))
        return QStringLiteral("A folder name cannot start with \".\".");
    return {};
}

QStringList FileInfoForm::parseTags(const QString &text)
{
    QStringList tags;
    const QStringList pieces = text.split(QLatin1Char(','));
    for (const QString &piece : pieces) {
        const QString tag = piece.trimmed();
        // Empty pieces are dropped: "tax, , home," gives "tax" and "home". Order and repeats stay
        // as typed.
        if (!tag.isEmpty())
            tags << tag;
    }
    return tags;
}

// Also clears: with an empty problem it hides the message of an earlier try and returns true,
// leaving the focus alone.
bool FileInfoForm::showProblem(TextView *view, QLineEdit *field, const QString &problem)
{
    view->setText(problem);
    view->setVisible(!problem.isEmpty());
    if (!problem.isEmpty())
        field->setFocus();
    return problem.isEmpty();
}

bool FileInfoForm::validate()
{
    // The first field in the way takes the focus.
    const bool folderOk = showProblem(m_folderProblem, m_folder, folderProblemWith(m_folder->text()));
    // The name comes first on the form but is checked last, so when both fail its setFocus is the
    // one that holds. Both checks run before the results are combined, so both messages are
    // brought up to date.
    const bool nameOk = showProblem(m_problem, m_name, problemWith(m_name->text()));
    return nameOk && folderOk;
}

QVariant FileInfoForm::savedResult() const
{
    return QVariant::fromValue(Result{m_name->text().trimmed(), m_folder->text().trimmed(), parseTags(m_tags->text())});
}

QCoro::Task<std::optional<FileInfoForm::Result>> FileInfoForm::ask(QWidget *context, VaultFile file)
{
    // The builder holds its own copy of the file and makes the form without a parent, leaving its
    // placing to the sheet.
    auto build = [file] { return static_cast<QWidget *>(new FileInfoForm(file)); };
    FormSheet::Options options;
    options.maxHeight = 420;
    const QVariant answer = co_await showFormSheet(context, std::move(build), options);
    co_return Navigator::resultAs<Result>(answer);
}

} // namespace zelmo
