/*
 * Checks text by first skipping plain ASCII in blocks and then decoding the rest one code point at
 * a time. Empty text is valid.
 */
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Well-formed UTF-8 only: no overlong forms, no surrogates, nothing above U+10FFFF.
inline bool nrbfValidUtf8(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    // Saved text is mostly short ASCII: settle that without the decoding loop.
    if (n <= 16) {
        unsigned char any = 0;
        for (char c : s) any |= static_cast<unsigned char>(c);
        if (any < 0x80) return true;
    }
    for (std::uint64_t word; i + 8 <= n; i += 8) {
        std::memcpy(&word, s.data() + i, 8);
        // Tests the top bit of eight bytes at once, in either byte order. On a hit, i stays at the
        // start of the word and the loop below finds the exact byte.
        if (word & 0x8080808080808080u) break;
    }
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len = 0;
        std::uint32_t cp = 0;
        // C0 and C1 are left out because they could only encode values below 0x80, which need one
        // byte.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (n - i < len) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: C3 A9 gives 3 << 6 | 0x29, or U+00E9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}
