/*
 * Keeps running timers in a list with their due times; they fire only when fireDueTimers is
 * called.
 */
#include "platform/vstgui/CVSTGUITimer.h"

#include "platform/os/Clock.h"

#include <algorithm>
#include <vector>

namespace VSTGUI {

namespace {
std::vector<CVSTGUITimer*>& runningTimers() {
    static std::vector<CVSTGUITimer*> timers;
    return timers;
}
}  // namespace

bool CVSTGUITimer::platformStart() {
    m_nDue = os::clockMilliseconds() + m_nFireTime;
    runningTimers().push_back(this);
    return true;
}

void CVSTGUITimer::platformStop() {
    auto& timers = runningTimers();
    timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
}

void CVSTGUITimer::fireDueTimers() {
    const long now = os::clockMilliseconds();
    // Firing may start, stop or delete timers: work from a copy and recheck each one.
    const std::vector<CVSTGUITimer*> due = runningTimers();
    for (CVSTGUITimer* timer : due) {
        auto& timers = runningTimers();
        // Only the address is compared here, so a timer that has left the list is never
        // dereferenced.
        if (std::find(timers.begin(), timers.end(), timer) == timers.end()) continue;
        if (now < timer->m_nDue) continue;
        // Counted from now, so missed periods are dropped: with a period of 100, a timer due at
        // 1000 and reached at 1250 fires once and is next due at 1350.
        timer->m_nDue = now + timer->m_nFireTime;
        timer->fire();
    }
}

}  // namespace VSTGUI
