#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "engine/renderer/Texture2D.h"

namespace engine {

// One background texture load waiting for a loader thread: a file in one alpha mode.
struct TextureLoadRequest {
    std::string path;  // full path
    AlphaMode alpha = AlphaMode::Premultiplied;
    uint64_t load = 0;   // which load of the key: a cancelled one's result is dropped
    bool large = false;  // a file of at least kLargeBytes: its decode takes long
};

// The order in which the texture cache's loader threads take background loads. Not locked:
// the cache's loader state guards it, and every call happens under that lock.
//
// Requests are taken oldest first, except that large files may hold at most `largeSlots()`
// threads at a time (one fewer than there are threads, at least one): with two threads or
// more, one thread is always left for the small pictures, so a slow large picture never holds
// up the small ones behind it. Within that limit a large file is taken before the small ones
// queued with it, so that its long decode overlaps theirs rather than starting last; with one
// thread the order is plainly the order of the requests.
class TextureLoadQueue {
public:
    static constexpr int64_t kLargeBytes = 256 * 1024;

    explicit TextureLoadQueue(unsigned threads = 1) { setThreadCount(threads); }

    // The number of loader threads the order is made for (at least 1).
    void setThreadCount(unsigned threads) { _threads = threads < 1 ? 1 : threads; }
    unsigned threadCount() const { return _threads; }
    unsigned largeSlots() const { return _threads > 1 ? _threads - 1 : 1; }

    void push(TextureLoadRequest request) { _queued.push_back(std::move(request)); }
    // Whether take() would give a request now.
    bool canTake() const;
    // The next request to decode, now counted as decoding until finished(); false when none
    // may be taken now.
    bool take(TextureLoadRequest* outRequest);
    // A request given by take() has been decoded (or dropped).
    void finished(const TextureLoadRequest& request);
    // Drops the queued requests `cancelled` picks (not the ones decoding); how many.
    size_t cancel(const std::function<bool(const TextureLoadRequest&)>& cancelled);
    void clear() { _queued.clear(); }

    size_t queued() const { return _queued.size(); }
    unsigned decoding() const { return _decoding; }
    unsigned largeDecoding() const { return _largeDecoding; }
    // Nothing queued and nothing decoding.
    bool idle() const { return _queued.empty() && _decoding == 0; }

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);
    // The index of the request take() gives, kNone when none may be taken.
    size_t nextIndex() const;

    std::deque<TextureLoadRequest> _queued;
    unsigned _threads = 1;
    unsigned _decoding = 0;
    unsigned _largeDecoding = 0;
};

}  // namespace engine
