/*
 * Forwards to the system's thread calls. The id is the pthread handle as an integer, which a later
 * thread may receive again.
 */
#include "platform/os/Thread.h"

#include <pthread.h>
#include <sched.h>

#include <chrono>
#include <thread>

namespace os {

ThreadId currentThreadId() { return reinterpret_cast<ThreadId>(reinterpret_cast<void*>(pthread_self())); }

void yieldThread() { sched_yield(); }

void sleepMilliseconds(unsigned long milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace os
