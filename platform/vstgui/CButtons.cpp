#include "platform/vstgui/CButtons.h"

#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"

#include <cstring>

namespace VSTGUI {

namespace {
void drawBackground(CBitmap* bitmap, CDrawContext* context, const CRect& rect, const CPoint& source, bool transparent) {
    if (bitmap == nullptr) return;
    if (transparent)
        bitmap->drawTransparent(context, rect, source);
    else
        bitmap->draw(context, rect, source);
}
}  // namespace

COnOffButton::COnOffButton(const CRect& rect, CControlListener* l, long t, CBitmap* background, long buttonStyle)
    : CControl(rect, l, t, background), style(buttonStyle) {}

COnOffButton::~COnOffButton() = default;

void COnOffButton::draw(CDrawContext* context) {
    // The lower half of the bitmap shows the on state: a height of 60 gives an offset of 30.
    // Without a bitmap the offset stays 0 and nothing is drawn.
    const CCoord off = (value != 0.f && pBackground != nullptr) ? pBackground->getHeight() / 2 : 0;
    drawBackground(pBackground, context, size, CPoint(0, off), bTransparencyEnabled);
    setDirty(false);
}

CMouseEventResult COnOffButton::onMouseDown(CPoint& /*where*/, const long& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    // The cast drops the fraction, so 0.5 counts as off and becomes 1.
    value = static_cast<long>(value) != 0 ? 0.f : 1.f;
    invalid();
    auto report = [this]() {
        beginEdit();
        if (listener != nullptr) listener->valueChanged(this);
        endEdit();
    };
    // The style bit decides the order: when set, the listener hears of the change before the idle
    // pass, otherwise after it.
    if (style & kPostListenerUpdate) report();
    doIdleStuff();
    if (!(style & kPostListenerUpdate)) report();
    // The toggle is complete here, so no move or release events are requested.
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

bool COnOffButton::isTypeOf(const char* name) const {
    return (name != nullptr && std::strcmp(name, "COnOffButton") == 0) || CControl::isTypeOf(name);
}

CKickButton::CKickButton(const CRect& rect, CControlListener* l, long t, CBitmap* background, const CPoint& back)
    : CControl(rect, l, t, background), offset(back), heightOfOneImage(rect.height()) {}

// For bitmaps whose single image differs in height from the control; the other constructor takes
// the height of rect.
CKickButton::CKickButton(const CRect& rect, CControlListener* l, long t, CCoord imageHeight, CBitmap* background,
                         const CPoint& back)
    : CControl(rect, l, t, background), offset(back), heightOfOneImage(imageHeight) {}

CKickButton::~CKickButton() = default;

void CKickButton::draw(CDrawContext* context) {
    bounceValue();
    CPoint where(offset.h, offset.v);
    // The pressed image lies one image height below the released one, counted from offset.
    if (value != 0.f) where.v += heightOfOneImage;
    drawBackground(pBackground, context, size, where, bTransparencyEnabled);
    setDirty(false);
}

CMouseEventResult CKickButton::onMouseDown(CPoint& where, const long& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    // Kept for the whole gesture, as onMouseMoved derives both the pressed and the restored value
    // from it.
    fEntryState = value;
    beginEdit();
    // Applies the pressed value at once through the same path as a drag.
    return onMouseMoved(where, buttons);
}

CMouseEventResult CKickButton::onMouseMoved(CPoint& where, const long& buttons) {
    if (buttons & kLButton) {
        const float pressed = fEntryState != 0.f ? 0.f : 1.f;
        // From an entry value of 0, the value is 1 inside the button and 0 again once the pointer
        // leaves it, so dragging out takes back the press.
        value = where.isInside(size) ? pressed : fEntryState;
        if (isDirty()) invalid();
    }
    return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseUp(CPoint& /*where*/, const long& /*buttons*/) {
    // A release with the button pressed reports twice, first the pressed value and then 0; after
    // dragging out from an entry value of 0, only the 0 is reported.
    if (value != 0.f && listener != nullptr) listener->valueChanged(this);
    value = 0.f;
    if (listener != nullptr) listener->valueChanged(this);
    if (isDirty()) invalid();
    // Closes the gesture opened in onMouseDown, after the last report so that both reports fall
    // inside it.
    endEdit();
    return kMouseEventHandled;
}

// Falls back to the base class, so the button also answers to the type names accepted there.
bool CKickButton::isTypeOf(const char* name) const {
    return (name != nullptr && std::strcmp(name, "CKickButton") == 0) || CControl::isTypeOf(name);
}

}  // namespace VSTGUI
