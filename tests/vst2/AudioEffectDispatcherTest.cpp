#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "tests/vst2/RecordingEffect.h"

namespace {

// One dispatcher call with the log line and answer it must give. The order of the two logged
// numbers depends on the operation: effGetProgramNameIndexed with index 4 and value -1 logs
// (-1,4).
struct Route {
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    float opt;
    const char* expectedCall;
    VstIntPtr expectedAnswer;
};

class DispatcherTest : public ::testing::Test {
protected:
    // Must stay declared before record, whose initializer reads it.
    RecordingEffect* effect = new RecordingEffect();
    AEffect* record = effect->getAeffect();
    char text[256] = {};
    VstSpeakerArrangement arrangement{};

    // The fixture deletes the effect itself, so a test that uses it must not dispatch effClose,
    // which would delete it a first time.
    ~DispatcherTest() override { delete effect; }

    // Passes the record as the first argument, as a host does; the object is found through it.
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0) {
        return record->dispatcher(record, opcode, index, value, ptr, opt);
    }
};

TEST_F(DispatcherTest, EveryAnsweredOpcodeReachesItsOperation) {
    arrangement.numChannels = 2;
    // effMainsChanged splits by value into resume and suspend, while effGetChunk and effSetChunk
    // hand their index on. Unusual answers such as 3, 7, 9 or -1 show that the operation's own
    // result comes back and not a general success value.
    const Route routes[] = {
        {effOpen, 0, 0, 0, "open(0,0)", 0},
        {effSetProgram, 0, 2, 0, "setProgram(2,0)", 0},
        {effGetProgram, 0, 0, 0, "getProgram(0,0)", 3},
        {effSetProgramName, 0, 0, 0, "setProgramName(0,0)", 0},
        {effGetProgramName, 0, 0, 0, "getProgramName(0,0)", 0},
        {effGetParamLabel, 2, 0, 0, "getParameterLabel(2,0)", 0},
        {effGetParamDisplay, 1, 0, 0, "getParameterDisplay(1,0)", 0},
        {effGetParamName, 0, 0, 0, "getParameterName(0,0)", 0},
        {effSetSampleRate, 0, 0, 48000.0f, "setSampleRate(48000,0)", 0},
        {effSetBlockSize, 0, 512, 0, "setBlockSize(512,0)", 0},
        {effMainsChanged, 0, 1, 0, "resume(0,0)", 0},
        {effMainsChanged, 0, 0, 0, "suspend(0,0)", 0},
        {effGetChunk, 1, 0, 0, "getChunk(1,0)", 11},
        {effGetChunk, 0, 0, 0, "getChunk(0,0)", 11},
        {effSetChunk, 0, 76, 0, "setChunk(76,0)", 0},
        {effSetChunk, 1, 76, 0, "setChunk(76,1)", 0},
        {effProcessEvents, 0, 0, 0, "processEvents(0,0)", 1},
        {effCanBeAutomated, 2, 0, 0, "canParameterBeAutomated(2,0)", 1},
        {effString2Parameter, 1, 0, 0, "string2parameter(1,1)", 1},
        {effGetProgramNameIndexed, 4, -1, 0, "getProgramNameIndexed(-1,4)", 1},
        {effGetInputProperties, 1, 0, 0, "getInputProperties(1,0)", 1},
        {effGetOutputProperties, 5, 0, 0, "getOutputProperties(5,0)", 1},
        {effGetPlugCategory, 0, 0, 0, "getPlugCategory(0,0)", kPlugCategEffect},
        {effSetBypass, 0, 1, 0, "setBypass(1,0)", 1},
        {effGetEffectName, 0, 0, 0, "getEffectName(0,0)", 1},
        {effGetVendorString, 0, 0, 0, "getVendorString(0,0)", 1},
        {effGetProductString, 0, 0, 0, "getProductString(0,0)", 1},
        {effGetVendorVersion, 0, 0, 0, "getVendorVersion(0,0)", 7},
        {effVendorSpecific, 0x73744341, 0x57686565, 1.0f, "vendorSpecific(1936999233,1466459493)", 5},
        {effCanDo, 0, 0, 0, "canDo(0,0)", -1},
        {effGetTailSize, 0, 0, 0, "getGetTailSize(0,0)", 9},
        {effGetParameterProperties, 2, 0, 0, "getParameterProperties(2,0)", 1},
        {effBeginSetProgram, 0, 0, 0, "beginSetProgram(0,0)", 1},
        {effEndSetProgram, 0, 0, 0, "endSetProgram(0,0)", 1},
        {effStartProcess, 0, 0, 0, "startProcess(0,0)", 1},
        {effStopProcess, 0, 0, 0, "stopProcess(0,0)", 1},
        {effSetTotalSampleToProcess, 0, 4096, 0, "setTotalSampleToProcess(4096,0)", 4096},
        {effSetPanLaw, 0, 1, 0.5f, "setPanLaw(1,0)", 1},
        {effBeginLoadBank, 0, 0, 0, "beginLoadBank(0,0)", 1},
        {effBeginLoadProgram, 0, 0, 0, "beginLoadProgram(0,0)", 1},
        {effSetProcessPrecision, 0, 1, 0, "setProcessPrecision(1,0)", 1},
        {effGetNumMidiInputChannels, 0, 0, 0, "getNumMidiInputChannels(0,0)", 0},
        {effGetNumMidiOutputChannels, 0, 0, 0, "getNumMidiOutputChannels(0,0)", 0},
    };
    for (const Route& route : routes) {
        effect->log.clear();
        void* ptr = text;
        void* slot = nullptr;
        // effGetChunk stores a pointer through ptr, so it gets a real pointer variable instead of
        // the text buffer.
        if (route.opcode == effGetChunk) ptr = &slot;
        EXPECT_EQ(dispatch(route.opcode, route.index, route.value, ptr, route.opt), route.expectedAnswer)
            << route.expectedCall;
        // Exactly one entry: the opcode must not set off a second operation. The assertion also
        // guards the access to log[0] below.
        ASSERT_EQ(effect->log.size(), 1u) << route.expectedCall;
        EXPECT_EQ(effect->log[0], route.expectedCall);
    }
}

