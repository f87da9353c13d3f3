#pragma once
// Which sanitizer the test executable was built with, for the few tests whose subject
// is outside a sanitizer's model.

namespace testsupport {

#if defined(__SANITIZE_THREAD__)
inline constexpr bool kThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr bool kThreadSanitizer = true;
#else
inline constexpr bool kThreadSanitizer = false;
#endif
#else
inline constexpr bool kThreadSanitizer = false;
#endif

}  // namespace testsupport

#if defined(__SANITIZE_ADDRESS__)
#define QUARVEL_LEAK_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUARVEL_LEAK_SANITIZER 1
#endif
#endif
#ifdef QUARVEL_LEAK_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

namespace testsupport {

// Blocks allocated on this thread while it lives are not reported as leaks: for tests
// about something else that drive code whose partial constructions are known to leak.
class LeakReportPause {
public:
#ifdef QUARVEL_LEAK_SANITIZER
    LeakReportPause() { __lsan_disable(); }
    ~LeakReportPause() { __lsan_enable(); }
#else
    LeakReportPause() {}
    ~LeakReportPause() {}
#endif
    LeakReportPause(const LeakReportPause&) = delete;
    LeakReportPause& operator=(const LeakReportPause&) = delete;
};

}  // namespace testsupport
