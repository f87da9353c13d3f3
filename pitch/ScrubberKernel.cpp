// The choice of the resampler's filter kernel.

#include "pitch/ScrubberKernel.h"

#include <initializer_list>

#include "pitch/CpuFeatures.h"

namespace {

const ScrubberKernel* kernelOf(ScrubberKernelKind kind) {
    switch (kind) {
        case ScrubberKernelKind::Avx:
            return cpuHasAvx() ? &kScrubberKernelAvx : nullptr;
        case ScrubberKernelKind::Sse2:
            return &kScrubberKernelSse2;
        default:
            return nullptr;
    }
}

}  // namespace

const ScrubberKernel* chooseScrubberKernel(ScrubberKernelKind requested, int stride) {
    const ScrubberKernel* wanted = kernelOf(requested);
    if (wanted != nullptr && stride % wanted->lanes == 0) return wanted;
    for (ScrubberKernelKind kind : {ScrubberKernelKind::Avx, ScrubberKernelKind::Sse2}) {
        const ScrubberKernel* k = kernelOf(kind);
        if (k != nullptr && stride % k->lanes == 0) return k;
    }
    return &kScrubberKernelSse2;
}

bool scrubberKernelAvailable(ScrubberKernelKind kind) {
    return kind == ScrubberKernelKind::Best || kernelOf(kind) != nullptr;
}
