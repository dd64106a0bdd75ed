// An allocator that leaves trivial elements uninitialised when a vector grows, so that a large
// buffer's pages are first written, and faulted in, by whichever threads fill it.
#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace orbitscope {

template <class T>
class DefaultInitAllocator : public std::allocator<T> {
  public:
    using std::allocator<T>::allocator;
    template <class U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };

    template <class U>
    void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(place)) U;
    }
    template <class U, class... Args>
    void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

}  // namespace orbitscope
