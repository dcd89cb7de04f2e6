#pragma once

#include "widgets/form_page.h"

#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

class QLineEdit;

namespace zelmo {

class SheetAppBar;
class TextView;
class VaultFile;

// "Edit file info": the shown name, the folder and the tags of a vault
// file. Save refuses an empty name and a name with "/" or a NUL character,
// and a folder starting with "." (the app's own, as ".journal"), saying why
// under the field and staying open.
class FileInfoForm : public FormPage {
    Q_OBJECT
public:
    struct Result {
        QString name;   // trimmed
        QString folder; // trimmed, empty for none
        QStringList tags;
    };

    explicit FileInfoForm(const VaultFile &file, QWidget *parent = nullptr);

    // Opens the form over the context's window; none when it was cancelled.
    static QCoro::Task<std::optional<Result>> ask(QWidget *context, VaultFile file);
    // What is wrong with a name, or empty when it may be saved.
    static QString problemWith(const QString &name);
    // What is wrong with a folder (trimmed as saved), or empty.
    static QString folderProblemWith(const QString &folder);
    // Tags from their text: split at commas, each trimmed, empty ones
    // dropped; a "#" stays part of its tag.
    static QStringList parseTags(const QString &text);

    SheetAppBar *appBar() const { return sheetBar(); }
    QLineEdit *nameField() const { return m_name; }
    QLineEdit *folderField() const { return m_folder; }
    QLineEdit *tagsField() const { return m_tags; }
    TextView *problemView() const { return m_problem; }
    TextView *folderProblemView() const { return m_folderProblem; }

protected:
    bool validate() override;
    QVariant savedResult() const override;

private:
    QLineEdit *field(const QString &label, const QString &text);
    TextView *problemLine();
    static bool showProblem(TextView *view, QLineEdit *field, const QString &problem);

    QLineEdit *m_name;
    QLineEdit *m_folder;
    QLineEdit *m_tags;
    TextView *m_problem;
    TextView *m_folderProblem;
};

} // namespace zelmo

Q_DECLARE_METATYPE(zelmo::FileInfoForm::Result)
