/*
 * Draws the optional text lines of the about box and decides which clicks it takes, both steered
 * by the inherited value: zero is closed, anything else is shown.
 */
#include "controls/CAboutBox.h"

#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CFontDesc.h"

using namespace VSTGUI;

CAboutBox::CAboutBox(const CRect& rect, CControlListener* l, long t, CBitmap* bitmap, CRect displayArea,
                     const CPoint& sourceOffset)
    : CSplashScreen(rect, l, t, bitmap, displayArea, sourceOffset) {}

CAboutBox::~CAboutBox() = default;

void CAboutBox::draw(CDrawContext* context) {
    if (value == 0.f) return;
    setDirty(false);
    CFontDesc* font = new CFontDesc("Arial", 10);
    context->setFont(font);
    // Drops the reference that new created, so the font doesn't leak with each draw.
    font->forget();
    const struct {
        const char* text;
        const CRect& rect;
        const CColor& color;
        CHoriTxtAlign align;
        bool on;
    } lines[] = {
        {m_szText1, m_rectText1, m_colorText1, m_alignText1, m_bText1},
        {m_szText2, m_rectText2, m_colorText2, m_alignText2, m_bText2},
    };
    for (const auto& line : lines) {
        if (!line.on) continue;
        context->setFontColor(line.color);
        context->drawString(line.text, line.rect, false, line.align);
    }
}

// While closed, only a left click inside mouseableArea hits; the default buttons of -1 has every
// bit set and so passes the button test.
bool CAboutBox::hitTest(const CPoint& where, const long buttons) {
    if (value != 0.f) return true;
    return where.isInside(mouseableArea) && (buttons & kLButton) != 0;
}

void CAboutBox::unSplash() {
    setDirty(true);
    CSplashScreen::unSplash();
}
