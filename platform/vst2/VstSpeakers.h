/*
 * Describes how a set of channels is laid out in space: a short header with the arrangement type
 * and channel count, followed by one record per speaker. The two enumerations number the single
 * positions and the whole arrangements; both travel as 32-bit integers, so their order is part of
 * the interface. The static_asserts pin the sizes and offsets.
 */
#pragma once
// Speaker arrangements. The speaker array is variable-length: an arrangement of more than
// eight channels is allocated with room for all of them.

#include <cstddef>

#include "platform/vst2/VstTypes.h"

// Four floats and the 64-byte name put type at 80; with the 28 spare bytes the record is 112 long.
struct VstSpeakerProperties {
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[kVstMaxNameLen];
    VstInt32 type;  // VstSpeakerType
    char future[28];
};
static_assert(sizeof(VstSpeakerProperties) == 112, "VstSpeakerProperties size");
static_assert(offsetof(VstSpeakerProperties, type) == 80, "VstSpeakerProperties::type");

// The declared size is 8 + 8 * 112 = 904 bytes. Ten channels need 8 + 10 * 112 = 1128, so sizeof
// is too small for copying or allocating such an arrangement.
struct VstSpeakerArrangement {
    VstInt32 type;  // VstSpeakerArrangementType
    VstInt32 numChannels;
    VstSpeakerProperties speakers[8];
};
static_assert(sizeof(VstSpeakerArrangement) == 904, "VstSpeakerArrangement size");
static_assert(offsetof(VstSpeakerArrangement, speakers) == 8, "VstSpeakerArrangement::speakers");

// Counting restarts at kSpeakerM = 0 after the large undefined value. kSpeakerCs shares the value
// 9 with kSpeakerS, so kSpeakerSl continues at 10.
enum VstSpeakerType : VstInt32 {
    kSpeakerUndefined = 0x7FFFFFFF,
    kSpeakerM = 0,
    kSpeakerL,
    kSpeakerR,
    kSpeakerC,
    kSpeakerLfe,
    kSpeakerLs,
    kSpeakerRs,
    kSpeakerLc,
    kSpeakerRc,
    kSpeakerS,
    kSpeakerCs = kSpeakerS,
    kSpeakerSl,
    kSpeakerSr,
    kSpeakerTm,
    kSpeakerTfl,
    kSpeakerTfc,
    kSpeakerTfr,
    kSpeakerTrl,
    kSpeakerTrc,
    kSpeakerTrr,
    kSpeakerLfe2
};

// The two negative values lie outside the numbered range; kNumSpeakerArr is 29 and counts only the
// entries from kSpeakerArrMono on.
enum VstSpeakerArrangementType : VstInt32 {
    kSpeakerArrUserDefined = -2,
    kSpeakerArrEmpty = -1,
    kSpeakerArrMono = 0,
    kSpeakerArrStereo,
    kSpeakerArrStereoSurround,
    kSpeakerArrStereoCenter,
    kSpeakerArrStereoSide,
    kSpeakerArrStereoCLfe,
    kSpeakerArr30Cine,
    kSpeakerArr30Music,
    kSpeakerArr31Cine,
    kSpeakerArr31Music,
    kSpeakerArr40Cine,
    kSpeakerArr40Music,
    kSpeakerArr41Cine,
    kSpeakerArr41Music,
    kSpeakerArr50,
    kSpeakerArr51,
    kSpeakerArr60Cine,
    kSpeakerArr60Music,
    kSpeakerArr61Cine,
    kSpeakerArr61Music,
    kSpeakerArr70Cine,
    kSpeakerArr70Music,
    kSpeakerArr71Cine,
    kSpeakerArr71Music,
    kSpeakerArr80Cine,
    kSpeakerArr80Music,
    kSpeakerArr81Cine,
    kSpeakerArr81Music,
    kSpeakerArr102,
    kNumSpeakerArr
};
static_assert(kSpeakerArr102 == 28, "arrangement type numbering");
