/*
 * Measures and copies text within a byte limit, so that an unterminated source is not read past
 * that limit.
 */
#include "platform/vst2/VstStrings.h"

#include <cstring>

namespace vst2 {

std::size_t boundedLength(const char* text, std::size_t maxLength) {
    if (text == nullptr) return 0;
    std::size_t length = 0;
    while (length < maxLength && text[length] != '\0') ++length;
    return length;
}

void copyString(char* destination, const char* source, std::size_t capacity) {
    if (destination == nullptr || capacity == 0) return;
    const std::size_t length = boundedLength(source, capacity - 1);
    // memmove allows source and destination to overlap; a zero length skips the call, since source
    // may then be null.
    if (length > 0) std::memmove(destination, source, length);
    destination[length] = '\0';
}

}  // namespace vst2
