/*
 * Defers releases: pools collect object pointers and release them when cleared or destroyed. Live
 * pools register on a shared stack whose top is the current one.
 */
#include "engine/base/AutoreleasePool.h"

#include <algorithm>
#include <cassert>

#include "engine/base/Ref.h"

namespace engine {
namespace {

std::vector<AutoreleasePool*>& poolStack() {
    static std::vector<AutoreleasePool*> stack;
    return stack;
}

}  // namespace

AutoreleasePool::AutoreleasePool() {
    _objects.reserve(128);
    poolStack().push_back(this);
}

AutoreleasePool::~AutoreleasePool() {
    clear();
    auto& stack = poolStack();
    auto it = std::find(stack.begin(), stack.end(), this);
    // Searching for the pool, not popping the top, keeps the stack right even if pools are
    // destroyed out of order.
    if (it != stack.end()) stack.erase(it);
}

void AutoreleasePool::addObject(Ref* object) {
    _objects.push_back(object);
}

void AutoreleasePool::clear() {
    assert(!_clearing && "AutoreleasePool::clear is not re-entrant");
    _clearing = true;
    std::vector<Ref*> releasing;
    // Releasing may run destructors that add objects here; the swap keeps them out of the list
    // being walked. An object added twice is released twice.
    releasing.swap(_objects);
    for (Ref* object : releasing) {
        object->release();
    }
    _clearing = false;
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

AutoreleasePool& AutoreleasePool::current() {
    auto& stack = poolStack();
    if (stack.empty()) {
        // The bottom pool lives for the whole process; it registers itself on construction.
        static AutoreleasePool* bottom = new AutoreleasePool();
        (void)bottom;
    }
    return *stack.back();
}

}  // namespace engine
