#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// A bump allocator: memory comes from a few large blocks and is given back all at once.
//
// Readers that build a tree of small records (the JSON reader) put every record and string
// here, so building costs one allocation per block instead of one per node, and freeing the
// tree is freeing the blocks. The first block has the size given to reset(); later blocks
// double, so a well-sized first block is the only allocation.
//
// Not thread-safe; one owner.
class Arena {
public:
    Arena() = default;
    ~Arena() { release(); }
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    // Frees everything and sets the size of the next block allocated.
    void reset(size_t firstBlockSize);
    // Frees every block; pointers handed out before become invalid.
    void release();

    // `size` bytes aligned to `alignment` (a power of two, at most alignof(max_align_t)).
    // Returns nullptr only when the system is out of memory.
    void* allocate(size_t size, size_t alignment) {
        uintptr_t at = (reinterpret_cast<uintptr_t>(_cursor) + (alignment - 1)) & ~(alignment - 1);
        if (_cursor && at + size <= reinterpret_cast<uintptr_t>(_end)) {
            _cursor = reinterpret_cast<char*>(at + size);
            return reinterpret_cast<void*>(at);
        }
        return allocateSlow(size, alignment);
    }

    template <typename T>
    T* allocateArray(size_t count) {
        return static_cast<T*>(allocate(sizeof(T) * count, alignof(T)));
    }

    // Bytes obtained from the system, block headers included.
    size_t getReservedBytes() const { return _reserved; }
    size_t getBlockCount() const { return _blockCount; }

private:
    struct Block {
        Block* previous;
    };

    void* allocateSlow(size_t size, size_t alignment);

    char* _cursor = nullptr;
    char* _end = nullptr;
    Block* _last = nullptr;
    size_t _nextBlockSize = 4096;
    size_t _reserved = 0;
    size_t _blockCount = 0;
};

}  // namespace engine
