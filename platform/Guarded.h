// A value that several threads read and one occasionally replaces (installed hooks,
// settings): each read takes a copy under the lock, so a caller never works on a value
// that is being replaced, and a call through a copied hook runs outside the lock.
#pragma once
#include <mutex>
#include <utility>

namespace platform {

template <class T> class Guarded {
public:
    T get() const
    {
        std::lock_guard lk(m_);
        return value_;
    }
    // Installs v and returns the value it replaces.
    T exchange(T v)
    {
        std::lock_guard lk(m_);
        std::swap(value_, v);
        return v;
    }

private:
    mutable std::mutex m_;
    T value_{};
};

} // namespace platform
