#include "platform/os/AudioFloatingPointScope.h"

#include <atomic>
#include <cstring>

#if !defined(__x86_64__) && !defined(__i386__)
#error "the audio path's floating-point state is defined for x86 processors only"
#endif

#include <xmmintrin.h>

namespace {

constexpr std::uint32_t kFlushToZero = 0x8000;
constexpr std::uint32_t kDenormalsAreZero = 0x0040;
constexpr std::uint32_t kAllMasks = 0x1F80;  // rounding bits 0: to nearest; flags clear
// Every exception masked, 64-bit mantissa, rounding to nearest: the state the runtime
// sets up at start-up and writes its math functions for.
constexpr std::uint16_t kX87Control = 0x037F;

// The MXCSR bits this processor accepts (setting any other raises a fault): the mask that
// FXSAVE reports, or the architectural default, without denormals-are-zero, when it reports 0.
std::uint32_t supportedMxcsrBits() {
    alignas(16) unsigned char area[512] = {};
    asm volatile("fxsave %0" : "=m"(area));
    std::uint32_t mask = 0;
    std::memcpy(&mask, area + 28, sizeof(mask));
    return mask != 0 ? mask : 0xFFBFu;
}

// Worked out on first use; constant-initialised, so that neither the order of static
// initialisation nor a guard lock stands in the way. Threads that race store one value.
std::atomic<std::uint32_t> g_audioMxcsr{0};

std::uint32_t audioMxcsrBits() {
    std::uint32_t bits = g_audioMxcsr.load(std::memory_order_relaxed);
    if (bits == 0) {
        bits = (kFlushToZero | kDenormalsAreZero | kAllMasks) & supportedMxcsrBits();
        g_audioMxcsr.store(bits, std::memory_order_relaxed);
    }
    return bits;
}

}  // namespace

namespace os {

AudioFloatingPointScope::AudioFloatingPointScope() : m_nCallerMxcsr(_mm_getcsr()), m_callerX87() {
    // FNSTENV stores the environment and masks every x87 exception, so that no flag the
    // caller left pending can trap before the control word below is loaded.
    asm volatile("fnstenv %0" : "=m"(m_callerX87) : : "memory");
    asm volatile("fldcw %0" : : "m"(kX87Control) : "memory");
    _mm_setcsr(audioMxcsrBits());
}

AudioFloatingPointScope::~AudioFloatingPointScope() {
    _mm_setcsr(m_nCallerMxcsr);
    // Control and status words together: the flags raised inside the scope go, the
    // caller's come back.
    asm volatile("fldenv %0" : : "m"(m_callerX87) : "memory");
}

std::uint32_t AudioFloatingPointScope::audioMxcsr() { return audioMxcsrBits(); }

std::uint16_t AudioFloatingPointScope::audioX87Control() { return kX87Control; }

}  // namespace os
