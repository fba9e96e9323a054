/*
 * Picks which queued texture load a loader thread decodes next and counts the loads in progress.
 * nextIndex() makes the choice for both canTake() and take(), so their answers agree while the
 * caller holds the lock. A successful take() must be paired with one finished() carrying the same
 * `large` flag, or the counts stay raised.
 */
#include "engine/renderer/TextureLoadQueue.h"

namespace engine {

size_t TextureLoadQueue::nextIndex() const {
    if (_queued.empty()) return kNone;
    if (_threads == 1) return 0;
    // With 3 threads and 2 large files decoding, a queue of large, small, small gives index 1.
    const bool largeAllowed = _largeDecoding < largeSlots();
    size_t firstSmall = kNone;
    for (size_t i = 0; i < _queued.size(); ++i) {
        if (_queued[i].large) {
            if (largeAllowed) return i;
        } else if (firstSmall == kNone) {
            firstSmall = i;
            if (!largeAllowed) break;
        }
    }
    return firstSmall;
}

bool TextureLoadQueue::canTake() const {
    return nextIndex() != kNone;
}

bool TextureLoadQueue::take(TextureLoadRequest* outRequest) {
    const size_t index = nextIndex();
    if (index == kNone) return false;
    auto it = _queued.begin() + static_cast<std::ptrdiff_t>(index);
    *outRequest = std::move(*it);
    _queued.erase(it);
    ++_decoding;
    if (outRequest->large) ++_largeDecoding;
    return true;
}

void TextureLoadQueue::finished(const TextureLoadRequest& request) {
    if (_decoding > 0) --_decoding;
    if (request.large && _largeDecoding > 0) --_largeDecoding;
}

size_t TextureLoadQueue::cancel(const std::function<bool(const TextureLoadRequest&)>& cancelled) {
    size_t dropped = 0;
    for (auto it = _queued.begin(); it != _queued.end();) {
        if (cancelled(*it)) {
            it = _queued.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    return dropped;
}

}  // namespace engine
