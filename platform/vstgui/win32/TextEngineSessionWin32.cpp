#include "platform/vstgui/TextEngineSession.h"

#include "platform/vstgui/win32/Win32Internal.h"

// GDI+ needs the OLE property types that the lean Windows headers leave out, first.
#include <objidl.h>

#include <gdiplus.h>

namespace VSTGUI {

namespace {

// A slim lock needs neither creation nor destruction: nothing of it outlives the module.
SRWLOCK g_lock = SRWLOCK_INIT;
int g_nSessions = 0;
bool g_bStarted = false;
ULONG_PTR g_token = 0;

// The GDI+ headers cache the generic font families and string formats in wrappers they
// allocate on first use and never free; the objects inside belong to GDI+. The wrappers
// go when GDI+ does (their memory only), so that none is left behind after the module is
// unloaded and none outlives the GDI+ it came from.
void releaseCachedGenerics() {
    void** caches[] = {&Gdiplus::_GdipFontFamilyCachedGenericMonospace, &Gdiplus::_GdipFontFamilyCachedGenericSansSerif,
                       &Gdiplus::_GdipFontFamilyCachedGenericSerif, &Gdiplus::_GdipStringFormatCachedGenericDefault,
                       &Gdiplus::_GdipStringFormatCachedGenericTypographic};
    for (void** cache : caches) {
        if (*cache != nullptr) Gdiplus::DllExports::GdipFree(*cache);
        *cache = nullptr;
    }
}

}  // namespace

TextEngineSession::TextEngineSession() : m_bRunning(false) {
    AcquireSRWLockExclusive(&g_lock);
    if (g_nSessions++ == 0) {
        Gdiplus::GdiplusStartupInput input;
        g_bStarted = Gdiplus::GdiplusStartup(&g_token, &input, nullptr) == Gdiplus::Ok;
    }
    m_bRunning = g_bStarted;
    ReleaseSRWLockExclusive(&g_lock);
}

TextEngineSession::~TextEngineSession() {
    AcquireSRWLockExclusive(&g_lock);
    if (--g_nSessions == 0 && g_bStarted) {
        releaseCachedGenerics();
        Gdiplus::GdiplusShutdown(g_token);
        g_bStarted = false;
        g_token = 0;
    }
    ReleaseSRWLockExclusive(&g_lock);
}

int TextEngineSession::count() {
    AcquireSRWLockShared(&g_lock);
    const int sessions = g_nSessions;
    ReleaseSRWLockShared(&g_lock);
    return sessions;
}

}  // namespace VSTGUI
