#include "editor/ToolTipText.h"

#include "platform/os/TextConversion.h"
#include "platform/os/Win32Compat.h"

#include <cstdio>

namespace {

constexpr int kWideUnits = 512;

// From the system code page to UTF-16; elsewhere than Windows that code page is UTF-8.
int systemToWide(const char* text, char16_t* out, int outUnits) {
#ifdef _WIN32
    return MultiByteToWideChar(CP_ACP, 0, text, -1, reinterpret_cast<wchar_t*>(out), outUnits);
#else
    return os::utf8ToWide(text, out, outUnits);
#endif
}

}  // namespace

bool makeToolTipText(const char* text, bool utf8, char* out, int outBytes) {
    if (out == nullptr || outBytes <= 0) return false;
    out[0] = '\0';
    if (text == nullptr || text[0] == '\0') return false;
    if (utf8) {
        std::snprintf(out, static_cast<std::size_t>(outBytes), "%s", text);
        return true;
    }
    char16_t wide[kWideUnits];
    if (systemToWide(text, wide, kWideUnits) <= 0 || os::wideToUtf8(wide, out, outBytes) <= 0) {
        out[0] = '\0';
        return false;
    }
    return true;
}
