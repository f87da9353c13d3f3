// The choice of the resampler's filter kernel.

#include "pitch/ScrubberKernel.h"

#include <initializer_list>

#include "pitch/CpuFeatures.h"

namespace {

const ScrubberKernel* kernelOf(ScrubberKernelKind kind) {
    switch (kind) {
        case ScrubberKernelKind::Avx: return cpuHasAvx() ? &kScrubberKernelAvx : nullptr;
        case ScrubberKernelKind::Sse2: return &kScrubberKernelSse2;
        default: return nullptr;
    }
}

}  // namespace

const ScrubberKernel* chooseScrubberKernel(ScrubberKernelKind requested, int stride) {
    // One channel: the plain loop where it is asked for, else any kernel (its frames side
    // by side).
    if (stride == 1 && requested == ScrubberKernelKind::Scalar) return nullptr;
    const auto fits = [stride](const ScrubberKernel* k) {
        return k != nullptr && (stride == 1 || stride % k->lanes == 0);
    };
    const ScrubberKernel* wanted = kernelOf(requested);
    if (fits(wanted)) return wanted;
    for (ScrubberKernelKind kind : {ScrubberKernelKind::Avx, ScrubberKernelKind::Sse2}) {
        const ScrubberKernel* k = kernelOf(kind);
        if (fits(k)) return k;
    }
    return &kScrubberKernelSse2;
}

bool scrubberKernelAvailable(ScrubberKernelKind kind) {
    return kind == ScrubberKernelKind::Best || kind == ScrubberKernelKind::Scalar || kernelOf(kind) != nullptr;
}
