/*
 * Runs each timer as a system timer without a window and finds its object again through a map from
 * timer id to object, since the callback gets only the id.
 */
#include "platform/vstgui/CVSTGUITimer.h"

#include "platform/os/Win32Compat.h"

#include <map>

namespace VSTGUI {

struct TimerPlatform {
    static std::map<UINT_PTR, CVSTGUITimer*>& timers() {
        static std::map<UINT_PTR, CVSTGUITimer*> running;
        return running;
    }

    static void CALLBACK timerProc(HWND, UINT, UINT_PTR id, DWORD) {
        // A timer message still queued when its timer was stopped finds no entry here and is
        // dropped.
        auto found = timers().find(id);
        if (found != timers().end()) found->second->fire();
    }
};

bool CVSTGUITimer::platformStart() {
    const UINT_PTR id = SetTimer(nullptr, 0, static_cast<UINT>(m_nFireTime), &TimerPlatform::timerProc);
    if (id == 0) return false;
    m_nId = id;
    TimerPlatform::timers()[id] = this;
    return true;
}

void CVSTGUITimer::platformStop() {
    KillTimer(nullptr, static_cast<UINT_PTR>(m_nId));
    TimerPlatform::timers().erase(static_cast<UINT_PTR>(m_nId));
    m_nId = 0;
}

// The message loop fires Windows timers.
void CVSTGUITimer::fireDueTimers() {}

}  // namespace VSTGUI
