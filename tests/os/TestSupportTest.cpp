// The counters that other suites use to show the audio path allocates nothing and takes
// no lock must themselves see allocations and locks.
#include "tests/support/AllocationCounter.h"
#include "tests/support/LockCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <new>
#include <vector>

TEST(AllocationCounter, SeesEveryFormOfNew) {
    if (!testsupport::AllocationCounter::supported()) GTEST_SKIP() << "runtime owns operator new";
    testsupport::AllocationCounter counter;
    auto single = std::make_unique<int>(1);
    auto array = std::make_unique<float[]>(16);
    std::vector<double> vector(8);
    // One allocation each for the int, the float array and the vector's storage for 8 doubles.
    EXPECT_EQ(counter.count(), 3u);
}

TEST(AllocationCounter, CountsNothingWithoutAllocation) {
    testsupport::AllocationCounter counter;
    int local = 3;
    local += 1;
    EXPECT_EQ(local, 4);
    EXPECT_EQ(counter.count(), 0u);
}

TEST(AllocationFailure, FailsEveryAllocationAfterTheAllowedOnes) {
    if (!testsupport::AllocationCounter::supported()) GTEST_SKIP() << "runtime owns operator new";
    // Declared outside the block below, so the results outlive the failure and are checked once
    // allocation works again; the assertions may allocate themselves.
    std::unique_ptr<int> first, second;
    bool secondThrew = false;
    // Starts non-null, so the null found later can only come from the nothrow operator new.
    void* quiet = &secondThrew;
    {
        // One allocation may pass: first uses it up, second throws before it is assigned, and the
        // nothrow form returns null.
        testsupport::AllocationFailure failure(1);
        first = std::make_unique<int>(1);
        try {
            second = std::make_unique<int>(2);
        } catch (const std::bad_alloc&) {
            secondThrew = true;
        }
        quiet = ::operator new(8, std::nothrow);
    }
    EXPECT_NE(first, nullptr);
    EXPECT_TRUE(secondThrew);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(quiet, nullptr);
    auto afterwards = std::make_unique<int>(3);
    EXPECT_NE(afterwards, nullptr);
}

TEST(LockCounter, SeesMutexLocks) {
    if (!testsupport::LockCounter::supported()) GTEST_SKIP() << "lock counting needs Linux without ThreadSanitizer";
    std::mutex mutex;
    testsupport::LockCounter counter;
    { std::lock_guard<std::mutex> guard(mutex); }
    EXPECT_GE(counter.count(), 1u);
}