TEST_F(DispatcherTest, ArrangementsTravelInValueAndPointer) {
    // Different channel counts, 2 and 6, show in the log that input and output were not swapped.
    VstSpeakerArrangement input{};
    input.numChannels = 2;
    arrangement.numChannels = 6;
    EXPECT_EQ(dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&input), &arrangement), 1);
    EXPECT_EQ(effect->log.back(), "setSpeakerArrangement(2,6)");

    // The get call takes one more level of indirection: the host passes the addresses of two
    // pointers, through which the effect can hand back its own arrangements.
    VstSpeakerArrangement* in = &input;
    VstSpeakerArrangement* out = &arrangement;
    EXPECT_EQ(dispatch(effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out), 1);
    EXPECT_EQ(effect->log.back(), "getSpeakerArrangement(1,1)");
}

TEST_F(DispatcherTest, OpcodesThatWriteThroughANullPointerAnswerZeroAndCallNothing) {
    const VstInt32 opcodes[] = {effSetProgramName,
                                effGetProgramName,
                                effGetParamLabel,
                                effGetParamDisplay,
                                effGetParamName,
                                effGetChunk,
                                effSetChunk,
                                effGetProgramNameIndexed,
                                effGetInputProperties,
                                effGetOutputProperties,
                                effGetEffectName,
                                effGetVendorString,
                                effGetProductString,
                                effCanDo,
                                effGetParameterProperties,
                                effShellGetNextPlugin,
                                effEditGetRect,
                                effSetHostDrawRect};
    for (VstInt32 opcode : opcodes) {
        effect->log.clear();
        EXPECT_EQ(dispatch(opcode, 0, 76, nullptr), 0) << opcode;
        EXPECT_TRUE(effect->log.empty()) << opcode;
    }
}

TEST_F(DispatcherTest, DeprecatedAndUnknownOpcodesAnswerZero) {
    const VstInt32 opcodes[] = {effGetVu,
                                effEditDraw,
                                effEditMouse,
                                effEditKey,
                                effEditTop,
                                effEditSleep,
                                effGetNumProgramCategories,
                                effCopyProgram,
                                effConnectInput,
                                effOfflineNotify,
                                effProcessVarIo,
                                effSetBlockSizeAndSampleRate,
                                effGetErrorText,
                                effIdle,
                                effKeysRequired,
                                effGetMidiProgramName,
                                effGetMidiKeyName,
                                effNumXOpcodes,
                                1024,
                                1026,
                                -1,
                                std::numeric_limits<VstInt32>::max()};
    for (VstInt32 opcode : opcodes) {
        EXPECT_EQ(dispatch(opcode, 1, 2, text, 3.0f), 0) << opcode;
    }
    EXPECT_TRUE(effect->log.empty());
    EXPECT_EQ(dispatch(effIdentify), CCONST('N', 'v', 'E', 'f'));
    EXPECT_EQ(dispatch(effGetVstVersion), 2400);
}

TEST_F(DispatcherTest, ProgramNumbersOutsideTheBankNeverReachSetProgram) {
    const VstIntPtr rejected[] = {-1,
                                  4,
                                  5,
                                  std::numeric_limits<VstInt32>::min(),
                                  VstIntPtr(1) << 32,
                                  (VstIntPtr(1) << 32) + 1,
                                  -((VstIntPtr(1) << 32) - 1)};
    for (VstIntPtr value : rejected) dispatch(effSetProgram, 0, value);
    EXPECT_TRUE(effect->log.empty());
    dispatch(effSetProgram, 0, 3);
    EXPECT_EQ(effect->log.back(), "setProgram(3,0)");
}

