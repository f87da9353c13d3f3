#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/vst2/VstStrings.h"
#include "tests/vst2/RecordingEffect.h"

namespace {

struct HostCall {
    VstInt32 opcode;
    VstInt32 index;
    float opt;
};

// Global because the host callback is a plain function with no user pointer. It lasts from test to
// test, so a test that counts calls has to clear it first.
std::vector<HostCall> g_calls;
VstIntPtr g_versionAnswer = 2400;

// Logs before it answers, so version and id requests are counted as well. The final 1 is what
// makes beginEdit and endEdit report true.
VstIntPtr VSTCALLBACK recordingHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt) {
    g_calls.push_back({opcode, index, opt});
    if (opcode == audioMasterVersion) return g_versionAnswer;
    if (opcode == audioMasterCurrentId) return CCONST('a', 'b', 'c', 'd');
    return 1;
}

TEST(HostHelpers, AutomationEditsVersionAndIdleReachTheHost) {
    g_calls.clear();
    RecordingEffect effect(recordingHost);
    // The new value goes to the effect's own setParameter and then to the host; the log holds 75
    // because the recorder multiplies 0.75 by 100.
    effect.setParameterAutomated(2, 0.75f);
    EXPECT_EQ(effect.log.back(), "setParameter(2,75)");
    EXPECT_TRUE(effect.beginEdit(1));
    EXPECT_TRUE(effect.endEdit(1));
    effect.masterIdle();
    EXPECT_EQ(effect.getCurrentUniqueId(), CCONST('a', 'b', 'c', 'd'));
    // A host that answers 0 for its version is reported as version 1, the same figure an effect
    // without a host gives.
    g_versionAnswer = 0;
    EXPECT_EQ(effect.getMasterVersion(), 1);
    g_versionAnswer = 2400;
    EXPECT_EQ(effect.getMasterVersion(), 2400);
    // Four notifications, one id request and two version requests make 7. As the list was cleared
    // before the effect was built, this also shows that construction makes no host call.
    ASSERT_EQ(g_calls.size(), 7u);
    EXPECT_EQ(g_calls[0].opcode, audioMasterAutomate);
    EXPECT_EQ(g_calls[0].index, 2);
    EXPECT_EQ(g_calls[0].opt, 0.75f);
    EXPECT_EQ(g_calls[1].opcode, audioMasterBeginEdit);
    EXPECT_EQ(g_calls[2].opcode, audioMasterEndEdit);
    EXPECT_EQ(g_calls[3].opcode, audioMasterIdle);
    EXPECT_EQ(g_calls[4].opcode, audioMasterCurrentId);
}

TEST(HostHelpers, WithoutAHostEveryHelperAnswersQuietly) {
    RecordingEffect effect;
    effect.setParameterAutomated(0, 0.5f);
    EXPECT_FALSE(effect.beginEdit(0));
    EXPECT_FALSE(effect.endEdit(0));
    effect.masterIdle();
    EXPECT_EQ(effect.getMasterVersion(), 1);
    EXPECT_EQ(effect.getCurrentUniqueId(), 0);
}

TEST(SpeakerArrangements, AllocationHoldsEveryChannelAndMatchCopiesThemAll) {
    RecordingEffect effect;
    // The VST 2 struct declares eight speakers, so 12 and 32 need memory beyond its end, while 0
    // and 1 must still yield a usable header.
    for (VstInt32 channels : {0, 1, 6, 8, 12, 32}) {
        VstSpeakerArrangement* source = nullptr;
        ASSERT_TRUE(effect.allocateArrangement(&source, channels));
        EXPECT_EQ(source->numChannels, channels);
        source->type = kSpeakerArr51;
        VstSpeakerProperties* speakers = source->speakers;
        for (VstInt32 i = 0; i < channels; ++i) {
            EXPECT_EQ(speakers[i].type, 0);  // zero-filled, and present (ASan checks the reach)
            speakers[i].type = kSpeakerL + i;
            speakers[i].azimuth = static_cast<float>(i);
        }
        VstSpeakerArrangement* copy = nullptr;
        ASSERT_TRUE(effect.matchArrangement(&copy, source));
        EXPECT_EQ(copy->type, kSpeakerArr51);
        EXPECT_EQ(copy->numChannels, channels);
        const VstSpeakerProperties* copied = copy->speakers;
        for (VstInt32 i = 0; i < channels; ++i) {
            EXPECT_EQ(copied[i].type, kSpeakerL + i);
            EXPECT_EQ(copied[i].azimuth, static_cast<float>(i));
        }
        // Source and target are the same block here, so releasing the old target before reading
        // the source would lose the data.
        EXPECT_TRUE(effect.matchArrangement(&copy, copy));
        EXPECT_TRUE(effect.deallocateArrangement(&copy));
        EXPECT_EQ(copy, nullptr);
        EXPECT_TRUE(effect.deallocateArrangement(&source));
    }
}

