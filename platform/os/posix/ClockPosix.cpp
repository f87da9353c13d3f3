/*
 * Truncates the steady clock to whole milliseconds; only differences between two readings carry
 * meaning.
 */
#include "platform/os/Clock.h"

#include <chrono>

namespace os {

long clockMilliseconds() {
    using namespace std::chrono;
    return static_cast<long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace os
