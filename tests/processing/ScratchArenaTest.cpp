#include "processing/ScratchArena.h"

#include <gtest/gtest.h>

#include "tests/support/AllocationCounter.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace {

// As integers, addresses can be tested for divisibility by 8 and ordered even when they belong to
// different blocks.
std::uintptr_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// Tests a single address against the half-open range of the first block, leaving out overflow
// arenas. Callers pass an array's last element to show that the array's end lies within too.
bool inside(const ScratchArena& arena, const void* p) {
    const std::uintptr_t start = address(arena.getBlock());
    return address(p) >= start && address(p) < start + static_cast<std::uintptr_t>(arena.getCapacity());
}

// Counts the overflow arenas without the first one, so 0 means that everything fitted.
int chainLength(const ScratchArena& arena) {
    int n = 0;
    for (const ScratchArena* a = arena.getNext(); a != nullptr; a = a->getNext()) ++n;
    return n;
}

bool allZero(const void* p, std::size_t bytes) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < bytes; ++i)
        if (b[i] != 0) return false;
    return true;
}

}  // namespace

TEST(ScratchArenaSizes, IncludeSevenBytesOfAlignmentLossPerArray) {
    struct Case {
        int result, expected;
    } cases[] = {
        {ScratchArena::sizeFor(1, 0), 7},       {ScratchArena::sizeFor(4, 10), 47},
        {ScratchArena::sizeFor(8, 3), 31},      {ScratchArena::sizeForFloats(10), 47},
        {ScratchArena::sizeForFloats(0), 7},    {ScratchArena::sizeFor2D(4, 3, 10), 3 * 47 + 8 * 3 + 7},
        {ScratchArena::sizeFor2D(2, 0, 10), 7}, {ScratchArena::sizeForFloats2D(6, 1000), 6 * 4007 + 55},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected);
}

TEST(ScratchArenaConstruction, OwnedBlockHasSlackAndIsZero) {
    ScratchArena arena(100);
    EXPECT_EQ(arena.getCapacity(), 132);
    EXPECT_EQ(arena.getUsed(), 0);
    EXPECT_EQ(arena.getNext(), nullptr);
    // The slack has to be zeroed as well, because later requests can be served from it.
    EXPECT_TRUE(allZero(arena.getBlock(), 132));
}

