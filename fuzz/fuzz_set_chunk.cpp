// Chunks of any length and content as a host hands them to setChunk, followed by what a host
// reads back (chunks, names, displays) and, for some inputs, one processed block.
//
// Input: one byte of choices (bit 0 preset, bits 1-4 current program, bit 5 hand over fewer
// bytes than the buffer holds, bit 6 process a block), then the chunk.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/FuzzProduct.h"

namespace {

void readEverything(AEffect* effect) {
    using fuzzing::readText;
    for (int pass = 0; pass < 2; ++pass) {
        void* chunk = nullptr;
        const VstIntPtr length = fuzzing::dispatch(effect, effGetChunk, pass, 0, &chunk);
        if (chunk == nullptr || length <= 0) __builtin_trap();
        volatile unsigned char sum = 0;
        const unsigned char* bytes = static_cast<const unsigned char*>(chunk);
        for (VstIntPtr i = 0; i < length; ++i) sum = static_cast<unsigned char>(sum + bytes[i]);
    }
    readText(effect, effGetProgramName, 0, kVstMaxProgNameLen);
    for (VstInt32 i = 0; i < 3; ++i) {
        readText(effect, effGetParamName, i, kVstMaxParamStrLen);
        readText(effect, effGetParamLabel, i, kVstMaxParamStrLen);
        readText(effect, effGetParamDisplay, i, kVstMaxParamStrLen);
        const float value = effect->getParameter(effect, i);
        if (!(value >= 0.0f && value <= 1.0f)) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t choices = data[0];
    const bool preset = (choices & 1) != 0;
    const int program = ((choices >> 1) & 15) % 10;
    // The chunk lives in a buffer of exactly its size, so that reading past it is caught.
    std::vector<std::uint8_t> chunk(data + 1, data + size);
    VstIntPtr handed = static_cast<VstIntPtr>(chunk.size());
    if ((choices & 32) != 0 && handed > 0) handed = handed / 2;

    AEffect* effect = fuzzing::createProduct();
    fuzzing::dispatch(effect, effSetProgram, 0, program);
    fuzzing::dispatch(effect, effSetChunk, preset ? 1 : 0, handed, chunk.empty() ? nullptr : chunk.data());
    readEverything(effect);
    for (int p = 0; p < 10; ++p) {
        fuzzing::dispatch(effect, effSetProgram, 0, p);
        fuzzing::readText(effect, effGetProgramName, 0, kVstMaxProgNameLen);
    }
    fuzzing::dispatch(effect, effSetProgram, 0, program);
    if ((choices & 64) != 0) {
        fuzzing::dispatch(effect, effSetBlockSize, 0, 64);
        fuzzing::dispatch(effect, effMainsChanged, 0, 1);
        std::vector<float> samples(6 * 64, 0.25f);
        float* channels[6];
        for (int c = 0; c < 6; ++c) channels[c] = samples.data() + 64 * c;
        effect->processReplacing(effect, channels, channels, 64);
    }
    // The host saves what it got and hands it back.
    void* saved = nullptr;
    const VstIntPtr length = fuzzing::dispatch(effect, effGetChunk, preset ? 1 : 0, 0, &saved);
    std::vector<std::uint8_t> copy(static_cast<const std::uint8_t*>(saved),
                                   static_cast<const std::uint8_t*>(saved) + length);
    fuzzing::dispatch(effect, effSetChunk, preset ? 1 : 0, length, copy.data());
    readEverything(effect);
    fuzzing::dispatch(effect, effClose);
    return 0;
}
