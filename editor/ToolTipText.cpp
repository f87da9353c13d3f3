#include "editor/ToolTipText.h"

#include "platform/os/TextConversion.h"

#include <cstdio>

namespace {

constexpr int kWideUnits = 512;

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
    // From the system code page; elsewhere than Windows that code page is UTF-8.
    if (os::ansiToWide(text, wide, kWideUnits) <= 0 || os::wideToUtf8(wide, out, outBytes) <= 0) {
        out[0] = '\0';
        return false;
    }
    return true;
}
