/*
 * Runs a repeating callback through platformStart and platformStop, with m_bRunning making
 * repeated start and stop calls harmless. The destructor stops the timer, and fire holds a
 * reference so the object outlives its own callback.
 */
#include "platform/vstgui/CVSTGUITimer.h"

namespace VSTGUI {

CVSTGUITimer::CVSTGUITimer(Callback callback, int fireTimeMs)
    : m_callback(std::move(callback)), m_nFireTime(fireTimeMs < 1 ? 1 : fireTimeMs) {}

CVSTGUITimer::~CVSTGUITimer() { stop(); }

bool CVSTGUITimer::start() {
    if (m_bRunning) return true;
    m_bRunning = platformStart();
    return m_bRunning;
}

bool CVSTGUITimer::stop() {
    if (!m_bRunning) return false;
    platformStop();
    m_bRunning = false;
    return true;
}

bool CVSTGUITimer::setFireTime(int fireTimeMs) {
    // Zero and negative times become 1 ms.
    m_nFireTime = fireTimeMs < 1 ? 1 : fireTimeMs;
    if (!m_bRunning) return true;
    stop();
    return start();
}

void CVSTGUITimer::fire() {
    if (!m_bRunning || !m_callback) return;
    // The callback may stop or release this timer.
    remember();
    Callback callback = m_callback;
    callback(this);
    forget();
}

}  // namespace VSTGUI
