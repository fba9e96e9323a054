/*
 * Obtains and frees the chained malloc blocks from which the inline allocate() carves its pieces.
 * When the newest block has no room, allocate() calls allocateSlow(), which links in a new block
 * and calls allocate() again. Each block begins with a pointer to its predecessor, the chain
 * release() follows.
 */
#include "engine/formats/Arena.h"

#include <cstdlib>

namespace engine {
namespace {

constexpr size_t kHeaderSize = alignof(std::max_align_t) > sizeof(void*) ? alignof(std::max_align_t) : sizeof(void*);
constexpr size_t kMinimumBlock = 1024;

}  // namespace

void Arena::reset(size_t firstBlockSize) {
    release();
    _nextBlockSize = firstBlockSize < kMinimumBlock ? kMinimumBlock : firstBlockSize;
}

void Arena::release() {
    while (_last) {
        Block* previous = _last->previous;
        std::free(_last);
        _last = previous;
    }
    _cursor = nullptr;
    _end = nullptr;
    _reserved = 0;
    _blockCount = 0;
}

void* Arena::allocateSlow(size_t size, size_t alignment) {
    // Counting the worst alignment padding guarantees that the retry below fits and does not
    // recurse again.
    size_t needed = kHeaderSize + size + alignment;
    size_t blockSize = _nextBlockSize;
    if (blockSize < needed) blockSize = needed;
    auto* block = static_cast<Block*>(std::malloc(blockSize));
    if (!block) return nullptr;
    block->previous = _last;
    _last = block;
    _reserved += blockSize;
    ++_blockCount;
    // Growth doubles so a badly sized first block costs only a logarithmic number of blocks.
    _nextBlockSize = blockSize * 2;
    _cursor = reinterpret_cast<char*>(block) + kHeaderSize;
    _end = reinterpret_cast<char*>(block) + blockSize;
    return allocate(size, alignment);
}

}  // namespace engine
