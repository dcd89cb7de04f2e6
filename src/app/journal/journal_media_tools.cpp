#include "journal/journal_media_tools.h"

#include "widgets/message_host.h"

#include <QVariant>

namespace zelmo {

namespace {

const char *const toolsProperty = "zelmo.journalMediaTools";

void sayMissing(const QWidget *near, const QString &tool)
{
    MessageHost *host = near ? MessageHost::of(near) : nullptr;
    if (!host)
        return;
    BarMessage message;
    message.text = tool + QStringLiteral(" is not available yet");
    host->show(std::move(message));
}

} // namespace

JournalMediaTools &JournalMediaTools::of(const QWidget *context)
{
    static MissingMediaTools missing;
    const QWidget *window = context ? context->window() : nullptr;
    // The property holds an untyped pointer, so this cast is valid only because setFor() stores
    // exactly a JournalMediaTools pointer.
    auto *set = window ? static_cast<JournalMediaTools *>(window->property(toolsProperty).value<void *>()) : nullptr;
    return set ? *set : missing;
}

// Pass the top-level window, since of() looks there. The window doesn't own the tools: they must
// outlive their use or be reset with nullptr first.
void JournalMediaTools::setFor(QWidget *window, JournalMediaTools *tools)
{
    if (window)
        window->setProperty(toolsProperty, QVariant::fromValue(static_cast<void *>(tools)));
}

QCoro::Task<std::optional<QString>> MissingMediaTools::recordVoice(QPointer<QWidget> near)
{
    sayMissing(near, QStringLiteral("The voice recorder"));
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> MissingMediaTools::draw(QPointer<QWidget> near)
{
    sayMissing(near, QStringLiteral("The drawing pad"));
    co_return std::nullopt;
}

} // namespace zelmo
