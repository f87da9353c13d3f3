// The native buttons of the description ("WinButton", "WinCheckBox", "WinRadioButton",
// "WinKickButton").

#include "controls/CVstWButton.h"
#include "editor/CEditorBasis.h"

VSTGUI::CControl* CEditorBasis::createNativeButton(const VSTGUI::CRect& area, int index, const ControlRecord& record,
                                                   int buttonType, const char* toolTip) {
    auto* button = new CVstWButton(area, this, frame, index, record.m_szButtonText, buttonType, toolTip);
    button->setFont("Tahoma", buttonType == CVstWButton::kRadioButton ? 13 : 12, 0);
    return button;
}
