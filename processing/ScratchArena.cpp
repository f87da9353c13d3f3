#include "processing/ScratchArena.h"

#include <cstring>
#include <new>

namespace {
// Owned blocks carry this much beyond the requested size.
constexpr std::int64_t kSlack = 32;
constexpr std::uintptr_t kAlignment = 8;
}  // namespace

ScratchArena::ScratchArena(int size, unsigned char* external, int externalSize)
    : m_pExternal(external), m_pBlock(nullptr), m_nUsed(0), m_nCapacity(0), m_pNext(nullptr) {
    if (external != nullptr && externalSize >= size) {
        m_pBlock = external;
        m_nCapacity = externalSize;
        // Only the requested size is zeroed, though the whole external block can be handed out;
        // beyond that size the caller's bytes remain.
        if (size > 0) std::memset(external, 0, static_cast<std::size_t>(size));
    } else {
        obtainOwnedBlock(size);
    }
}

ScratchArena::ScratchArena(std::int64_t ownedSize)
    : m_pExternal(nullptr), m_pBlock(nullptr), m_nUsed(0), m_nCapacity(0), m_pNext(nullptr) {
    obtainOwnedBlock(ownedSize);
}

ScratchArena::~ScratchArena() {
    delete m_pNext;
    // An external block stays with the caller; equal pointers mark it as not owned.
    if (m_pBlock != m_pExternal) delete[] m_pBlock;
}

void ScratchArena::obtainOwnedBlock(std::int64_t size) {
    const std::int64_t total = size + kSlack;
    // A size that cannot be had is out of memory too.
    if (total < 0) throw std::bad_alloc();
    // The empty parentheses zero the whole block, slack included.
    m_pBlock = new unsigned char[static_cast<std::size_t>(total)]();
    m_nCapacity = total;
}

// The extra 7 bytes cover the worst padding to an 8-byte boundary: 10 floats need 47.
int ScratchArena::sizeFor(int elementSize, int count) { return elementSize * count + 7; }

int ScratchArena::sizeForFloats(int count) { return sizeFor(4, count); }

int ScratchArena::sizeFor2D(int elementSize, int rows, int count) {
    // Each row and the pointer table may need padding of its own: 2 rows of 10 floats give 2 * 47
    // + 23 = 117.
    return rows * sizeFor(elementSize, count) + sizeFor(8, rows);
}

int ScratchArena::sizeForFloats2D(int rows, int count) { return sizeFor2D(4, rows, count); }

ScratchArena* ScratchArena::overflowFor(std::int64_t size) {
    // The size matters only when the next arena is created; an existing one is returned whatever
    // its capacity, and the caller's loop goes on past it if needed.
    if (m_pNext == nullptr) m_pNext = new ScratchArena(size);
    return m_pNext;
}

void* ScratchArena::allocate(int bytes) {
    // The search ends because a newly created arena holds the request plus slack. It starts at
    // this arena each time, so space left here can still serve a smaller request later. The piece
    // starts right at the fill level, without alignment.
    for (ScratchArena* arena = this;; arena = arena->overflowFor(bytes)) {
        const std::int64_t level = arena->m_nUsed + bytes;
        if (level <= arena->m_nCapacity) {
            unsigned char* p = arena->m_pBlock + arena->m_nUsed;
            arena->m_nUsed = level;
            return p;
        }
    }
}

void* ScratchArena::allocateArray(int elementSize, int count) {
    // Formed in 64 bits so that a product beyond int never hands out a short array.
    const std::int64_t bytes = static_cast<std::int64_t>(elementSize) * count;
    for (ScratchArena* arena = this;; arena = arena->overflowFor(bytes + 7)) {
        const std::uintptr_t fill =
            reinterpret_cast<std::uintptr_t>(arena->m_pBlock) + static_cast<std::uintptr_t>(arena->m_nUsed);
        const std::uintptr_t start = (fill + kAlignment - 1) & ~(kAlignment - 1);
        const std::int64_t offset =
            static_cast<std::int64_t>(start - reinterpret_cast<std::uintptr_t>(arena->m_pBlock));
        const std::int64_t level = offset + bytes;
        if (level <= arena->m_nCapacity) {
            arena->m_nUsed = level;
            return arena->m_pBlock + offset;
        }
    }
}

float* ScratchArena::allocateFloats(int count) { return static_cast<float*>(allocateArray(4, count)); }

void** ScratchArena::allocate2D(int elementSize, int rows, int count) {
    void** table = static_cast<void**>(allocateArray(8, rows));
    // Each row is a request of its own and may land in a different arena, so rows must be reached
    // through the table, not by stepping from one to the next.
    for (int r = 0; r < rows; ++r) table[r] = allocateArray(elementSize, count);
    return table;
}

float** ScratchArena::allocateFloats2D(int rows, int count) {
    // Same layout as allocate2D (4, rows, count), with the table typed from the start.
    float** table = static_cast<float**>(allocateArray(8, rows));
    // The table's entries are 8 bytes each, so it has to be allocated as pointers and not as
    // floats.
    for (int r = 0; r < rows; ++r) table[r] = allocateFloats(count);
    return table;
}
