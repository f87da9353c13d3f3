/*
 * Converts attribute texts into bounded field values: texts are cut to their array and numbers
 * held within the int range.
 */
#include "editor/DescriptionValues.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace description {

void copyText(char* dest, std::size_t capacity, const char* src) {
    if (capacity == 0) return;
    std::size_t n = src != nullptr ? std::strlen(src) : 0;
    if (n >= capacity) {
        // With capacity 4, "abé" takes 4 bytes and the cut at 3 falls inside the é, so it moves
        // back to 2 and leaves "ab".
        n = capacity - 1;
        while (n > 0 && (static_cast<unsigned char>(src[n]) & 0xC0) == 0x80) --n;
    }
    if (n > 0) std::memcpy(dest, src, n);
    dest[n] = '\0';
}

int readInteger(const char* text) {
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

float readDecimal(const char* text) { return static_cast<float>(std::atof(text)); }

int readTruncated(const char* text) {
    const double value = std::atof(text);
    // NaN fails both comparisons below and would reach the cast, whose result is undefined for it.
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace description