TEST(ScratchArenaFailure, ABlockThatCannotBeHadRaisesTheStandardOutOfMemoryException) {
    struct Case {
        const char* name;
        bool exhaustsMemory;  // needs allocations made to fail
        void (*run)();
    };
    // The lambdas capture nothing, which lets them convert to plain function pointers. The size of
    // -100 stays negative even after the 32 bytes of slack are added.
    const Case cases[] = {
        {"a size beyond what can be allocated", false, [] { ScratchArena arena(-100); }},
        {"memory exhausted for the arena's own block", true,
         [] {
             // Declared before the arena, so that the allocation of the arena's own block is the
             // one that fails.
             testsupport::AllocationFailure failure;
             ScratchArena arena(100);
         }},
        {"memory exhausted for an overflow arena of an array", true,
         [] {
             // Built before failures start, so its own block succeeds and the exception comes from
             // the overflow: 4000 bytes cannot fit in 16 + 32 = 48.
             ScratchArena arena(16);
             testsupport::AllocationFailure failure;
             arena.allocateFloats(1000);
         }},
        {"memory exhausted for an overflow arena of bytes", true,
         [] {
             ScratchArena arena(16);
             testsupport::AllocationFailure failure;
             arena.allocate(1000);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Skips just the cases that depend on forced failures; the oversized request is tested
        // everywhere.
        if (k.exhaustsMemory && !testsupport::AllocationCounter::supported()) continue;
        bool standard = false, other = false;
        try {
            k.run();
        } catch (const std::bad_alloc&) {
            // Also catches types derived from bad_alloc, such as bad_array_new_length.
            standard = true;
        } catch (...) {
            other = true;
        }
        // Fails as well when nothing was thrown, since the flag then stays false.
        EXPECT_TRUE(standard);
        EXPECT_FALSE(other) << "an exception of another type";
    }
}

TEST(ScratchArenaConstruction, UsesLargeEnoughExternalBlockAndZeroesOnlyTheRequestedPart) {
    unsigned char external[256];
    // A non-zero pattern makes visible which bytes the arena clears: the 100 requested, not the
    // 256 it may use.
    std::memset(external, 0xAB, sizeof external);
    {
        ScratchArena arena(100, external, 256);
        EXPECT_EQ(arena.getBlock(), external);
        EXPECT_EQ(arena.getCapacity(), 256);
        EXPECT_EQ(arena.allocate(10), static_cast<void*>(external));
    }
    // Destruction did not release the stack block (the sanitizer build would stop here).
    EXPECT_TRUE(allZero(external, 100));
    for (int i = 100; i < 256; ++i) ASSERT_EQ(external[i], 0xAB) << i;
}

// 50 bytes cannot hold the 100 requested, so the arena takes a block of its own, with slack, and
// leaves the caller's bytes as they were.
TEST(ScratchArenaConstruction, IgnoresTooSmallExternalBlock) {
    unsigned char external[50];
    std::memset(external, 0xAB, sizeof external);
    ScratchArena arena(100, external, 50);
    EXPECT_NE(arena.getBlock(), external);
    EXPECT_EQ(arena.getCapacity(), 132);
    for (unsigned char b : external) ASSERT_EQ(b, 0xAB);
}

TEST(ScratchArenaAllocation, EstimatedSizeServesEveryArrayFromOneBlock) {
    const int n = 333, m = 17;
    // The estimates add up to 1339 + 75 + 1264 = 2678 bytes, which must be enough whatever padding
    // each array needs.
    ScratchArena arena(ScratchArena::sizeForFloats(n) + ScratchArena::sizeForFloats(m) +
                       ScratchArena::sizeForFloats2D(3, 101));
    float* a = arena.allocateFloats(n);
    float* b = arena.allocateFloats(m);
    float** rows = arena.allocateFloats2D(3, 101);
    EXPECT_EQ(arena.getNext(), nullptr);
    EXPECT_TRUE(inside(arena, a));
    EXPECT_TRUE(inside(arena, b + m - 1));
    EXPECT_GE(address(b), address(a + n));
    // The row pointers come first in the block and the row data follows them.
    EXPECT_GE(address(rows[0]), address(rows + 3));
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(address(rows[r]) % 8, 0u) << r;
        EXPECT_TRUE(inside(arena, rows[r] + 100)) << r;
        if (r > 0) {
            EXPECT_GE(address(rows[r]), address(rows[r - 1] + 101)) << r;
        }
    }
    EXPECT_LE(arena.getUsed(), arena.getCapacity());
}

TEST(ScratchArenaAllocation, ArraysAlignTheAddressAfterAnUnalignedFillLevel) {
    ScratchArena arena(100);
    // The offset of 8 expected below holds only if the block itself starts on a multiple of 8.
    ASSERT_EQ(address(arena.getBlock()) % 8, 0u);
    unsigned char* first = static_cast<unsigned char*>(arena.allocate(5));
    EXPECT_EQ(first, arena.getBlock());
    // The fill level of 5 is rounded up to 8 before the 40 bytes are taken, which gives 48 used.
    float* f = arena.allocateFloats(10);
    EXPECT_EQ(address(f), address(arena.getBlock()) + 8);
    EXPECT_EQ(arena.getUsed(), 8 + 4 * 10);
}

TEST(ScratchArenaAllocation, AlignmentIsOfTheAddressNotTheOffset) {
    // The forced alignment fixes the remainder of external + 3 at 3, so the padding is known to be
    // 5 bytes.
    alignas(8) unsigned char external[128] = {};
    unsigned char* block = external + 3;  // 5 bytes short of the next multiple of 8
    ScratchArena arena(64, block, 100);
    void* p = arena.allocateArray(4, 2);
    EXPECT_EQ(address(p) % 8, 0u);
    EXPECT_EQ(p, static_cast<void*>(external + 8));
    EXPECT_EQ(arena.getUsed(), 5 + 8);
}

TEST(ScratchArenaAllocation, BytesAreNotAligned) {
    ScratchArena arena(16);
    auto* a = static_cast<unsigned char*>(arena.allocate(3));
    auto* b = static_cast<unsigned char*>(arena.allocate(3));
    EXPECT_EQ(b - a, 3);
    EXPECT_EQ(arena.getUsed(), 6);
}

TEST(ScratchArenaOverflow, LargeRequestGoesToOverflowAndSmallOneStillUsesFirstBlock) {
    ScratchArena arena(32);                 // capacity 64
    float* big = arena.allocateFloats(20);  // 80 bytes
    ASSERT_NE(arena.getNext(), nullptr);
    EXPECT_FALSE(inside(arena, big));
    EXPECT_TRUE(inside(*arena.getNext(), big + 19));
    EXPECT_EQ(arena.getNext()->getCapacity(), ScratchArena::sizeFor(4, 20) + 32);
    EXPECT_EQ(arena.getUsed(), 0);  // the failed attempt left the fill level alone

    float* small = arena.allocateFloats(4);
    EXPECT_TRUE(inside(arena, small + 3));
    EXPECT_EQ(chainLength(arena), 1);
    for (int i = 0; i < 20; ++i) big[i] = 1.0f;  // overflow memory is usable
}

TEST(ScratchArenaOverflow, TwoRequestsThatDoNotFitTogetherMakeAChainOfTwo) {
    struct Case {
        const char* name;
        bool arrays;
    } cases[] = {{"bytes", false}, {"arrays", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchArena arena(32);  // capacity 64
        void* a = c.arrays ? arena.allocateArray(1, 100) : arena.allocate(100);
        // The first overflow is sized for its own request plus slack, for the array 107 + 32 = 139
        // bytes, so a second 100 needs another arena.
        void* b = c.arrays ? arena.allocateArray(1, 100) : arena.allocate(100);
        ASSERT_EQ(chainLength(arena), 2);
        EXPECT_TRUE(inside(*arena.getNext(), a));
        EXPECT_TRUE(inside(*arena.getNext()->getNext(), b));
        // Later requests walk the chain from the start: the first block still has room
        // for 50 bytes, and 30 more only fit the first overflow's remainder.
        void* d = arena.allocate(50);
        EXPECT_TRUE(inside(arena, d));
        // The first block has 64 - 50 = 14 bytes left, too few for this request.
        void* e = arena.allocate(30);
        EXPECT_TRUE(inside(*arena.getNext(), e));
        EXPECT_EQ(chainLength(arena), 2);
    }
}

TEST(ScratchArenaOverflow, HandsOutZeroedMemoryEverywhere) {
    ScratchArena arena(40);
    std::vector<std::pair<void*, int>> pieces;
    for (int i = 0; i < 12; ++i) {
        // Sizes grow from 7 to 150 elements, so requests soon outgrow the first block and land in
        // overflow arenas.
        const int count = 7 + 13 * i;
        void* p = (i % 2 == 0) ? static_cast<void*>(arena.allocateFloats(count)) : arena.allocate(count);
        // Stores the length in bytes, as a float takes four.
        pieces.emplace_back(p, i % 2 == 0 ? 4 * count : count);
    }
    EXPECT_GE(chainLength(arena), 1);
    // Checked after the last request, so that a later allocation writing into an earlier piece
    // would be noticed.
    for (const auto& piece : pieces) EXPECT_TRUE(allZero(piece.first, static_cast<std::size_t>(piece.second)));
}

TEST(ScratchArenaAllocation, TwoDimensionalTablesFillInRowOrder) {
    ScratchArena arena(ScratchArena::sizeFor2D(2, 4, 9));
    void** table = arena.allocate2D(2, 4, 9);
    EXPECT_EQ(arena.getNext(), nullptr);
    // Four 8-byte pointers end on a multiple of 8 again, so row 0 follows the table without
    // padding.
    EXPECT_EQ(address(table) % 8, 0u);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(address(table[r]) % 8, 0u);
        // Each row follows the previous one, its 18 bytes padded up to the next multiple of 8.
        const std::uintptr_t expected = r == 0 ? address(table + 4) : address(table[r - 1]) + 24;
        EXPECT_EQ(address(table[r]), expected) << r;
    }

    ScratchArena empty(8);
    // A table without rows still yields a non-null pointer, yet takes no bytes and adds no arena.
    void** none = empty.allocate2D(4, 0, 100);
    EXPECT_NE(none, nullptr);
    EXPECT_EQ(empty.getNext(), nullptr);
    EXPECT_EQ(empty.getUsed(), 0);
}
