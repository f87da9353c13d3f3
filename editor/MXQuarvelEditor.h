#pragma once
// The product's editor: everything it shows comes from the description. On top of the base
// it fixes the host-automated parameters, the linear knob mode, the texts of the pitch and
// fine-tune fields, and a reset control that returns every parameter to its default.

#include "editor/CEditorBasis.h"

// Pitch, fine tune and formant preservation are automated by the host.
constexpr int kNumControlsVST = 3;

class MXQuarvelEditor : public CEditorBasis {
public:
    MXQuarvelEditor(AudioEffect* effect, COpcodesBasis* parameters, const UIResourceDescriptor* descriptor);
    ~MXQuarvelEditor() override;

    void setParameter(long index, float value) override;
    void formatControlValue(float value, char* text, int tag) override;
    bool createControls() override;
    void valueChanged(VSTGUI::CControl* control) override;

    void resetToDefaults();

    int getPitchTag() const { return m_nPitchTag; }
    int getFineTuneTag() const { return m_nFineTuneTag; }
    int getResetTag() const { return m_nResetTag; }

protected:
    void findControlTags();

    int m_nPitchTag = -1;
    int m_nFineTuneTag = -1;
    int m_nResetTag = -1;
};

// The product's editor for the effect and its table, registered as the effect's editor
// and with its description read into the table: the editor factory of the product's
// effect (MXQuarvelPlugIn::EditorFactory).
void createProductEditor(AudioEffect* effect, COpcodesBasis* parameters);
