#pragma once
#include "platform/runtime/RuntimeError.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace runtime {

// The most memory one array may take. A larger resize raises Out of memory (7) instead of
// asking the system for it, so that a number read from a file cannot make the process
// allocate without bound.
inline constexpr size_t MaxArrayBytes = size_t(16) << 20;

// An array of the run-time with lower bound 0. It has no indexes until it is first resized;
// new elements are value-initialised (empty values, 0 numbers).
template <class T> class Array {
  public:
    // The highest index, -1 while the array has no indexes.
    int32_t UpperBound() const { return static_cast<int32_t>(m_items.size()) - 1; }

    // Resizes to the indexes 0 to upper, keeping the elements both ranges share. A negative
    // upper raises Subscript out of range (9); one beyond MaxArrayBytes, Out of memory (7).
    // On an error the array is unchanged.
    void ResizePreserve(int32_t upper) {
        if (upper < 0)
            RaiseError(ErrSubscriptOutOfRange);
        const size_t count = static_cast<size_t>(upper) + 1;
        if (count > MaxArrayBytes / sizeof(T))
            RaiseError(ErrOutOfMemory);
        try {
            m_items.resize(count);
        } catch (const std::bad_alloc&) {
            RaiseError(ErrOutOfMemory);
        }
    }

    // The element at index; Subscript out of range (9) outside 0 to UpperBound().
    T& operator()(int32_t index) { return m_items[Checked(index)]; }
    const T& operator()(int32_t index) const { return m_items[Checked(index)]; }

  private:
    std::vector<T> m_items;
    size_t Checked(int32_t index) const {
        if (index < 0 || index > UpperBound())
            RaiseError(ErrSubscriptOutOfRange);
        return static_cast<size_t>(index);
    }
};

} // namespace runtime
