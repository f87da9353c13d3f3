#pragma once
// Counts pthread mutex and rwlock acquisitions (every thread) while a LockCounter lives.
// Available on Linux builds without ThreadSanitizer, which owns those symbols itself.

#include <cstddef>

namespace testsupport {

class LockCounter {
public:
    LockCounter();
    ~LockCounter();
    LockCounter(const LockCounter&) = delete;
    LockCounter& operator=(const LockCounter&) = delete;

    static bool supported();
    std::size_t count() const;

private:
    std::size_t m_nStart;
};

}  // namespace testsupport
