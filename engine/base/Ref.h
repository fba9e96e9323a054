#pragma once

#include <cassert>
#include <cstdint>

namespace engine {

// Intrusive reference count shared by every engine object.
//
// A new object starts with a count of 1, owned by whoever called `new`. Factories named
// `create...` hand that reference to the autorelease pool (`autorelease()`), so the caller gets
// an object that lives until the end of the frame unless something retains it. Containers,
// parents and `RefPtr` members retain what they keep.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    // Inline: every visit holds each child it walks, thousands of times per frame.
    void retain() {
        assert(_referenceCount > 0 && "retain of a dead object");
        ++_referenceCount;
    }
    // Drops one reference; deletes the object when the count reaches zero.
    void release() {
        assert(_referenceCount > 0 && "release of a dead object");
        if (--_referenceCount == 0) delete this;
    }
    // Hands one reference to the current autorelease pool, which releases it when drained.
    Ref* autorelease();

    uint32_t getReferenceCount() const { return _referenceCount; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    uint32_t _referenceCount = 1;
};

}  // namespace engine
