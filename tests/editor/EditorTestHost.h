#pragma once
// A host, a plug-in and an editor for the editor tests: the host records what the effect
// tells it, the plug-in is the framework's plug-in base over a parameter table of any size,
// and the editor exposes the base's settings that a product would fix.

#include "editor/CEditorBasis.h"
#include "editor/MXQuarvelEditor.h"
#include "platform/vst2/AEffect.h"
#include "platform/vst2/VstOpcodes.h"
#include "platform/vstgui/CControl.h"
#include "shell/COpcodesBasis.h"
#include "shell/CPluginBasis.h"
#include "shell/MXQuarvelPlugIn.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace editortest {

struct HostCall {
    VstInt32 opcode;
    VstInt32 index;
    float opt;
};

// Every call an effect made to the host since the last clearHostCalls (tests run one at a
// time); audioMasterVersion is answered with 2400 and not recorded.
VstIntPtr VSTCALLBACK hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                   float opt);
const std::vector<HostCall>& hostCalls();
std::vector<HostCall> hostCalls(VstInt32 opcode);
void clearHostCalls();

// The framework's plug-in over `count` parameters, of which the first `automated` are
// host-visible; it records the values its setParameter receives.
class TestPlugIn : public CPluginBasis {
public:
    explicit TestPlugIn(int count = 3, int automated = 3);
    ~TestPlugIn() override;

    void rebuildAlgorithm() override {}
    void createEditor() override {}
    void setParameter(VstInt32 index, float value) override;

    COpcodesBasis& table() { return *m_pParameters; }

    std::vector<std::pair<int, float>> setCalls;
};

// The editor base with the settings a product fixes made reachable, and a record of the
// descriptions it was asked to load.
class TestEditor : public CEditorBasis {
public:
    TestEditor(AudioEffect* effect, COpcodesBasis* parameters, const UIResourceDescriptor* descriptor = nullptr);

    void loadDescription(int resourceId, int flags) override;
    // Builds from a description that is not enciphered.
    long build(const std::string& text, int flags);

    void setVstParameters(int n) { m_nVstParameters = n; }
    void setUseMeterPH(bool on) { m_bUseMeterPH = on; }
    void setKeepBitmaps(bool on) { m_bKeepBitmaps = on; }
    void setTransparent(bool on) { m_bTransparent = on; }
    void requestReload() { m_bReloadRequested = true; }
    VSTGUI::CFrame* getFrame() const { return frame; }
    const ERect& getEditorRect() const { return rect; }

    std::vector<std::pair<int, int>> loads;  // (resource id, flags)
};

// The product's editor with its frame reachable.
class TestProductEditor : public MXQuarvelEditor {
public:
    using MXQuarvelEditor::MXQuarvelEditor;
    VSTGUI::CFrame* getFrame() const { return frame; }
    long build(const std::string& text, int flags);
};

// A description over the product's bitmaps: "background" (1001, 320 x 250), "strip"
// (1002, 64 wide, 49 frames of 64), "strip2" (1003, 64 wide, 51 frames) and "about"
// (1004, 320 x 250); the template's background is "background" unless given.
std::string description(const std::string& parameters, const std::string& controls,
                        const std::string& templateBackground = "background");
// One parameter element.
std::string parameter(const std::string& name, float min, float max, float step, float fallback,
                      const std::string& style = "automatable", const std::string& extra = "");

constexpr int kAllFlags = CEditorBasis::kLoadBitmaps | CEditorBasis::kLoadControls | CEditorBasis::kLoadParameters |
    CEditorBasis::kReplaceValues;

// The text of a view's tooltip attribute, empty without one.
std::string toolTipOf(const VSTGUI::CView* view);

// The product as the module builds it, attached to the recording host, with its editor;
// closed through its dispatcher after the test.
class ProductFixture : public testing::Test {
protected:
    void SetUp() override {
        clearHostCalls();
        plugin = new MXQuarvelPlugIn(hostCallback, &createProductEditor);
        plugin->initInstance();
        effect = plugin->getAeffect();
        editor = dynamic_cast<MXQuarvelEditor*>(plugin->getEditor());
        ASSERT_NE(editor, nullptr);
    }
    void TearDown() override {
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);  // deletes the plug-in and the editor
        clearHostCalls();
    }
    // The view built for the control record of that name; null when there is none.
    VSTGUI::CControl* named(const char* name) const {
        const int tag = editor->getControlTagByName(name);
        return tag < 0 ? nullptr : editor->getControl(tag);
    }

    MXQuarvelPlugIn* plugin = nullptr;
    AEffect* effect = nullptr;
    MXQuarvelEditor* editor = nullptr;
};

}  // namespace editortest
