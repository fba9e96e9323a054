#pragma once

#include <cstddef>
#include <utility>

namespace engine {

// An owning pointer to a reference-counted object (anything with retain()/release()).
// Assignment retains the new object before releasing the old one, so self-assignment is safe.
// `RefPtr<T>::adopt(p)` takes over a reference the caller already owns (for example a `new`
// object's initial count) without retaining again.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* object) : _ptr(object) {
        if (_ptr) _ptr->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other._ptr) {}
    RefPtr(RefPtr&& other) noexcept : _ptr(other._ptr) { other._ptr = nullptr; }
    template <typename U>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}
    ~RefPtr() {
        if (_ptr) _ptr->release();
    }

    static RefPtr adopt(T* object) {
        RefPtr result;
        result._ptr = object;
        return result;
    }

    RefPtr& operator=(const RefPtr& other) {
        reset(other._ptr);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            T* old = _ptr;
            _ptr = other._ptr;
            other._ptr = nullptr;
            if (old) old->release();
        }
        return *this;
    }
    RefPtr& operator=(T* object) {
        reset(object);
        return *this;
    }
    RefPtr& operator=(std::nullptr_t) {
        reset(nullptr);
        return *this;
    }

    void reset(T* object = nullptr) {
        if (object) object->retain();
        T* old = _ptr;
        _ptr = object;
        if (old) old->release();
    }

    T* get() const { return _ptr; }
    T* operator->() const { return _ptr; }
    T& operator*() const { return *_ptr; }
    explicit operator bool() const { return _ptr != nullptr; }
    operator T*() const { return _ptr; }

private:
    T* _ptr = nullptr;
};

}  // namespace engine
