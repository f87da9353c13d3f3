#include "platform/vstgui/CControl.h"

#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CFrame.h"

#include <cstring>

namespace VSTGUI {

CControl::CControl(const CRect& rect, CControlListener* l, long t, CBitmap* background)
    : CView(rect), listener(l), tag(t) {
    pBackground = background;
    if (pBackground != nullptr) pBackground->remember();
}

CControl::CControl(const CControl& other)
    : CView(other),
      listener(other.listener),
      tag(other.tag),
      oldValue(other.oldValue),
      defaultValue(other.defaultValue),
      value(other.value),
      vmin(other.vmin),
      vmax(other.vmax),
      wheelInc(other.wheelInc),
      backOffset(other.backOffset) {}

CControl::~CControl() = default;

bool CControl::isDirty() const { return oldValue != value || CView::isDirty(); }

void CControl::setDirty(const bool val) {
    CView::setDirty(val);
    if (val)
        oldValue = value != -1.f ? -1.f : 0.f;
    else
        oldValue = value;
}

void CControl::beginEdit() {
    if (listener != nullptr) listener->controlBeginEdit(this);
    if (pParentFrame != nullptr) {
        pParentFrame->setFocusView(this);
        pParentFrame->beginEdit(tag);
    }
}

void CControl::endEdit() {
    // Mirrors beginEdit: the listener hears the start first and the end last, so its gesture
    // encloses the frame's.
    if (pParentFrame != nullptr) pParentFrame->endEdit(tag);
    if (listener != nullptr) listener->controlEndEdit(this);
}

void CControl::bounceValue() {
    if (value > vmax)
        value = vmax;
    else if (value < vmin)
        value = vmin;
}

bool CControl::checkDefaultValue(long button) {
    // An exact match, so a further modifier such as Shift prevents the reset.
    if (button != (kControl | kLButton)) return false;
    beginEdit();
    value = defaultValue;
    if (isDirty() && listener != nullptr) listener->valueChanged(this);
    endEdit();
    return true;
}

bool CControl::stepValue(float distance, bool fine) {
    // With wheelInc 0.1, one step from 0.95 gives 1.05, which bounceValue cuts to a vmax of 1; a
    // fine step gives 0.96.
    value += distance * (fine ? wheelInc * 0.1f : wheelInc);
    bounceValue();
    if (isDirty()) {
        beginEdit();
        if (listener != nullptr) listener->valueChanged(this);
        endEdit();
    }
    return true;
}

bool CControl::stepOnWheel(const float& distance, const long& buttons) {
    if (!bMouseEnabled) return false;
    return stepValue(distance, (buttons & kShift) != 0);
}

long CControl::stepOnArrowKey(const VstKeyCode& keyCode) {
    const bool fine = (keyCode.modifier & MODIFIER_SHIFT) != 0;
    switch (keyCode.virt) {
        case VKEY_UP:
        case VKEY_RIGHT: stepValue(1.f, fine); return 1;
        case VKEY_DOWN:
        case VKEY_LEFT: stepValue(-1.f, fine); return 1;
        default: return -1;
    }
}

void CControl::doIdleStuff() {
    if (pParentFrame != nullptr) pParentFrame->doIdleStuff();
}

bool CControl::isTypeOf(const char* name) const {
    return (name != nullptr && std::strcmp(name, "CControl") == 0) || CView::isTypeOf(name);
}

}  // namespace VSTGUI
