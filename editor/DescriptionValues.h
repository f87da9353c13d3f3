#pragma once
// How the description reader turns attribute texts into field values.

#include <cstddef>

namespace description {

// Copies at most capacity - 1 bytes and the terminating zero; a cut never splits a UTF-8
// sequence.
void copyText(char* dest, std::size_t capacity, const char* src);

// The longest leading decimal integer as atoi reads it, 0 without one; numbers beyond
// the int range give its nearest bound.
int readInteger(const char* text);

// The longest leading decimal number as atof reads it, 0 without one.
float readDecimal(const char* text);

// readDecimal cut toward zero; NaN gives 0, numbers beyond the int range its bounds.
int readTruncated(const char* text);

}  // namespace description
