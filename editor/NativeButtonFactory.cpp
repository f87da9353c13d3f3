// The native buttons of the description ("WinButton", "WinCheckBox", "WinRadioButton",
// "WinKickButton").

#include "controls/CVstWButton.h"
#include "editor/CEditorBasis.h"

VSTGUI::CControl* CEditorBasis::createNativeButton(const VSTGUI::CRect& area, int index, const ControlRecord& record,
                                                   int buttonType, const char* toolTip) {
    auto* button = new CVstWButton(area, this, frame, index, record.m_szButtonText, buttonType, toolTip);
    button->setFont("Tahoma", buttonType == CVstWButton::kRadioButton ? 13 : 12, 0);
    // A record that gives colours has the button painted in them (the editor's defaults
    // for the one it leaves out); without any the button keeps the system's look.
    if (record.m_szFgColor[0] != '\0' || record.m_szBgColor[0] != '\0') {
        VSTGUI::CColor text;
        VSTGUI::CColor back;
        button->setColors(parseColor(text, record.m_szFgColor, m_defaultFontColor),
                          parseColor(back, record.m_szBgColor, m_defaultBackColor));
    }
    return button;
}
