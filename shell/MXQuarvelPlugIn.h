#pragma once
// The product's effect: six inputs and outputs, three parameters (pitch, fine tune, formant
// preservation), ten programs. It owns the parameter table and the algorithm object, builds
// the algorithm for the current channel count, sample rate and block size, and hands every
// changed parameter to it before each block.

#include "shell/CPluginBasis.h"

class MXQuarvelAlgo;

class MXQuarvelPlugIn : public CPluginBasis {
public:
    // Largest block the algorithm object is sized for; it takes longer blocks in slices.
    static constexpr int kMaxAlgorithmBlockSize = 1 << 16;
    // The latency the shifter has, reported from construction on: hosts read it as soon
    // as they have created the instance, long before the first algorithm is built.
    static constexpr int kLatency = 7288;

    // Makes the product's editor for the effect and its table: the editor registers itself
    // as the effect's editor (which deletes it) and reads its description, which fills the
    // table. The plug-in module supplies it; an effect made without one has no editor.
    using EditorFactory = void (*)(AudioEffect* effect, COpcodesBasis* parameters);

    MXQuarvelPlugIn(audioMasterCallback audioMaster, EditorFactory editorFactory);
    // Deletes the table, then the algorithm; AudioEffect deletes the editor last.
    ~MXQuarvelPlugIn() override;

    // [main thread] from here to processBlock
    void suspend() override;
    void resume() override;
    void getParameterLabel(VstInt32 index, char* label) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    bool string2parameter(VstInt32 index, char* text) override;
    // The channel count to build for is the output's, cut to the input's; an arrangement
    // without channels is refused. A built algorithm serving another count is rebuilt at once.
    bool setSpeakerArrangement(VstSpeakerArrangement* pluginInput, VstSpeakerArrangement* pluginOutput) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    // [audio thread]
    void processBlock(float** inputs, float** outputs, VstInt32 sampleFrames, bool accumulate) override;
    // [main thread]
    void rebuildAlgorithm() override;
    void createEditor() override;

    // [main thread]
    virtual MXQuarvelAlgo* createAlgorithm(int inputs, int sampleRate, int outputs);
    // [audio thread] Hands the changed parameters to the algorithm, consuming their flags;
    // nothing while a program is being loaded. Before each block, and once (on the main
    // thread) into a new object before it is published.
    virtual void pushParameters();
    // [audio thread]
    virtual void afterProcessBlock();

    MXQuarvelAlgo* getAlgorithm() const { return m_pAlgorithm; }
    int getChannels() const { return m_nChannels; }

protected:
    // The channel count a rebuild builds for.
    int channelsToBuild();

    const EditorFactory m_editorFactory;
    int m_nRequestedChannels;
    int m_nChannels;
    MXQuarvelAlgo* m_pAlgorithm;
};
