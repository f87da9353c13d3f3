#include "pitch/WindowKernel.h"

#include "pitch/CpuFeatures.h"
#include "processing/ChannelOps.h"

#include <emmintrin.h>

#include <cmath>

WindowProduct chooseWindowProduct() { return cpuHasAvx() ? &windowChannelsAvx : &windowChannels; }

ClipBelow chooseClipBelow() { return cpuHasAvx() ? &clipBelowAvx : &clipBelowSse2; }

void clipBelowSse2(float* x, int n, float level) {
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 lv = _mm_set1_ps(level);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128 v = _mm_loadu_ps(x + i);
        const __m128 below = _mm_cmplt_ps(_mm_and_ps(v, magnitude), lv);
        _mm_storeu_ps(x + i, _mm_andnot_ps(below, v));
    }
    for (; i < n; ++i)
        if (std::fabs(x[i]) < level) x[i] = 0.0f;
}
