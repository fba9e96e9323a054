#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

// Objects handed over by `Ref::autorelease()`; the frame loop drains the current pool once per
// frame, after rendering. Pools nest: a pushed pool collects until it is popped (and drained).
class AutoreleasePool {
public:
    AutoreleasePool();
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    void addObject(Ref* object);
    // Releases every collected object once. Objects autoreleased while draining are kept for the
    // next drain, so a destructor may safely autorelease.
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return _objects.size(); }

    // The innermost live pool; a process-wide bottom pool always exists.
    static AutoreleasePool& current();

private:
    std::vector<Ref*> _objects;
    bool _clearing = false;
};

}  // namespace engine
