#pragma once
// The few Win32 names the system uses. On Windows they come from the real headers;
// elsewhere the seam defines them with the same values.

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#define MB_OK 0x00000000L
#define MB_ICONERROR 0x00000010L
#define MB_TOPMOST 0x00040000L
#define CP_ACP 0
#define CP_UTF8 65001
#endif
