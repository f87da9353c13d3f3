/*
 * Converts by way of whole code points: each loop takes one from the input, checks that its
 * encoded form fits, then writes it. The two directions treat bad input differently: malformed
 * UTF-8 fails the conversion, while a lone UTF-16 surrogate is replaced. The ANSI calls forward to
 * the UTF-8 ones.
 */
#include "platform/os/TextConversion.h"

#include <cstdint>

namespace os {

namespace {

// Decodes one UTF-8 sequence; returns its length, or 0 when it is malformed.
int decodeUtf8(const unsigned char* s, char32_t& cp) {
    const unsigned char c = s[0];
    int length;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        cp = c & 0x1F;
        length = 2;
    } else if ((c & 0xF0) == 0xE0) {
        cp = c & 0x0F;
        length = 3;
    } else if ((c & 0xF8) == 0xF0) {
        cp = c & 0x07;
        length = 4;
    } else {
        // A continuation byte or a byte from 0xF8 up cannot start a sequence.
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        // The terminator fails this test too, so a sequence cut short by the end of the text is
        // never read past it.
        if ((s[i] & 0xC0) != 0x80) return 0;
        // For E2 82 AC, cp goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    // Indexed by sequence length, this rejects overlong forms: C0 80 decodes to 0, below the
    // two-byte minimum of 0x80.
    static const char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

int utf8ToWide(const char* text, char16_t* out, int outUnits) {
    if (text == nullptr || out == nullptr || outUnits <= 0) return 0;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    int written = 0;
    for (;;) {
        if (*s == 0) {
            // The terminator needs a unit of its own, so "ab" requires outUnits of at least 3.
            if (written >= outUnits) return 0;
            out[written++] = 0;
            return written;
        }
        char32_t cp = 0;
        const int length = decodeUtf8(s, cp);
        if (length == 0) return 0;
        s += length;
        const int units = cp >= 0x10000 ? 2 : 1;
        // Checked for both units at once, so a surrogate pair is never split at the end of the
        // buffer.
        if (written + units > outUnits) return 0;
        if (units == 2) {
            // 0x1F600 becomes 0xF600, whose upper bits 0x3D give D83D and lower bits 0x200 give
            // DE00.
            cp -= 0x10000;
            out[written++] = static_cast<char16_t>(0xD800 + (cp >> 10));
            out[written++] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out[written++] = static_cast<char16_t>(cp);
        }
    }
}

int wideToUtf8(const char16_t* text, char* out, int outBytes) {
    if (text == nullptr || out == nullptr || outBytes <= 0) return 0;
    int written = 0;
    for (;;) {
        char32_t cp = *text++;
        if (cp == 0) {
            if (written >= outBytes) return 0;
            out[written++] = 0;
            return written;
        }
        // text already points at the following unit. Reading it is within bounds because cp was
        // not the terminator, and a terminator there simply fails the range test.
        if (cp >= 0xD800 && cp <= 0xDBFF && *text >= 0xDC00 && *text <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (*text++ - 0xDC00);
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;  // a lone surrogate, as Windows replaces it
        }
        unsigned char bytes[4];
        int length;
        if (cp < 0x80) {
            bytes[0] = static_cast<unsigned char>(cp);
            length = 1;
        } else if (cp < 0x800) {
            // U+00E9 splits into 3 and 0x29, giving C3 A9.
            bytes[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
            bytes[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
            length = 2;
        } else if (cp < 0x10000) {
            bytes[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
            bytes[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
            bytes[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
            length = 3;
        } else {
            bytes[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
            bytes[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
            bytes[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
            bytes[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
            length = 4;
        }
        // Tested for the whole sequence, so no partial character is written.
        if (written + length > outBytes) return 0;
        for (int i = 0; i < length; ++i) out[written++] = static_cast<char>(bytes[i]);
    }
}

// The system code page is UTF-8 here.
int ansiToWide(const char* text, char16_t* out, int outUnits) { return utf8ToWide(text, out, outUnits); }

int wideToAnsi(const char16_t* text, char* out, int outBytes) { return wideToUtf8(text, out, outBytes); }

}  // namespace os
