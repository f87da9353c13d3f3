#pragma once

#include "platform/vstgui/CBaseObject.h"

#include <functional>

namespace VSTGUI {

struct TimerPlatform;

// A repeating timer on the user-interface thread. On Windows a thread timer (SetTimer
// without a window) that the message loop fires; elsewhere fireDueTimers fires it, which
// the frame's idle pass calls.
class CVSTGUITimer : public CBaseObject {
public:
    using Callback = std::function<void(CVSTGUITimer*)>;

    CVSTGUITimer(Callback callback, int fireTimeMs);
    ~CVSTGUITimer() override;
    CVSTGUITimer(const CVSTGUITimer&) = delete;
    CVSTGUITimer& operator=(const CVSTGUITimer&) = delete;

    bool start();
    bool stop();
    bool isRunning() const { return m_bRunning; }
    // Restarts a running timer with the new time.
    bool setFireTime(int fireTimeMs);
    int getFireTime() const { return m_nFireTime; }

    // Fires every running timer whose time has come (no effect on Windows).
    static void fireDueTimers();

private:
    friend struct TimerPlatform;
    void fire();
    bool platformStart();
    void platformStop();

    Callback m_callback;
    int m_nFireTime;
    bool m_bRunning = false;
    long m_nDue = 0;               // posix: clock reading of the next firing
    unsigned long long m_nId = 0;  // Windows: the timer id
};

}  // namespace VSTGUI
