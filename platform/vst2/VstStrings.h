#pragma once
// Bounded text copies for the buffers that cross the interface.

#include <cstddef>

namespace vst2 {

// Length of text, looking at no more than maxLength bytes.
std::size_t boundedLength(const char* text, std::size_t maxLength);

// Copies at most capacity - 1 bytes of source (up to its terminator) into destination and
// terminates it; a null source writes an empty text. Does nothing when destination is null
// or capacity is 0. Never reads more than capacity - 1 bytes of source.
void copyString(char* destination, const char* source, std::size_t capacity);

}  // namespace vst2
