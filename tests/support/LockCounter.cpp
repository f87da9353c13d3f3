/*
 * Puts its own pthread lock functions in front of the C library's, adding one to a global total
 * before forwarding each call. LockCounter reports the growth of that total since its
 * construction. Where interposing is switched off, the total stays at zero and supported() answers
 * false.
 */
#include "tests/support/LockCounter.h"

#include <atomic>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUARVEL_NO_LOCK_COUNTING 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) || !defined(__linux__)
#define QUARVEL_NO_LOCK_COUNTING 1
#endif

namespace {
std::atomic<std::size_t> g_locks{0};
}

#ifndef QUARVEL_NO_LOCK_COUNTING
#include <dlfcn.h>
#include <pthread.h>

namespace {
template <typename Fn>
Fn nextSymbol(const char* name) {
    // RTLD_NEXT searches past this module, so the real function is found and the wrapper doesn't
    // call itself.
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}
}  // namespace

// Interposed on the C library's versions; each counts and forwards.
extern "C" {
int pthread_mutex_lock(pthread_mutex_t* m) {
    // Looked up on the first call and kept for later ones.
    static auto real = nextSymbol<int (*)(pthread_mutex_t*)>("pthread_mutex_lock");
    g_locks.fetch_add(1, std::memory_order_relaxed);
    return real(m);
}
int pthread_mutex_trylock(pthread_mutex_t* m) {
    static auto real = nextSymbol<int (*)(pthread_mutex_t*)>("pthread_mutex_trylock");
    // Counts the attempt, so a trylock that finds the mutex busy is included.
    g_locks.fetch_add(1, std::memory_order_relaxed);
    return real(m);
}
int pthread_rwlock_rdlock(pthread_rwlock_t* l) {
    static auto real = nextSymbol<int (*)(pthread_rwlock_t*)>("pthread_rwlock_rdlock");
    g_locks.fetch_add(1, std::memory_order_relaxed);
    return real(l);
}
int pthread_rwlock_wrlock(pthread_rwlock_t* l) {
    static auto real = nextSymbol<int (*)(pthread_rwlock_t*)>("pthread_rwlock_wrlock");
    g_locks.fetch_add(1, std::memory_order_relaxed);
    return real(l);
}
}
#endif

namespace testsupport {

LockCounter::LockCounter() : m_nStart(g_locks.load()) {}
LockCounter::~LockCounter() = default;
bool LockCounter::supported() {
#ifdef QUARVEL_NO_LOCK_COUNTING
    return false;
#else
    return true;
#endif
}
std::size_t LockCounter::count() const { return g_locks.load() - m_nStart; }

}  // namespace testsupport
