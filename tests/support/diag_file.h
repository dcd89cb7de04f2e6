#pragma once

#include "core/diag.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace zelmo {

// The diagnostics log opened in a folder of its own for one test, and read
// back as entries without their time stamps.
struct DiagFile {
    QTemporaryDir dir;

    explicit DiagFile(bool open = true)
    {
        if (open)
            Diag::init(QStringLiteral("Zelmo test"), dir.path());
    }
    ~DiagFile() { Diag::close(); }

    QString path() const { return dir.filePath(QStringLiteral("diagnostics.log")); }

    QString text() const
    {
        Diag::flush();
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Every line with its leading time stamp (23 characters and a blank) cut.
    QStringList lines() const
    {
        QStringList out;
        for (const QString &line : text().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            out << (line.startsWith(QLatin1String("    ")) ? line : line.mid(24));
        return out;
    }

    QStringList linesStartingWith(const QString &prefix) const
    {
        QStringList out;
        for (const QString &line : lines())
            if (line.startsWith(prefix))
                out << line;
        return out;
    }
};

} // namespace zelmo
