#include "editor/MXQuarvelEditor.h"

#include "platform/os/CommonControls.h"
#include "platform/vst2/AudioEffect.h"
#include "platform/vstgui/CControl.h"
#include "shell/COpcodesBasis.h"

#include <cstdio>

MXQuarvelEditor::MXQuarvelEditor(AudioEffect* effectIn, COpcodesBasis* parameters,
                                 const UIResourceDescriptor* descriptor)
    : CEditorBasis(effectIn, parameters, descriptor) {
    m_bKeepBitmaps = false;
    m_nVstParameters = kNumControlsVST;
    if (effect != nullptr) effect->setEditor(this);
    setKnobMode(VSTGUI::kLinearMode);
    // The tooltip windows of the native buttons.
    os::initCommonControls();
}

MXQuarvelEditor::~MXQuarvelEditor() = default;

void MXQuarvelEditor::findControlTags() {
    m_nPitchTag = getControlTagByName("DspPitch");
    m_nFineTuneTag = getControlTagByName("DspFineTune");
    m_nResetTag = getControlTagByName("ResetBut");
}

bool MXQuarvelEditor::createControls() {
    // Known before the base publishes the views and pushes the first values: the fields'
    // texts are in semitones and cents from the start, and once published the tags are
    // read wherever the host sets parameters, so they are not written again.
    findControlTags();
    const bool built = CEditorBasis::createControls();
    aboutBoxHook(VSTGUI::CRect(0, 265, 312, 278), VSTGUI::CRect(0, 282, 312, 295), VSTGUI::kBlackCColor, 1, nullptr);
    return built;
}

void MXQuarvelEditor::formatControlValue(float value, char* text, int tag) {
    if (tag == m_nPitchTag)
        std::snprintf(text, kControlTextSize, "%+2.f semi-t.", static_cast<double>(value));
    else if (tag == m_nFineTuneTag)
        std::snprintf(text, kControlTextSize, "%+2.f cents", static_cast<double>(value));
    else
        CEditorBasis::formatControlValue(value, text, tag);
}

void MXQuarvelEditor::setParameter(long index, float value) {
    if (areViewsBuilt() && m_pParameters != nullptr) CEditorBasis::setParameter(index, value);
}

void MXQuarvelEditor::valueChanged(VSTGUI::CControl* control) {
    if (control == nullptr || effect == nullptr) return;
    // Without a reset control the tag stays -1, which the about box carries too: opening
    // the about box must not reset the parameters.
    if (m_nResetTag >= 0 && control->getTag() == m_nResetTag) {
        resetToDefaults();
        return;
    }
    CEditorBasis::valueChanged(control);
}

void MXQuarvelEditor::resetToDefaults() {
    if (effect == nullptr || m_pParameters == nullptr) return;
    // Each parameter's change is a gesture of its own, so that the host records it.
    for (int i = 0; i < m_nVstParameters; ++i) {
        beginGesture(i);
        effect->setParameterAutomated(i, m_pParameters->getDefaultNormalized(i));
        endGesture(i);
    }
}

void createProductEditor(AudioEffect* effect, COpcodesBasis* parameters) {
    const UIResourceDescriptor descriptor{2001, 2001, 2001, "ui.bin"};
    // The editor registers itself as the effect's editor; the effect deletes it.
    auto* editor = new MXQuarvelEditor(effect, parameters, &descriptor);
    if (effect != nullptr) effect->setEditor(editor);
    // Reads the description, which fills the table with the parameter definitions.
    editor->initUserInterface();
}
