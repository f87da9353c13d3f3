#include "editor/DescriptionKey.h"

#ifndef QUARVEL_DESCRIPTION_KEY
#error "QUARVEL_DESCRIPTION_KEY (32 hexadecimal digits) comes from the build settings"
#endif

namespace {

constexpr int hexDigit(char c) {
    return c >= '0' && c <= '9' ? c - '0'
        : c >= 'a' && c <= 'f'  ? c - 'a' + 10
        : c >= 'A' && c <= 'F'  ? c - 'A' + 10
                                : -1;
}

constexpr bool isKeyText(const char* text, int length) {
    if (length != 2 * kCast256KeySize) return false;
    for (int i = 0; i < length; ++i) {
        if (hexDigit(text[i]) < 0) return false;
    }
    return true;
}

constexpr char kKeyText[] = QUARVEL_DESCRIPTION_KEY;
// sizeof counts the terminating zero too, hence the - 1.
static_assert(isKeyText(kKeyText, sizeof kKeyText - 1), "the description key must be 32 hexadecimal digits");

// The first digit of each pair is the high one: "1F" gives 1 * 16 + 15 = 31.
constexpr unsigned char keyByte(int i) {
    return static_cast<unsigned char>(hexDigit(kKeyText[2 * i]) * 16 + hexDigit(kKeyText[2 * i + 1]));
}

}  // namespace

// The header's extern declaration gives this constant external linkage, so the include must stay.
const unsigned char kDescriptionKey[kCast256KeySize] = {
    keyByte(0), keyByte(1), keyByte(2),  keyByte(3),  keyByte(4),  keyByte(5),  keyByte(6),  keyByte(7),
    keyByte(8), keyByte(9), keyByte(10), keyByte(11), keyByte(12), keyByte(13), keyByte(14), keyByte(15)};
