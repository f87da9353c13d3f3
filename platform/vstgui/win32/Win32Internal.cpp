/*
 * Supplies the module handle and converts text between UTF-8 and UTF-16 for Windows calls.
 */
#include "platform/vstgui/win32/Win32Internal.h"

#include "platform/os/Resources.h"

#include <vector>

namespace VSTGUI {
namespace win32 {

HINSTANCE moduleInstance() {
    auto module = static_cast<HINSTANCE>(os::moduleHandle());
    // Without a handle from os, the one of the process's executable is used.
    return module != nullptr ? module : GetModuleHandleW(nullptr);
}

std::wstring widen(const char* utf8) {
    if (utf8 == nullptr || *utf8 == '\0') return std::wstring();
    // A length of -1 makes the call count the terminating zero too: "ab" gives 3 units, so the
    // buffer ends in a zero and the string can be built from its pointer.
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (units <= 0) return std::wstring();
    std::vector<wchar_t> buffer(static_cast<std::size_t>(units));
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, buffer.data(), units);
    return std::wstring(buffer.data());
}

std::string narrow(const wchar_t* wide) {
    if (wide == nullptr || *wide == L'\0') return std::string();
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return std::string();
    std::vector<char> buffer(static_cast<std::size_t>(bytes));
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, buffer.data(), bytes, nullptr, nullptr);
    return std::string(buffer.data());
}

}  // namespace win32
}  // namespace VSTGUI
