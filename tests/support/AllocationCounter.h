#pragma once
// Counts calls of the global operator new (every form) while an AllocationCounter lives.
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

}  // namespace testsupport
