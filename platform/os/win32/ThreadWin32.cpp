/*
 * Forwards to Win32; SwitchToThread gives way only to a thread ready on the same processor.
 */
#include "platform/os/Thread.h"

#include "platform/os/Win32Compat.h"

namespace os {

ThreadId currentThreadId() { return static_cast<ThreadId>(GetCurrentThreadId()); }

void yieldThread() { SwitchToThread(); }

void sleepMilliseconds(unsigned long milliseconds) { Sleep(milliseconds); }

}  // namespace os
