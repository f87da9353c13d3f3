// The native buttons of the description (the types kTypeWinButton, kTypeWinCheckBox,
// kTypeWinRadioButton and kTypeWinKickButton of editor/DescriptionNames.h).

#include "controls/CVstWButton.h"
#include "editor/CEditorBasis.h"

namespace {

// The buttons' font: radio buttons a pixel taller than the others.
constexpr char kButtonFace[] = "Tahoma";
constexpr long kButtonFontHeight = 12;
constexpr long kRadioButtonFontHeight = 13;
constexpr long kFontWidthOfFace = 0;  // the width the face gives its height

}  // namespace

VSTGUI::CControl* CEditorBasis::createNativeButton(const VSTGUI::CRect& area, int index, const ControlRecord& record,
                                                   int buttonType, const char* toolTip) {
    auto* button = new CVstWButton(area, this, frame, index, record.m_szButtonText, buttonType, toolTip);
    const long fontHeight = buttonType == CVstWButton::kRadioButton ? kRadioButtonFontHeight : kButtonFontHeight;
    button->setFont(kButtonFace, fontHeight, kFontWidthOfFace);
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
