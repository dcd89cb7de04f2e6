#pragma once

#include <QtGlobal>

namespace zelmo {

// Where the UTF-8 character that starts at `at` ends, or nullptr when it is
// not one: no overlong form, no surrogate, nothing past U+10FFFF, nothing cut
// off by `end`. For readers that check text as they walk it.
inline const char *utf8CharEnd(const char *at, const char *end)
{
    const uchar lead = uchar(*at);
    if (lead < 0x80)
        return at + 1;
    int extra = 0;
    char32_t c = 0;
    char32_t least = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        extra = 1, c = lead & 0x1f, least = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        extra = 2, c = lead & 0x0f, least = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        extra = 3, c = lead & 0x07, least = 0x10000;
    } else {
        return nullptr;
    }
    if (end - at <= extra)
        return nullptr;
    for (int i = 1; i <= extra; ++i) {
        const uchar next = uchar(at[i]);
        if ((next & 0xc0) != 0x80)
            return nullptr;
        c = (c << 6) | (next & 0x3f);
    }
    if (c < least || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
        return nullptr;
    return at + extra + 1;
}

} // namespace zelmo
