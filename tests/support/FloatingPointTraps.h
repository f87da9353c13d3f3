#pragma once
// The floating-point control state of the calling thread (SSE and x87), for tests that
// play a host running with exceptions unmasked, and a recorder of the traps such a host
// would die of.
//
// While a FloatingPointTrapRecorder lives, a floating-point trap on any thread is noted
// and the trapped code carries on as if every exception had been masked, so that a test
// reports the trap instead of ending the process. One recorder at a time.

#include <atomic>
#include <cstdint>
#include <string>

namespace testsupport {

struct FloatingPointControl {
    std::uint32_t mxcsr;
    std::uint16_t x87Control;

    bool operator==(const FloatingPointControl& other) const {
        return mxcsr == other.mxcsr && x87Control == other.x87Control;
    }
    bool operator!=(const FloatingPointControl& other) const { return !(*this == other); }
};

// MXCSR bits.
constexpr std::uint32_t kMxcsrFlags = 0x003F;
constexpr std::uint32_t kMxcsrDenormalsAreZero = 0x0040;
constexpr std::uint32_t kMxcsrMasks = 0x1F80;
constexpr std::uint32_t kMxcsrRounding = 0x6000;
constexpr std::uint32_t kMxcsrFlushToZero = 0x8000;
// x87 control word: the six exception masks.
constexpr std::uint16_t kX87Masks = 0x003F;

// Reads the thread's control state (flags included). Touches no floating-point value.
FloatingPointControl readFloatingPointControl();
// Clears the thread's exception flags (SSE and x87), then loads the control state, so
// that unmasking raises no trap for a flag set before.
void writeFloatingPointControl(const FloatingPointControl& control);
// The x87 status word's exception flags.
std::uint16_t readX87Flags();

// "0xC000008E", "SIGFPE FPE_FLTDIV" and the like.
std::string describeTrap(long code);

class FloatingPointTrapRecorder {
public:
    FloatingPointTrapRecorder();
    ~FloatingPointTrapRecorder();
    FloatingPointTrapRecorder(const FloatingPointTrapRecorder&) = delete;
    FloatingPointTrapRecorder& operator=(const FloatingPointTrapRecorder&) = delete;

    // Traps since construction, and the description of the first.
    int count() const;
    std::string first() const;

private:
    void* m_pHandle = nullptr;
};

}  // namespace testsupport
