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
// saying why under the name and staying open.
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
    // Tags from their text: split at commas, each trimmed, empty ones
    // dropped; a "#" stays part of its tag.
    static QStringList parseTags(const QString &text);

    SheetAppBar *appBar() const { return sheetBar(); }
    QLineEdit *nameField() const { return m_name; }
    QLineEdit *folderField() const { return m_folder; }
    QLineEdit *tagsField() const { return m_tags; }
    TextView *problemView() const { return m_problem; }

protected:
    bool validate() override;
    QVariant savedResult() const override;

private:
    QLineEdit *field(const QString &label, const QString &text);

    QLineEdit *m_name;
    QLineEdit *m_folder;
    QLineEdit *m_tags;
    TextView *m_problem;
};

} // namespace zelmo

Q_DECLARE_METATYPE(zelmo::FileInfoForm::Result)
