#pragma once
// A field that one thread may store while another reads it, with no order between them:
// the views' values and dirty flags, which the host's automation thread stores (through
// the editor's setParameter) and the window's thread reads and stores. Every load and
// store is whole and relaxed; a compound assignment is a load and a store, not one atomic
// step, as with the plain field it replaces.

#include <atomic>

namespace VSTGUI {

template <typename T>
class RelaxedAtomic {
public:
    RelaxedAtomic(T initial = T()) : m_value(initial) {}  // NOLINT: stands in for a plain T
    RelaxedAtomic(const RelaxedAtomic& other) : m_value(other.load()) {}
    RelaxedAtomic& operator=(const RelaxedAtomic& other) {
        store(other.load());
        return *this;
    }
    RelaxedAtomic& operator=(T x) {
        store(x);
        return *this;
    }

    operator T() const { return load(); }  // NOLINT: reads like the plain field
    T load() const { return m_value.load(std::memory_order_relaxed); }
    void store(T x) { m_value.store(x, std::memory_order_relaxed); }

    RelaxedAtomic& operator+=(T x) {
        store(load() + x);
        return *this;
    }
    RelaxedAtomic& operator-=(T x) {
        store(load() - x);
        return *this;
    }

private:
    std::atomic<T> m_value;
};

}  // namespace VSTGUI
