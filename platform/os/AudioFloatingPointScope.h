#pragma once
// The floating-point state in which the audio path runs, set for the duration of one host
// call and undone when the call returns:
// - denormal inputs read as zero and denormal results are flushed to zero, since
//   arithmetic on denormals costs many times the normal kind and a decaying signal would
//   otherwise pass through them for seconds;
// - every exception masked, since some hosts run with traps unmasked and the audio path
//   relies on the masked results (infinities, NaN, zero);
// - rounding to nearest, and the x87 unit, which the runtime's math functions use, with
//   every exception masked, extended precision and rounding to nearest, so that the
//   output does not depend on the host's settings.
// The caller's state (SSE and x87 control, and the exception flags as they were) comes
// back exactly at the end of the scope.
//
// Threads: the state belongs to the calling thread. A scope begins and ends on the same
// thread; scopes nest. It allocates nothing and takes no lock.

#include <cstdint>

namespace os {

class AudioFloatingPointScope {
public:
    AudioFloatingPointScope();
    ~AudioFloatingPointScope();
    AudioFloatingPointScope(const AudioFloatingPointScope&) = delete;
    AudioFloatingPointScope& operator=(const AudioFloatingPointScope&) = delete;

    // The SSE control and status register and the x87 control word inside a scope.
    static std::uint32_t audioMxcsr();
    static std::uint16_t audioX87Control();

private:
    std::uint32_t m_nCallerMxcsr;
    // The caller's x87 environment as FNSTENV stores it: control, status and tag words,
    // last instruction and operand.
    struct X87Environment {
        std::uint32_t words[7];
    } m_callerX87;
};

}  // namespace os