TEST(SpeakerArrangements, NegativeCountsAndNullArgumentsAreHarmless) {
    RecordingEffect effect;
    VstSpeakerArrangement* arrangement = nullptr;
    // A negative count still gives an arrangement, and the count is kept as passed. Matching from
    // it must therefore cope with -4 when it works out how much to copy.
    EXPECT_TRUE(effect.allocateArrangement(&arrangement, -4));
    EXPECT_EQ(arrangement->numChannels, -4);
    VstSpeakerArrangement* copy = nullptr;
    EXPECT_TRUE(effect.matchArrangement(&copy, arrangement));
    EXPECT_FALSE(effect.matchArrangement(&copy, nullptr));
    EXPECT_FALSE(effect.matchArrangement(nullptr, arrangement));
    EXPECT_FALSE(effect.allocateArrangement(nullptr, 2));
    EXPECT_FALSE(effect.deallocateArrangement(nullptr));
    EXPECT_FALSE(effect.copySpeaker(nullptr, arrangement->speakers));
    effect.deallocateArrangement(&copy);
    effect.deallocateArrangement(&arrangement);
    EXPECT_TRUE(effect.deallocateArrangement(&arrangement));  // null arrangement: nothing to free
}

// maxLen is the size of the whole buffer, terminator included, so at most maxLen - 1 characters of
// text fit.
struct NumberCase {
    float value;
    VstInt32 maxLen;
    const char* text;
};

TEST(NumberText, Float2StringFitsTheBufferWithAsManyDecimalsAsFit) {
    const NumberCase cases[] = {
        {0.5f, 8, "0.50"},
        {-12.0f, 8, "-12.00"},
        {1234.5f, 8, "1234.50"},
        {12345.5f, 8, "12345.5"},
        {123456.7f, 8, "123457"},
        {1234567.0f, 8, "1234567"},
        {12345678.0f, 8, "1.2e+07"},
        {-1e30f, 8, "-1e+30"},
        {3.25f, 4, "3.2"},
        {3.0f, 2, "3"},
        {0.0f, 1, ""},
    };
    for (const NumberCase& c : cases) {
        char text[32];
        std::memset(text, 'X', sizeof(text));
        AudioEffect::float2string(c.value, text, c.maxLen);
        EXPECT_STREQ(text, c.text) << c.value << " in " << c.maxLen;
        for (std::size_t i = static_cast<std::size_t>(c.maxLen); i < sizeof(text); ++i) ASSERT_EQ(text[i], 'X');
    }
}

TEST(NumberText, Int2StringIsBounded) {
    char text[8];
    // The full text has 8 characters and would need 9 bytes, so the last digit is cut; unlike
    // float2string there is no shorter notation to fall back on.
    AudioEffect::int2string(-1234567, text, 8);
    EXPECT_STREQ(text, "-123456");
    AudioEffect::int2string(42, text, 8);
    EXPECT_STREQ(text, "42");
}

TEST(BoundedCopy, CopiesAtMostCapacityLessOneAndTerminates) {
    char target[8];
    std::memset(target, 'X', sizeof(target));
    vst2::copyString(target, "Formant preservation", 8);
    EXPECT_STREQ(target, "Formant");
    vst2::copyString(target, nullptr, 8);
    EXPECT_STREQ(target, "");
    target[0] = 'Y';
    // With capacity 0 there is no room even for a terminator, so the target must stay untouched.
    vst2::copyString(target, "abc", 0);
    EXPECT_EQ(target[0], 'Y');
    vst2::copyString(nullptr, "abc", 8);
    // An unterminated source is read no further than the capacity allows.
    const char unterminated[3] = {'a', 'b', 'c'};
    // Capacity 4 leaves room for three characters. Looking for the terminator first, as strlen
    // does, would read past the array.
    vst2::copyString(target, unterminated, 4);
    EXPECT_STREQ(target, "abc");
    EXPECT_EQ(vst2::boundedLength(unterminated, 3), 3u);
    EXPECT_EQ(vst2::boundedLength(nullptr, 3), 0u);
}

}  // namespace
