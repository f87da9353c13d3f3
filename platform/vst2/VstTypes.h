#pragma once
// Basic types of the VST 2.4 binary interface. The integer widths are fixed so that the
// records have the same layout on 64-bit Windows (LLP64) and Linux (LP64).

#include <cstdint>

typedef std::int16_t VstInt16;
typedef std::int32_t VstInt32;
typedef std::int64_t VstInt64;
typedef std::intptr_t VstIntPtr;

static_assert(sizeof(VstInt16) == 2 && sizeof(VstInt32) == 4 && sizeof(VstInt64) == 8,
              "fixed-width interface integers");
static_assert(sizeof(VstIntPtr) == sizeof(void*), "VstIntPtr holds a pointer");

#ifdef _WIN32
#define VSTCALLBACK __cdecl
#else
#define VSTCALLBACK
#endif

// Four-character code, the same value as a multi-character literal such as 'VstP'.
constexpr VstInt32 CCONST(char a, char b, char c, char d) {
    return static_cast<VstInt32>((static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24) |
                                 (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16) |
                                 (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8) |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(d)));
}

// Version of the interface that this layer implements.
constexpr VstInt32 kVstVersion = 2400;

// Sizes of the text buffers that hosts hand over, terminator included.
enum VstStringConstants : VstInt32 {
    kVstMaxProgNameLen = 24,
    kVstMaxParamStrLen = 8,
    kVstMaxVendorStrLen = 64,
    kVstMaxProductStrLen = 64,
    kVstMaxEffectNameLen = 32,
    kVstMaxNameLen = 64,
    kVstMaxLabelLen = 64,
    kVstMaxShortLabelLen = 8,
    kVstMaxCategLabelLen = 24,
    kVstMaxFileNameLen = 100
};
