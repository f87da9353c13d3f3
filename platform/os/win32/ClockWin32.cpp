/*
 * Relies on clock() counting from process start, so compare differences only.
 */
#include "platform/os/Clock.h"

#include <ctime>

namespace os {

long clockMilliseconds() { return static_cast<long>(std::clock()); }

}  // namespace os
