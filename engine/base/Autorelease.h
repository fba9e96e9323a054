#pragma once

#include <utility>

namespace engine {

// The tail of every `create...` factory: `object` is new (count 1); when `init(object)`
// succeeds it is handed to the autorelease pool and returned, otherwise it is destroyed and
// the factory returns nullptr.
template <typename T, typename Init>
T* autoreleaseIfInitialised(T* object, Init&& init) {
    if (!std::forward<Init>(init)(object)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace engine
