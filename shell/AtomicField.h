#pragma once
// Whole-word atomic access to plain fields that the user-interface thread and the audio
// thread share without a lock (the values and change flags of the parameter records, which
// must stay plain data so that records can be copied as bytes). Built on the compiler's
// atomic built-ins, which gcc, clang and mingw provide and ThreadSanitizer understands.

namespace shell {

template <typename T>
inline T atomicLoad(const T& field, int order = __ATOMIC_RELAXED) {
    static_assert(sizeof(T) <= sizeof(void*), "a word or less");
    T value;
    __atomic_load(&field, &value, order);
    return value;
}

template <typename T>
inline void atomicStore(T& field, T value, int order = __ATOMIC_RELAXED) {
    static_assert(sizeof(T) <= sizeof(void*), "a word or less");
    __atomic_store(&field, &value, order);
}

template <typename T>
inline T atomicExchange(T& field, T value, int order = __ATOMIC_ACQ_REL) {
    static_assert(sizeof(T) <= sizeof(void*), "a word or less");
    T previous;
    __atomic_exchange(&field, &value, &previous, order);
    return previous;
}

}  // namespace shell
