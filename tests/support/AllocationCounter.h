#pragma once
// Counts calls of the global operator new (every form) while an AllocationCounter lives,
// and makes them fail on request.
// The test executables replace operator new/delete with counting versions over malloc.

#include <cstddef>

namespace testsupport {

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    // False where the runtime owns operator new (ThreadSanitizer); count() is then 0.
    static bool supported();

    // Allocations made by any thread since construction.
    std::size_t count() const;

private:
    std::size_t m_nStart;
};

// While it lives, every allocation after the first `allowed` (by any thread) fails: the
// throwing forms of operator new throw std::bad_alloc, the others answer null. Supported
// where AllocationCounter is.
class AllocationFailure {
public:
    explicit AllocationFailure(std::size_t allowed = 0);
    ~AllocationFailure();
    AllocationFailure(const AllocationFailure&) = delete;
    AllocationFailure& operator=(const AllocationFailure&) = delete;
};

}  // namespace testsupport
