#pragma once
// Host values are pointer-sized; the operations take 32-bit numbers. A value beyond 32 bits
// is cut to the nearest one, never wrapped into a number of the other sign.

#include <limits>

#include "platform/vst2/VstTypes.h"

namespace vst2 {

inline VstInt32 clampToInt32(VstIntPtr value) {
    if (value > std::numeric_limits<VstInt32>::max()) return std::numeric_limits<VstInt32>::max();
    if (value < std::numeric_limits<VstInt32>::min()) return std::numeric_limits<VstInt32>::min();
    return static_cast<VstInt32>(value);
}

}  // namespace vst2
