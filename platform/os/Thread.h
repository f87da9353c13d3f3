#pragma once
// The calling thread's identity, yielding and sleeping, straight from the system. On
// Windows the thread library of the compiler's runtime keeps a record of every thread
// that asks it who it is (a block of memory and two handles), which a thread that outlives
// the module (the host's) never gets back once the module is unloaded; the system's own
// calls keep nothing.

#include <cstdint>

namespace os {

// Never kNoThread for a running thread.
using ThreadId = std::uintptr_t;
constexpr ThreadId kNoThread = 0;

ThreadId currentThreadId();
void yieldThread();
void sleepMilliseconds(unsigned long milliseconds);

}  // namespace os
