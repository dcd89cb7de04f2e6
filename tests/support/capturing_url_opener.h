#pragma once

#include "core/platform_error.h"
#include "core/url_opener.h"

#include <QList>
#include <QUrl>

namespace zelmo {

// Keeps every address it is asked to open and answers as a test tells it:
// opened, refused, or a throw.
class CapturingUrlOpener : public UrlOpener {
public:
    enum class Answer { Opens, Refuses, Throws };

    bool open(const QUrl &url) override
    {
        opened.append(url);
        if (answer == Answer::Throws)
            throw PlatformError(QStringLiteral("no handler"), QStringLiteral("launch"));
        return answer == Answer::Opens;
    }

    QStringList addresses() const
    {
        QStringList out;
        for (const QUrl &url : opened)
            out << QString::fromUtf8(url.toEncoded());
        return out;
    }

    Answer answer = Answer::Opens;
    QList<QUrl> opened;
};

} // namespace zelmo
