/*
 * Words the question with the file's name in it. ask passes on the task of askQuestion as it is,
 * so the answer comes by awaiting it.
 */
#include "screens/files/file_delete_question.h"

#include "widgets/ask_question.h"

namespace zelmo {

Question FileDeleteQuestion::of(const QString &name)
{
    return Question{QStringLiteral("Delete file?"), QStringLiteral("\"%1\" will be removed from the vault.").arg(name),
                    QStringLiteral("Delete"), true};
}

QCoro::Task<bool> FileDeleteQuestion::ask(QWidget *context, QString name)
{
    return askQuestion(context, of(name));
}

} // namespace zelmo
