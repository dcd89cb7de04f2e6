#pragma once

#include <QAccessible>

namespace zelmo {

// Makes screen readers pass over every widget of the class (its
// staticMetaObject's name): decoration that repeats what stands beside it.
// The widgets are reported with the role, as invisible.
void silenceForScreenReaders(const char *className, QAccessible::Role role);

} // namespace zelmo
