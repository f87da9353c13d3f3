#pragma once
// The framework's effect class. It turns the host's calls into a small protocol that a
// product completes: the product builds the algorithm object (rebuildAlgorithm, processBlock)
// and the editor (createEditor). The base owns the program bank and both speaker
// arrangements, points to the parameter table, and records the configuration for which the
// current algorithm was built.
//
// Threads: processReplacing comes on the host's audio thread, everything else on the
// user-interface thread; setParameter on either. The audio path takes no lock, never waits,
// allocates nothing and never rebuilds:
// - it raises m_bProcessing before it tests m_bAlgorithmReady, and a rebuild clears
//   m_bAlgorithmReady before it waits for m_bProcessing to fall (both sequentially
//   consistent), so a block either sees the algorithm withdrawn or is waited for. The flag
//   spans the whole of processBlock, the product's parameter push included;
// - configuration changes hold m_reconfiguration, which the audio thread never takes: a
//   call longer than the algorithm takes is cut into pieces, and the block size and
//   sample rate the host sets are read by the rebuilds only;
// - it reads and writes no more host channels than the speaker arrangement in force gives
//   (published to it whenever an arrangement is taken), and every output channel of those
//   that the algorithm does not write (no algorithm yet, one being rebuilt, a missing
//   channel pointer) is written with silence.
// Process calls run in the audio path's floating-point state (denormals flushed to zero,
// every exception masked; os::AudioFloatingPointScope) and give the host its own back.

#include <atomic>
#include <memory>

#include "platform/vst2/AudioEffectX.h"
#include "shell/COpcodesBasis.h"
#include "shell/EditorInterfaces.h"
#include "shell/ReconfigurationGuard.h"

class CPluginBasis : public AudioEffectX, public IEditorKeyHandler {
public:
    CPluginBasis(audioMasterCallback audioMaster, int numInputs, int numOutputs, VstInt32 uniqueID, int numParams,
                 int numProgramParams, int numPrograms);
    // Releases the bank and the arrangements; the product deletes the table and the
    // algorithm first, AudioEffect the editor last.
    ~CPluginBasis() override;

    // [main thread] (a host may also set these while it processes, from another thread:
    // they record under m_reconfiguration and rebuild there, never in a block)
    void setSampleRate(float rate) override;
    void setBlockSize(VstInt32 size) override;
    // [audio thread]
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    // [any thread]
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    // [main thread] from here to processAccumulating
    void setParameterAutomated(VstInt32 index, float value) override;
    void setProgram(VstInt32 program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    void getParameterLabel(VstInt32 index, char* label) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterName(VstInt32 index, char* text) override;
    VstInt32 getChunk(void** data, bool isPreset) override;
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;
    bool string2parameter(VstInt32 index, char* text) override;
    bool setSpeakerArrangement(VstSpeakerArrangement* pluginInput, VstSpeakerArrangement* pluginOutput) override;
    bool getVendorString(char* text) override;
    VstIntPtr vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt) override;
    VstPlugCategory getPlugCategory() override;

    // [audio thread]
    virtual void processAccumulating(float** inputs, float** outputs, VstInt32 sampleFrames);
    // [audio thread] Called with the algorithm ready, sampleFrames at most its capacity and
    // pointers for the channels it uses.
    virtual void processBlock(float** inputs, float** outputs, VstInt32 sampleFrames, bool accumulate);
    // [main thread] from here on. At most kVstMaxProgNameLen - 1 characters; empty for a
    // program outside the bank.
    virtual void getProgramNameAt(char* text, int program);
    bool onEditorKeyDown(VstKeyCode& key) override;
    virtual bool initInstance();
    virtual void initPrograms();
    // Replaces the algorithm object. Callers hold m_reconfiguration (so never the audio
    // thread). Contract: withdraw the old object (withdrawAlgorithm), delete it, build the
    // new one for the current configuration, and publish it (publishAlgorithm) only when it
    // is complete.
    virtual void rebuildAlgorithm() = 0;
    virtual void createEditor() = 0;
    virtual void storeProgram(int program);
    virtual void loadProgram(int program);
    virtual void loadFactoryBank();
    virtual int getNumInputChannels();
    virtual int getNumOutputChannels();
    // Whether the algorithm must be rebuilt; records the configuration when it must.
    virtual bool configurationChanged();
    virtual void swapValue(void* word);
    virtual void swapValues(void* data, int bytes);

    COpcodesBasis* getParameters() const { return m_pParameters; }

protected:
    // Clears m_bAlgorithmReady and waits until no block uses the algorithm; answers whether
    // it was ready.
    bool withdrawAlgorithm();
    // Makes the algorithm available to the audio thread; it takes blocks of up to capacity
    // samples and reads that many input and writes that many output channels, the only
    // host channels whose pointers a block needs (the second form keeps what was given
    // before).
    void publishAlgorithm(int capacity, int inputs, int outputs);
    void publishAlgorithm();
    // The host channel counts the speaker arrangement in force gives, cut to the effect's
    // own counts (none below 0); from here on no block touches more.
    void arrangeChannels(int inputs, int outputs);
    int arrangedInputs() const { return m_nArrangedInputs.load(); }
    int arrangedOutputs() const { return m_nArrangedOutputs.load(); }
    // The factory bank text and its stored length word (digits plus terminator).
    void setFactoryBank(const char* hexText, int lengthWord);
    // The record of a program in the bank, or null.
    unsigned char* programRecord(int program) const;
    bool isValidProgram(int program) const;

    int m_nNumVstParams;
    int m_nNumProgramParams;
    int m_nNumPrograms;
    int m_nProgramNameSize;
    int m_nProgramSize;
    unsigned char* m_pBank;
    unsigned char*** m_ppPrograms;
    COpcodesBasis* m_pParameters;
    int m_nRecordedBlockSize;
    int m_nRecordedInputs;
    int m_nRecordedOutputs;
    float m_fRecordedSampleRate;
    bool m_bArrangementChanged;
    std::atomic<bool> m_bAlgorithmReady;
    std::atomic<bool> m_bProcessing;
    VstSpeakerArrangement* m_pInputArrangement;
    VstSpeakerArrangement* m_pOutputArrangement;

    ReconfigurationGuard m_reconfiguration;

private:
    void runBlock(float** inputs, float** outputs, VstInt32 sampleFrames, bool accumulate);
    // The algorithm's share of a block: answers how many output channels it wrote (0 when it
    // did not run).
    int runAlgorithm(float** inputs, float** outputs, VstInt32 sampleFrames, bool accumulate, int arrangedIn,
                     int arrangedOut);
    static bool channelsPresent(float** channels, int count);
    int fieldSize(int program, int parameter) const;
    // Each field of a program in parameter order: onData(k, field, bytes) for a parameter that
    // keeps a data block (bytes capped by the field, none when 0), onValue(k, field) for one
    // kept as a float in a field of at least 4 bytes.
    template <typename OnData, typename OnValue>
    void forEachField(int program, OnData onData, OnValue onValue);

    std::atomic<int> m_nAlgorithmBlockSize;
    std::atomic<int> m_nAlgorithmInputs;
    std::atomic<int> m_nAlgorithmOutputs;
    std::atomic<int> m_nArrangedInputs;
    std::atomic<int> m_nArrangedOutputs;
    // Channel pointers into the host's buffers for the pieces of a call longer than the
    // algorithm's capacity: one per channel the effect has.
    std::unique_ptr<float*[]> m_ppPieceInputs;
    std::unique_ptr<float*[]> m_ppPieceOutputs;
    const char* m_pFactoryBank;
    int m_nFactoryBankLength;
};
