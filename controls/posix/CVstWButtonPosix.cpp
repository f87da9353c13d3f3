// Without native child windows the button is a stand-in the kit draws: a plain push
// button, or a box with the caption beside it for check boxes and radio buttons. A press
// and release of the left button inside it is a click, as BN_CLICKED would report it.

#include "controls/CVstWButton.h"

#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CFontDesc.h"
#include "platform/vstgui/CFrame.h"

#include <string>

using namespace VSTGUI;

namespace {

const CColor kFace = MakeCColor(236, 236, 236);
const CColor kFacePushed = MakeCColor(200, 200, 200);
const CColor kEdge = MakeCColor(96, 96, 96);
const CColor kText = MakeCColor(0, 0, 0);
const CColor kTextDisabled = MakeCColor(128, 128, 128);
const CColor kBox = MakeCColor(255, 255, 255);
constexpr CCoord kBoxSize = 13;

// At most `chars` characters of a UTF-8 text.
std::string firstCharacters(const char* utf8, int chars) {
    std::string out;
    if (utf8 == nullptr) return out;
    int count = 0;
    for (const char* p = utf8; *p != '\0'; ++p) {
        const bool starts = (static_cast<unsigned char>(*p) & 0xC0u) != 0x80u;
        if (starts && ++count > chars) break;
        out += *p;
    }
    return out;
}

// a moved towards b by the fraction t.
CColor mix(const CColor& a, const CColor& b, float t) {
    auto channel = [t](unsigned char x, unsigned char y) {
        return static_cast<unsigned char>(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t +
                                          0.5f);
    };
    return MakeCColor(channel(a.red, b.red), channel(a.green, b.green), channel(a.blue, b.blue));
}

}  // namespace

void CVstWButton::createNativeButton(CFrame* /*frame*/, const char* /*caption*/, const char* /*toolTip*/) {}

void CVstWButton::nativeSetPushed(int state) {
    m_nLookPushed = state;
    nativeRepaint();
}

void CVstWButton::nativeSetChecked(int state) {
    m_nLookChecked = state;
    nativeRepaint();
}

// May come on any thread: only flags the view, the idle pass asks the frame to repaint.
void CVstWButton::nativeRepaint() { m_bRepaintPending.store(true, std::memory_order_relaxed); }

void CVstWButton::nativeInvalidate(bool /*changeWaited: the look is already set*/) {
    if (m_pOwnerFrame != nullptr && m_bLookShown) m_pOwnerFrame->invalidRect(size);
}

void CVstWButton::nativeReleaseFocus() {}

void CVstWButton::nativeSetColors() { nativeRepaint(); }

void CVstWButton::nativeShow(bool show) {
    m_bLookShown = show;
    if (!show) m_bMouseDown = false;
}

void CVstWButton::draw(CDrawContext* context) {
    if (context == nullptr) return;
    // The native button's background and text take the given colours; its box and mark
    // stay the system's.
    const CColor face = m_bHasColors ? m_backColor : kFace;
    const CColor facePushed = m_bHasColors ? mix(m_backColor, m_textColor, 0.25f) : kFacePushed;
    const CColor edge = m_bHasColors ? mix(m_backColor, m_textColor, 0.4f) : kEdge;
    const CColor caption = !m_bLookEnabled ? (m_bHasColors ? mix(m_backColor, m_textColor, 0.5f) : kTextDisabled)
                                           : (m_bHasColors ? m_textColor : kText);
    const bool box = m_nType == kCheckBox || m_nType == kRadioButton;
    const bool pushed = m_nLookPushed != 0 || (m_bMouseDown && !box);
    context->setFillColor(pushed ? facePushed : face);
    context->fillRect(size);
    context->setFont(m_pFont != nullptr ? m_pFont : kSystemFont);
    context->setFontColor(caption);
    if (!box) {
        context->setFrameColor(edge);
        context->drawRect(size, kDrawStroked);
        context->drawString(m_caption.c_str(), size, false, kCenterText);
        return;
    }
    const CCoord top = size.top + (size.height() - kBoxSize) / 2;
    const CRect mark(size.left + 2, top, size.left + 2 + kBoxSize, top + kBoxSize);
    context->setFillColor(m_bMouseDown ? kFacePushed : kBox);
    context->fillRect(mark);
    context->setFrameColor(kEdge);
    context->drawRect(mark, kDrawStroked);
    if (m_nLookChecked != 0) {
        context->setFillColor(m_bLookEnabled ? kText : kTextDisabled);
        if (m_nType == kRadioButton) {
            context->fillRect(CRect(mark.left + 3, mark.top + 3, mark.right - 3, mark.bottom - 3));
        } else {
            context->setFrameColor(m_bLookEnabled ? kText : kTextDisabled);
            context->moveTo(CPoint(mark.left + 3, mark.top + 6));
            context->lineTo(CPoint(mark.left + 5, mark.top + 9));
            context->lineTo(CPoint(mark.left + 10, mark.top + 3));
        }
    }
    const CRect label(mark.right + 5, size.top, size.right, size.bottom);
    context->setFontColor(caption);
    context->drawString(m_caption.c_str(), label, false, kLeftText);
}

CMouseEventResult CVstWButton::onMouseDown(CPoint& /*where*/, const long& buttons) {
    if ((buttons & kLButton) == 0 || !m_bLookEnabled || !m_bLookShown) return kMouseEventNotHandled;
    m_bMouseDown = true;
    nativeRepaint();
    return kMouseEventHandled;
}

CMouseEventResult CVstWButton::onMouseMoved(CPoint& /*where*/, const long& /*buttons*/) {
    return m_bMouseDown ? kMouseEventHandled : kMouseEventNotHandled;
}

CMouseEventResult CVstWButton::onMouseUp(CPoint& where, const long& /*buttons*/) {
    if (!m_bMouseDown) return kMouseEventNotHandled;
    m_bMouseDown = false;
    nativeRepaint();
    // Released outside: no click, as with a native button.
    if (size.pointInside(where)) click();
    return kMouseEventHandled;
}

void CVstWButton::setFont(const char* faceName, long height, long /*width*/) {
    auto* font = new CFontDesc(firstCharacters(faceName, kFaceNameChars).c_str(), static_cast<CCoord>(height));
    if (m_pFont != nullptr) m_pFont->forget();
    m_pFont = font;
    nativeRepaint();
}

void CVstWButton::setEnabled(bool enabled) {
    m_bLookEnabled = enabled;
    if (!enabled) m_bMouseDown = false;
    nativeRepaint();
}
