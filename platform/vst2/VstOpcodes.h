#pragma once
// Opcodes of the effect dispatcher (host to plug-in) and of the host callback
// (plug-in to host). Deprecated numbers stay reserved; the effect answers them with 0.

#include "platform/vst2/VstTypes.h"

// Values count up from effOpen, so an entry's place is its number. Deleting an unused name would
// renumber the ones after it.
enum AEffectOpcodes : VstInt32 {
    effOpen = 0,
    effClose,
    effSetProgram,
    effGetProgram,
    effSetProgramName,
    effGetProgramName,
    effGetParamLabel,
    effGetParamDisplay,
    effGetParamName,
    // Holds number 9, which keeps effSetSampleRate at 10.
    effGetVu,  // deprecated
    effSetSampleRate,
    effSetBlockSize,
    effMainsChanged,
    effEditGetRect,
    effEditOpen,
    effEditClose,
    effEditDraw,   // deprecated
    effEditMouse,  // deprecated
    effEditKey,    // deprecated
    effEditIdle,
    effEditTop,    // deprecated
    effEditSleep,  // deprecated
    // Number 22; AudioEffect::dispatcher still replies to it, with a fixed four-character code.
    effIdentify,   // deprecated
    effGetChunk,
    effSetChunk,
    // Not a request but the count of those above, 25, and so also the first number of the next
    // enum.
    effNumOpcodes
};

enum AEffectXOpcodes : VstInt32 {
    effProcessEvents = effNumOpcodes,
    effCanBeAutomated,
    effString2Parameter,
    effGetNumProgramCategories,  // deprecated
    effGetProgramNameIndexed,
    effCopyProgram,    // deprecated
    effConnectInput,   // deprecated
    effConnectOutput,  // deprecated
    effGetInputProperties,
    effGetOutputProperties,
    effGetPlugCategory,
    effGetCurrentPosition,    // deprecated
    effGetDestinationBuffer,  // deprecated
    effOfflineNotify,
    effOfflinePrepare,
    effOfflineRun,
    effProcessVarIo,
    effSetSpeakerArrangement,
    effSetBlockSizeAndSampleRate,  // deprecated
    effSetBypass,
    effGetEffectName,
    effGetErrorText,  // deprecated
    effGetVendorString,
    effGetProductString,
    effGetVendorVersion,
    effVendorSpecific,
    effCanDo,
    effGetTailSize,
    effIdle,             // deprecated
    effGetIcon,          // deprecated
    effSetViewPosition,  // deprecated
    effGetParameterProperties,
    effKeysRequired,  // deprecated
    effGetVstVersion,
    // The three editor requests 59 to 61 are handled together in AudioEffectX::dispatchEditorKey.
    effEditKeyDown,
    effEditKeyUp,
    effSetEditKnobMode,
    effGetMidiProgramName,
    effGetCurrentMidiProgram,
    effGetMidiProgramCategory,
    effHasMidiProgramsChanged,
    effGetMidiKeyName,
    effBeginSetProgram,
    effEndSetProgram,
    effGetSpeakerArrangement,
    effShellGetNextPlugin,
    effStartProcess,
    effStopProcess,
    effSetTotalSampleToProcess,
    effSetPanLaw,
    effBeginLoadBank,
    effBeginLoadProgram,
    effSetProcessPrecision,
    effGetNumMidiInputChannels,
    effGetNumMidiOutputChannels,
    // One past the last opcode: 79 is the highest number in this enum, and 80 is not a request.
    effNumXOpcodes
};

// Our own addition beyond the published set: the host tells the effect which part of the
// editor window it shows (ptr = ERect*).
constexpr VstInt32 effSetHostDrawRect = 1025;

enum AudioMasterOpcodes : VstInt32 {
    audioMasterAutomate = 0,
    audioMasterVersion,
    audioMasterCurrentId,
    audioMasterIdle,
    audioMasterPinConnected,  // deprecated
    audioMasterWantMidi = 6,  // deprecated
    audioMasterGetTime,
    audioMasterProcessEvents,
    audioMasterSetTime,                      // deprecated
    audioMasterTempoAt,                      // deprecated
    audioMasterGetNumAutomatableParameters,  // deprecated
    audioMasterGetParameterQuantization,     // deprecated
    audioMasterIOChanged,
    audioMasterNeedIdle,  // deprecated
    audioMasterSizeWindow,
    audioMasterGetSampleRate,
    audioMasterGetBlockSize,
    audioMasterGetInputLatency,
    audioMasterGetOutputLatency,
    audioMasterGetPreviousPlug,          // deprecated
    audioMasterGetNextPlug,              // deprecated
    audioMasterWillReplaceOrAccumulate,  // deprecated
    audioMasterGetCurrentProcessLevel,
    audioMasterGetAutomationState,
    audioMasterOfflineStart,
    audioMasterOfflineRead,
    audioMasterOfflineWrite,
    audioMasterOfflineGetCurrentPass,
    audioMasterOfflineGetCurrentMetaPass,
    audioMasterSetOutputSampleRate,          // deprecated
    audioMasterGetOutputSpeakerArrangement,  // deprecated
    audioMasterGetVendorString,
    audioMasterGetProductString,
    audioMasterGetVendorVersion,
    audioMasterVendorSpecific,
    audioMasterSetIcon,  // deprecated
    audioMasterCanDo,
    audioMasterGetLanguage,
    audioMasterOpenWindow,   // deprecated
    audioMasterCloseWindow,  // deprecated
    audioMasterGetDirectory,
    audioMasterUpdateDisplay,
    audioMasterBeginEdit,
    audioMasterEndEdit,
    audioMasterOpenFileSelector,
    audioMasterCloseFileSelector,
    audioMasterEditFile,                   // deprecated
    audioMasterGetChunkFile,               // deprecated
    audioMasterGetInputSpeakerArrangement  // deprecated
};

// An entry added or dropped before a pinned name shifts it and stops the build. Two names swapped
// between pinned ones would still pass, so order has to be checked by eye.
static_assert(effGetChunk == 23 && effSetChunk == 24, "chunk opcodes");
static_assert(effProcessEvents == 25 && effGetPlugCategory == 35, "2.x opcodes");
static_assert(effSetSpeakerArrangement == 42 && effGetEffectName == 45, "2.x opcodes");
static_assert(effVendorSpecific == 50 && effCanDo == 51 && effGetVstVersion == 58, "2.x opcodes");
static_assert(effEditKeyDown == 59 && effSetEditKnobMode == 61, "editor key opcodes");
static_assert(effGetSpeakerArrangement == 69 && effSetProcessPrecision == 77, "2.4 opcodes");
static_assert(effGetNumMidiOutputChannels == 79 && effNumXOpcodes == 80, "last 2.4 opcode");
// 13 also confirms the gap at 5; without it audioMasterIOChanged would be 12.
static_assert(audioMasterIOChanged == 13 && audioMasterGetVendorString == 32, "host opcodes");
static_assert(audioMasterBeginEdit == 43 && audioMasterGetInputSpeakerArrangement == 49, "host opcodes");
