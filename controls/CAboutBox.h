#pragma once
// The kit's splash screen with two optional text lines: a click shows the bitmap over the
// editor as the frame's modal view, a click on that closes it again.

#include "platform/vstgui/CColor.h"
#include "platform/vstgui/CSplashScreen.h"

class CAboutBox : public VSTGUI::CSplashScreen {
public:
    CAboutBox(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener, long tag, VSTGUI::CBitmap* bitmap,
              VSTGUI::CRect displayArea, const VSTGUI::CPoint& offset);
    CAboutBox(const CAboutBox& other) = default;
    ~CAboutBox() override;

    void draw(VSTGUI::CDrawContext* context) override;
    // While shown every point and button hits, so the box keeps the mouse.
    bool hitTest(const VSTGUI::CPoint& where, const long buttons = -1) override;
    void unSplash() override;

protected:
    char m_szText1[128] = {};
    VSTGUI::CRect m_rectText1;
    VSTGUI::CColor m_colorText1 = VSTGUI::kBlackCColor;
    VSTGUI::CHoriTxtAlign m_alignText1 = VSTGUI::kCenterText;
    bool m_bText1 = false;
    char m_szText2[128] = {};
    VSTGUI::CRect m_rectText2;
    VSTGUI::CColor m_colorText2 = VSTGUI::kBlackCColor;
    VSTGUI::CHoriTxtAlign m_alignText2 = VSTGUI::kCenterText;
    bool m_bText2 = false;
};
