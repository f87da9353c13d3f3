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
// WM_CTLCOLORSTATIC and WM_CTLCOLORBTN of the frame window: the colours a NativeChildColors
// attached to the child. False for a child without them (the system's look).
bool nativeChildColors(HWND child, HDC dc, LRESULT& brush);
// WM_DRAWITEM of the frame window: draws an owner-drawn push button in its colours (push
// buttons ignore WM_CTLCOLORBTN). False for a child without them.
bool drawNativeChild(const DRAWITEMSTRUCT& item);

}  // namespace win32
}  // namespace VSTGUI