TEST_F(DispatcherTest, PointerSizedCountsAreCutToThirtyTwoBits) {
    // Too large a value is held at the 32-bit limit instead of losing its high bits, which would
    // turn 2^40 into 0.
    dispatch(effSetBlockSize, 0, VstIntPtr(1) << 40);
    EXPECT_EQ(effect->log.back(), "setBlockSize(2147483647,0)");
    // Dropping the high bits here would give 10, a believable but wrong chunk size.
    dispatch(effSetChunk, 0, (VstIntPtr(1) << 32) + 10, text);
    EXPECT_EQ(effect->log.back(), "setChunk(2147483647,0)");
    dispatch(effSetChunk, 0, -(VstIntPtr(1) << 40), text);
    EXPECT_EQ(effect->log.back(), "setChunk(-2147483648,0)");
}

TEST_F(DispatcherTest, GetChunkClearsTheHostsPointerFirst) {
    // Starts out non-null, so a null afterwards proves that the dispatcher wrote it. A host then
    // never takes an old pointer for chunk data when the effect supplies none.
    void* slot = text;
    dispatch(effGetChunk, 0, 0, &slot);
    EXPECT_EQ(slot, nullptr);  // the recording effect hands out nothing
}

TEST(DispatcherClose, CloseCallsCloseAndDeletesTheEffect) {
    bool deleted = false;
    // The effect sets the flag through the pointer when it is destroyed. effClose does the
    // deleting, so there is no delete here, and neither effect nor record may be used after that
    // call.
    RecordingEffect* effect = new RecordingEffect(nullptr, &deleted);
    AEffect* record = effect->getAeffect();
    EXPECT_EQ(record->dispatcher(record, effClose, 0, 0, nullptr, 0), 1);
    EXPECT_TRUE(deleted);
}

TEST(EffectRecord, ConstructionFillsTheRecordAsHostsExpect) {
    RecordingEffect effect;
    const AEffect* record = effect.getAeffect();
    EXPECT_EQ(record->magic, 0x56737450);
    // This link back to the object is what the record's functions use to reach it.
    EXPECT_EQ(record->object, &effect);
    EXPECT_NE(record->dispatcher, nullptr);
    EXPECT_NE(record->process, nullptr);
    EXPECT_NE(record->setParameter, nullptr);
    EXPECT_NE(record->getParameter, nullptr);
    EXPECT_NE(record->processReplacing, nullptr);
    EXPECT_NE(record->processDoubleReplacing, nullptr);
    EXPECT_EQ(record->numPrograms, 4);
    EXPECT_EQ(record->numParams, 3);
    EXPECT_EQ(record->numInputs, 1);
    EXPECT_EQ(record->numOutputs, 2);
    // Compares the whole word, so no other capability is announced, although
    // processDoubleReplacing is filled in.
    EXPECT_EQ(record->flags, effFlagsCanReplacing);
    EXPECT_EQ(record->ioRatio, 1.0f);
    EXPECT_EQ(record->uniqueID, CCONST('N', 'o', 'E', 'f'));
    EXPECT_EQ(record->version, 1);
    EXPECT_EQ(record->initialDelay, 0);
    EXPECT_EQ(record->user, nullptr);
    // The values in force until the host sends effSetSampleRate and effSetBlockSize.
    EXPECT_EQ(effect.getSampleRate(), 44100.0f);
    EXPECT_EQ(effect.getBlockSize(), 1024);
    for (char c : record->future) EXPECT_EQ(c, 0);
}

TEST(EffectRecord, TrampolinesReachTheObjectAndToleranceOfAMissingOne) {
    RecordingEffect effect;
    AEffect* record = effect.getAeffect();
    record->setParameter(record, 1, 0.5f);
    // Answers 0.25 although 0.5 was just set, so the value must come from the effect's own method
    // and not from a copy kept on the way.
    EXPECT_FLOAT_EQ(record->getParameter(record, 1), 0.25f);
    float sample = 0.0f;
    // The effect has one input and two outputs, so the shared array needs two entries; both point
    // at the same sample.
    float* channels[] = {&sample, &sample};
    record->processReplacing(record, channels, channels, 1);
    record->process(record, channels, channels, 1);  // deprecated: reaches nothing
    // Four calls but three entries, as process leaves none.
    ASSERT_EQ(effect.log.size(), 3u);
    EXPECT_EQ(effect.log[0], "setParameter(1,50)");
    EXPECT_EQ(effect.log[1], "getParameter(1,0)");
    EXPECT_EQ(effect.log[2], "processReplacing(1,0)");

    // The copy keeps the function pointers and loses only the object, while the original effect
    // stays alive to log any call that still reaches it.
    AEffect orphan = *record;
    orphan.object = nullptr;
    // With an object this opcode answers 2400, so the 0 comes from the missing one.
    EXPECT_EQ(orphan.dispatcher(&orphan, effGetVstVersion, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(orphan.getParameter(&orphan, 0), 0.0f);
    orphan.setParameter(&orphan, 0, 1.0f);
    orphan.processReplacing(&orphan, channels, channels, 1);
    // Still the three entries from before: none of the orphan's calls reached the effect.
    EXPECT_EQ(effect.log.size(), 3u);
}

}  // namespace
