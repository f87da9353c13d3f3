#include "pitch/CpuFeatures.h"

bool cpuHasAvx() {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    // Checks the operating system's support of the AVX registers as well.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
#else
    return false;
#endif
}
