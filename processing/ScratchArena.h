#pragma once
// Bump allocation of long-lived signal buffers from one zeroed block. An owner sums the
// sizes of everything it will take (sizeFor...), creates one arena of that size, takes
// its arrays in a fixed order and frees them all at once by destroying the arena.
// A request that does not fit goes to a chain of overflow arenas instead of failing.
// A block that cannot be obtained (memory exhausted, or a size beyond what can be
// allocated) raises std::bad_alloc, like every other allocation of the system, so that
// whoever builds an owner catches one exception type; nothing is handed out then.

#include <cstdint>

class ScratchArena {
public:
    ScratchArena(int size, unsigned char* external = nullptr, int externalSize = 0);
    ~ScratchArena();
    ScratchArena(const ScratchArena&) = delete;
    ScratchArena& operator=(const ScratchArena&) = delete;

    // Worst-case sizes, alignment loss of 7 bytes per array included.
    static int sizeFor(int elementSize, int count);
    static int sizeForFloats(int count);
    static int sizeFor2D(int elementSize, int rows, int count);
    static int sizeForFloats2D(int rows, int count);

    void* allocate(int bytes);
    void* allocateArray(int elementSize, int count);  // 8-byte aligned address
    float* allocateFloats(int count);
    void** allocate2D(int elementSize, int rows, int count);
    float** allocateFloats2D(int rows, int count);

    // Inspection of this arena alone (not its chain).
    const unsigned char* getBlock() const { return m_pBlock; }
    std::int64_t getUsed() const { return m_nUsed; }
    std::int64_t getCapacity() const { return m_nCapacity; }
    const ScratchArena* getNext() const { return m_pNext; }

private:
    explicit ScratchArena(std::int64_t ownedSize);
    void obtainOwnedBlock(std::int64_t size);
    ScratchArena* overflowFor(std::int64_t size);

    unsigned char* m_pExternal;
    unsigned char* m_pBlock;
    std::int64_t m_nUsed;
    std::int64_t m_nCapacity;
    ScratchArena* m_pNext;
};
