/*
 * Decodes a zero-terminated byte string into code points, putting a replacement where the bytes
 * are malformed. sequenceLength judges the lead byte and the loop gathers and checks the rest. A
 * null text gives an empty list.
 */
#include "platform/vstgui/Utf8.h"

namespace VSTGUI {

namespace {
constexpr std::uint32_t kReplacement = 0xFFFD;

int sequenceLength(unsigned char lead, std::uint32_t& initial) {
    if (lead < 0x80) {
        initial = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        initial = lead & 0x1Fu;
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        initial = lead & 0x0Fu;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        initial = lead & 0x07u;
        return 4;
    }
    return 0;
}
}  // namespace

std::vector<std::uint32_t> decodeUtf8(const char* text) {
    std::vector<std::uint32_t> out;
    if (text == nullptr) return out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        std::uint32_t cp = 0;
        const int length = sequenceLength(*p, cp);
        if (length == 0) {
            out.push_back(kReplacement);
            ++p;
            continue;
        }
        int i = 1;
        for (; i < length; ++i) {
            // The terminating zero fails this test too, so a sequence cut short by the end reads
            // nothing beyond it.
            if ((p[i] & 0xC0u) != 0x80u) break;
            cp = (cp << 6) | (p[i] & 0x3Fu);
        }
        static constexpr std::uint32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (i < length || cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            // The byte that broke a sequence is decoded anew: E2 82 41 gives U+FFFD and then
            // U+0041.
            p += (i < length) ? i : length;
            continue;
        }
        out.push_back(cp);
        p += length;
    }
    return out;
}

}  // namespace VSTGUI
