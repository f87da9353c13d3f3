#include "controls/CVstWButton.h"

#include "platform/vstgui/CFontDesc.h"

#include <cstring>

using namespace VSTGUI;

CVstWButton::CVstWButton(const CRect& area, CControlListener* reportTo, CFrame* frame, long controlTag,
                         const char* caption, int type, const char* toolTip)
    : CControl(area, reportTo, controlTag, nullptr),
      m_bPushState(type != kCheckBox && type != kRadioButton && type != kKickButton),
      m_bCheckState(type == kCheckBox || type == kRadioButton),
      m_hButton(nullptr),
      m_nType(type == kCheckBox || type == kRadioButton || type == kKickButton ? type : kPushButton),
      m_caption(caption != nullptr ? caption : ""),
      m_pOwnerFrame(frame) {
    createNativeButton(frame, caption, toolTip);
}

// The copy starts unattached, with no press and no pending repaint: those members are left out
// here and take their defaults.
CVstWButton::CVstWButton(const CVstWButton& other)
    : CControl(other),
      m_bPushState(other.m_bPushState),
      m_bCheckState(other.m_bCheckState),
      m_hButton(other.m_hButton),
      m_nType(other.m_nType),
      m_caption(other.m_caption),
      m_pOwnerFrame(other.m_pOwnerFrame),
      m_pFont(other.m_pFont),
      m_nLookPushed(other.m_nLookPushed),
      m_nLookChecked(other.m_nLookChecked),
      m_bLookEnabled(other.m_bLookEnabled),
      m_bLookShown(other.m_bLookShown),
      m_bHasColors(other.m_bHasColors),
      m_textColor(other.m_textColor),
      m_backColor(other.m_backColor),
      m_pNative(other.m_pNative) {
    // Each copy holds its own reference to the shared font, which its destructor gives back.
    if (m_pFont != nullptr) m_pFont->remember();
}

CVstWButton::~CVstWButton() {
    if (m_pFont != nullptr) m_pFont->forget();
}

bool CVstWButton::isDirty() const {
    // The stand-in's pending repaint plays the part of the native window's invalid region.
    return bDirty || m_bRepaintPending.load(std::memory_order_relaxed);
}

bool CVstWButton::removed(CView* /*parent*/) {
    m_bInParent = false;
    nativeShow(false);
    return true;
}

bool CVstWButton::attached(CView* /*parent*/) {
    m_bInParent = true;
    nativeShow(isVisible());
    return true;
}

// The state is recorded even while detached; attached then reads it through isVisible.
void CVstWButton::setVisible(bool state) {
    CControl::setVisible(state);
    nativeShow(state && m_bInParent);
}

bool CVstWButton::isTypeOf(const char* name) const {
    return (name != nullptr && std::strcmp(name, "CVstWButton") == 0) || CControl::isTypeOf(name);
}

CView* CVstWButton::newCopy() const { return new CVstWButton(*this); }

long CVstWButton::onWindowMessage(CDrawContext* /*context*/, HWND /*window*/, unsigned int /*message*/, WPARAM wParam,
                                  LPARAM /*lParam*/) {
    // Low word: the sender's control id (the tag), high word: the notification code.
    const long id = static_cast<long>(wParam & 0xFFFFu);
    const unsigned notification = static_cast<unsigned>((wParam >> 16) & 0xFFFFu);
    if (id != getTag()) return 1;
    if (notification != 0) return 0;  // not BN_CLICKED: ours, but nothing to do
    // A hidden button acts on nothing, whoever sent the click.
    if (!isVisible()) return 0;
    click();
    return 0;
}

// Any value other than 0 flips to 0, so 0.3 becomes 0 and not 1. Value and look change before the
// report, so the listener reads the new state.
void CVstWButton::click() {
    value = value == 0.0f ? 1.0f : 0.0f;
    nativeReleaseFocus();
    showState(static_cast<int>(value));
    beginEdit();
    if (listener != nullptr) listener->valueChanged(this);
    endEdit();
}

void CVstWButton::showState(int state) {
    if (m_bPushState) nativeSetPushed(state);
    if (m_bCheckState) nativeSetChecked(state);
}

// The negated test also catches NaN, which fails both comparisons; casting such values to int
// would be undefined. Fractions drop towards zero: 0.7 gives 0.
int CVstWButton::truncatedState(float x) {
    // Host values may be anything; what does not fit an int shows as released.
    if (!(x > -2147483648.0f && x < 2147483648.0f)) return 0;
    return static_cast<int>(x);
}

void CVstWButton::setValue(float val) {
    value = val;
    showState(truncatedState(val));
    nativeRepaint();
    setDirty(false);
}

void CVstWButton::setColors(const CColor& text, const CColor& back) {
    m_bHasColors = true;
    m_textColor = text;
    m_backColor = back;
    nativeSetColors();
}

void CVstWButton::invalid() {
    setDirty(false);
    nativeInvalidate(m_bRepaintPending.exchange(false, std::memory_order_relaxed));
}
