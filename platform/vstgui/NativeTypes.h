#pragma once
// The native window and message-parameter types of the window-message hook, without
// pulling the platform headers into every view.

#include <cstdint>

#ifdef _WIN32
struct HWND__;
namespace VSTGUI {
using HWND = ::HWND__*;
using WPARAM = unsigned long long;  // UINT_PTR on 64-bit Windows
using LPARAM = long long;           // LONG_PTR on 64-bit Windows
}  // namespace VSTGUI
#else
namespace VSTGUI {
using HWND = void*;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
}  // namespace VSTGUI
#endif
