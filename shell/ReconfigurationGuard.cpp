#include "shell/ReconfigurationGuard.h"

bool ReconfigurationGuard::tryEnter() {
    const os::ThreadId self = os::currentThreadId();
    // Only the calling thread stores its own id, so a match proves ownership and m_nDepth needs no
    // atomic access.
    if (m_owner.load(std::memory_order_acquire) == self) {
        ++m_nDepth;
        return true;
    }
    os::ThreadId free = os::kNoThread;
    if (!m_owner.compare_exchange_strong(free, self, std::memory_order_acquire)) return false;
    m_nDepth = 1;
    return true;
}

void ReconfigurationGuard::enter() {
    while (!tryEnter()) os::yieldThread();
}

void ReconfigurationGuard::leave() {
    if (--m_nDepth == 0) m_owner.store(os::kNoThread, std::memory_order_release);
}

ReconfigurationScope::ReconfigurationScope(ReconfigurationGuard& guard) : m_guard(guard) { guard.enter(); }

ReconfigurationScope::~ReconfigurationScope() { m_guard.leave(); }
