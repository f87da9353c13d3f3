#pragma once
// Conversions between UTF-8, UTF-16 and the system's ANSI code page, with the contract of
// MultiByteToWideChar / WideCharToMultiByte for terminated input: the result counts the
// units written including the terminator, and 0 means failure (invalid input or an output
// too small; the output then holds no terminated text). On non-Windows builds the system
// code page is UTF-8.

namespace os {

int utf8ToWide(const char* text, char16_t* out, int outUnits);
int ansiToWide(const char* text, char16_t* out, int outUnits);
int wideToUtf8(const char16_t* text, char* out, int outBytes);
int wideToAnsi(const char16_t* text, char* out, int outBytes);

}  // namespace os
