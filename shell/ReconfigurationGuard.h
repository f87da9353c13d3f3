#pragma once
// Keeps the changes of an effect's configuration (sample rate, block size, arrangements,
// rebuilding, resuming or suspending the algorithm) apart when two host threads make them;
// the audio thread never takes it. A thread that holds the guard may enter it again.

#include "platform/os/Thread.h"

#include <atomic>

class ReconfigurationGuard {
public:
    ReconfigurationGuard() = default;
    ReconfigurationGuard(const ReconfigurationGuard&) = delete;
    ReconfigurationGuard& operator=(const ReconfigurationGuard&) = delete;

    void enter();
    bool tryEnter();
    void leave();

private:
    // The system's thread ids: asking the runtime's thread library would leave a record
    // behind for every host thread once the module is unloaded.
    std::atomic<os::ThreadId> m_owner{os::kNoThread};
    int m_nDepth = 0;  // used by the holding thread only
};

// Holds the guard for a scope, waiting for it.
class ReconfigurationScope {
public:
    explicit ReconfigurationScope(ReconfigurationGuard& guard);
    ~ReconfigurationScope();
    ReconfigurationScope(const ReconfigurationScope&) = delete;
    ReconfigurationScope& operator=(const ReconfigurationScope&) = delete;

private:
    ReconfigurationGuard& m_guard;
};
