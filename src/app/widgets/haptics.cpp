/*
 * Keeps a pointer as a dynamic property of a window, where the controls inside look it up; nothing
 * here deletes the object it points to.
 */
#include "widgets/haptics.h"

#include <QVariant>
#include <QWidget>

namespace zelmo {

namespace {

const char *const hapticsProperty = "zelmo.haptics";

} // namespace

Haptics *Haptics::of(const QWidget *context)
{
    const QWidget *window = context ? context->window() : nullptr;
    return window ? static_cast<Haptics *>(window->property(hapticsProperty).value<void *>()) : nullptr;
}

void Haptics::set(QWidget *window, Haptics *haptics)
{
    window->setProperty(hapticsProperty, QVariant::fromValue(static_cast<void *>(haptics)));
}

} // namespace zelmo
