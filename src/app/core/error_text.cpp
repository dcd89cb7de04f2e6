/*
 * Reads a stored exception's message by rethrowing it and catching it by type.
 */
#include "core/error_text.h"

namespace zelmo {

QString errorText(std::exception_ptr error)
{
    // Rethrowing a null pointer would be undefined behaviour.
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return {};
}

} // namespace zelmo
