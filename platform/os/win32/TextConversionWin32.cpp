#include "platform/os/TextConversion.h"
#include "platform/os/Win32Compat.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 wide characters on Windows");

namespace os {

int utf8ToWide(const char* text, char16_t* out, int outUnits) {
    // A size of 0 must stop here: the API would take it as a question about the required size and
    // return a nonzero count without writing.
    if (text == nullptr || out == nullptr || outUnits <= 0) return 0;
    return MultiByteToWideChar(CP_UTF8, 0, text, -1, reinterpret_cast<wchar_t*>(out), outUnits);
}

int ansiToWide(const char* text, char16_t* out, int outUnits) {
    if (text == nullptr || out == nullptr || outUnits <= 0) return 0;
    return MultiByteToWideChar(CP_ACP, 0, text, -1, reinterpret_cast<wchar_t*>(out), outUnits);
}

int wideToUtf8(const char16_t* text, char* out, int outBytes) {
    if (text == nullptr || out == nullptr || outBytes <= 0) return 0;
    return WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<const wchar_t*>(text), -1, out, outBytes, nullptr, nullptr);
}

int wideToAnsi(const char16_t* text, char* out, int outBytes) {
    if (text == nullptr || out == nullptr || outBytes <= 0) return 0;
    return WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const wchar_t*>(text), -1, out, outBytes, nullptr, nullptr);
}

}  // namespace os
