#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

// Storage handed out for one frame and taken back all at once: blocks of default-constructed
// elements that never move, so every pointer handed out stays valid until reset(). Elements
// are reused, not destroyed, by the next frame; whoever takes one overwrites what it needs.
template <typename T, size_t kBlockSize>
class FramePool {
public:
    // `count` contiguous elements; nullptr for a count below 1.
    T* allocate(size_t count) {
        if (_current < _blocks.size()) {
            Block& block = _blocks[_current];
            if (block.items.size() - block.used >= count && count > 0) {
                T* p = block.items.data() + block.used;
                block.used += count;
                return p;
            }
        }
        return allocateSlow(count);
    }

    // Everything handed out is free again.
    void reset() {
        for (size_t i = 0; i <= _current && i < _blocks.size(); ++i) _blocks[i].used = 0;
        _current = 0;
    }

    // Elements handed out since the last reset (the unused ends of full blocks included).
    template <typename F>
    void forEachUsed(F&& f) {
        for (size_t i = 0; i <= _current && i < _blocks.size(); ++i) {
            for (size_t k = 0; k < _blocks[i].used; ++k) f(_blocks[i].items[k]);
        }
    }

private:
    struct Block {
        std::vector<T> items;
        size_t used = 0;
    };

    // Out of line, so that the common case above inlines into its callers.
    [[gnu::noinline]] T* allocateSlow(size_t count) {
        if (count == 0) return nullptr;
        while (_current + 1 < _blocks.size()) {
            Block& next = _blocks[++_current];
            next.used = 0;
            if (next.items.size() >= count) {
                next.used = count;
                return next.items.data();
            }
        }
        // A block of its own for a large request; earlier blocks keep their places.
        _blocks.emplace_back();
        Block& block = _blocks.back();
        block.items.resize(std::max(kBlockSize, count));
        block.used = count;
        _current = _blocks.size() - 1;
        return block.items.data();
    }

    std::vector<Block> _blocks;
    size_t _current = 0;
};

}  // namespace engine
