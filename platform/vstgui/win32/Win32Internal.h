#pragma once
// What the Windows files of the kit share among themselves.

#include "platform/os/Win32Compat.h"

#include <string>

namespace VSTGUI {
namespace win32 {

HINSTANCE moduleInstance();
std::wstring widen(const char* utf8);
std::string narrow(const wchar_t* wide);

// WM_CTLCOLOREDIT of the frame window: colours an edit box the kit opened. False for
// other edit controls.
bool editBoxColors(HWND edit, HDC dc, LRESULT& brush);

}  // namespace win32
}  // namespace VSTGUI
