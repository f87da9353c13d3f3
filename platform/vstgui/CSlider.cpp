#include "platform/vstgui/CSlider.h"

#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"

#include <algorithm>
#include <cstring>

namespace VSTGUI {

CSlider::CSlider(const CRect& rect, CControlListener* l, long t, long iMinPos, long iMaxPos, CBitmap* handle,
                 CBitmap* background, const CPoint& backgroundOffset, const long sliderStyle)
    : CControl(rect, l, t, background), offset(backgroundOffset), pHandle(handle), style(sliderStyle) {
    if (pHandle != nullptr) pHandle->remember();
    // Comes before maxTmp is computed, because handleLength() reads the sizes set here.
    setHandleSize();
    // Subtracting the view's own origin makes the travel relative to the view. With rect.left 50,
    // iMinPos 60, iMaxPos 160 and a handle 20 wide, minPos is 10, rangeHandle 100 and maxTmp 130.
    minPos = iMinPos - (horizontal() ? rect.left : rect.top);
    rangeHandle = iMaxPos - iMinPos;
    minTmp = minPos;
    maxTmp = minPos + rangeHandle + handleLength();
    setWantsFocus(true);
}

CSlider::CSlider(const CRect& rect, CControlListener* l, long t, const CPoint& handleOffset, long handleRange,
                 CBitmap* handle, CBitmap* background, const CPoint& backgroundOffset, const long sliderStyle)
    : CControl(rect, l, t, background),
      offset(backgroundOffset),
      offsetHandle(handleOffset),
      pHandle(handle),
      style(sliderStyle),
      rangeHandle(handleRange) {
    if (pHandle != nullptr) pHandle->remember();
    setHandleSize();
    // The component along the axis starts the travel; the other one stays in offsetHandle and
    // places the handle across the axis.
    minPos = along(handleOffset);
    minTmp = minPos;
    maxTmp = minPos + rangeHandle + handleLength();
    setWantsFocus(true);
}

// The copy shares the handle bitmap but holds its own reference to it. The drag fields keep their
// defaults, so a copy made during a drag starts without one.
CSlider::CSlider(const CSlider& other)
    : CControl(other),
      offset(other.offset),
      offsetHandle(other.offsetHandle),
      pHandle(other.pHandle),
      style(other.style),
      widthOfSlider(other.widthOfSlider),
      heightOfSlider(other.heightOfSlider),
      rangeHandle(other.rangeHandle),
      minPos(other.minPos),
      minTmp(other.minTmp),
      maxTmp(other.maxTmp),
      zoomFactor(other.zoomFactor),
      bDrawTransparentEnabled(other.bDrawTransparentEnabled),
      bFreeClick(other.bFreeClick) {
    if (pHandle != nullptr) pHandle->remember();
}

CSlider::~CSlider() {
    if (pHandle != nullptr) pHandle->forget();
}

void CSlider::setHandleSize() {
    // Without a bitmap the handle counts as one unit each way, which still gives handleRect() a
    // rectangle for hit testing.
    widthOfSlider = pHandle != nullptr ? pHandle->getWidth() : 1;
    heightOfSlider = pHandle != nullptr ? pHandle->getHeight() : 1;
}

void CSlider::setHandle(CBitmap* handle) {
    if (pHandle != nullptr) pHandle->forget();
    pHandle = handle;
    if (pHandle != nullptr) pHandle->remember();
    setHandleSize();
    // maxTmp includes the handle's length, so it has to follow a change of bitmap; the travel
    // itself stays the same.
    maxTmp = minPos + rangeHandle + handleLength();
    setDirty();
}

void CSlider::setOffsetHandle(const CPoint& val) {
    offsetHandle = val;
    minPos = along(val);
    minTmp = minPos;
    maxTmp = minPos + rangeHandle + handleLength();
    setDirty();
}

CRect CSlider::handleRect() const {
    // An empty value range would divide by zero, so it counts as the low end.
    float p = vmax != vmin ? (value - vmin) / (vmax - vmin) : 0.f;
    if (inverted()) p = 1.f - p;
    CCoord position = minPos + static_cast<CCoord>(p * static_cast<float>(rangeHandle));
    // Keeps the whole handle between minTmp and maxTmp even if the value lies outside its range.
    // With minPos 10, rangeHandle 100 and length 20, p = 0.5 gives 60, and the start can't pass
    // 130 - 20 = 110.
    position = std::max(minTmp, std::min(position, maxTmp - handleLength()));
    if (horizontal()) return CRect(position, offsetHandle.v, position + widthOfSlider, offsetHandle.v + heightOfSlider);
    return CRect(offsetHandle.h, position, offsetHandle.h + widthOfSlider, position + heightOfSlider);
}

void CSlider::draw(CDrawContext* context) {
    if (pBackground != nullptr) {
        if (bTransparencyEnabled)
            pBackground->drawTransparent(context, size, offset);
        else
            pBackground->draw(context, size, offset);
    }
    if (pHandle != nullptr) {
        CRect handle = handleRect();
        // handleRect() is relative to the view, while drawing uses the coordinates of size.
        handle.offset(size.left, size.top);
        if (bDrawTransparentEnabled)
            pHandle->drawTransparent(context, handle);
        else
            pHandle->draw(context, handle);
    }
    setDirty(false);
}

CMouseEventResult CSlider::onMouseDown(CPoint& where, const long& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    const CPoint local(where.h - size.left, where.v - size.top);
    const CRect handle = handleRect();
    if (bFreeClick) {
        grabOrigin = minPos + handleLength() / 2 - 1;
    } else {
        if (!local.isInside(handle)) return kMouseEventNotHandled;
        grabOrigin = minPos + along(local) - (horizontal() ? handle.left : handle.top);
    }
    beginEdit();
    if (checkDefaultValue(buttons)) {
        // The reset is a gesture of its own; close the one opened above as well.
        endEdit();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    oldButton = buttons;
    if (buttons & kShift) {
        const float p = vmax != vmin ? (value - vmin) / (vmax - vmin) : 0.f;
        shiftValue = inverted() ? 1.f - p : p;
        shiftRaw =
            rangeHandle != 0 ? static_cast<float>(along(local) - grabOrigin) / static_cast<float>(rangeHandle) : 0.f;
        return kMouseEventHandled;
    }
    return onMouseMoved(where, buttons);
}

CMouseEventResult CSlider::onMouseMoved(CPoint& where, const long& buttons) {
    if (!(buttons & kLButton)) return kMouseEventHandled;
    const CPoint local(where.h - size.left, where.v - size.top);
    float raw =
        rangeHandle != 0 ? static_cast<float>(along(local) - grabOrigin) / static_cast<float>(rangeHandle) : 0.f;
    if (buttons & kShift) {
        // Shift was pressed during the drag: fine movement starts from the current value, so the
        // handle doesn't jump.
        if (!(oldButton & kShift)) {
            const float p = vmax != vmin ? (value - vmin) / (vmax - vmin) : 0.f;
            shiftValue = inverted() ? 1.f - p : p;
            shiftRaw = raw;
        }
        // Scales the distance since the fine drag began. From 0.5, a move of 20 over a range of
        // 100 with zoomFactor 10 gives 0.5 + 0.2 / 10 = 0.52. Without Shift the unscaled position
        // applies again.
        raw = shiftValue + (raw - shiftRaw) / zoomFactor;
    }
    oldButton = buttons;
    // raw runs along the axis, so an inverted slider flips it back before it becomes a value. It
    // may lie outside 0 to 1 when the mouse leaves the travel, which is why bounceValue() follows.
    const float normalized = inverted() ? 1.f - raw : raw;
    value = vmin + normalized * (vmax - vmin);
    bounceValue();
    if (isDirty()) {
        if (listener != nullptr) listener->valueChanged(this);
        invalid();
    }
    return kMouseEventHandled;
}

CMouseEventResult CSlider::onMouseUp(CPoint& /*where*/, const long& /*buttons*/) {
    // Closes the edit that onMouseDown opened.
    endEdit();
    return kMouseEventHandled;
}

bool CSlider::onWheel(const CPoint& /*where*/, const float& distance, const long& buttons) {
    return stepOnWheel(distance, buttons);
}

long CSlider::onKeyDown(VstKeyCode& keyCode) { return stepOnArrowKey(keyCode); }

bool CSlider::isTypeOf(const char* name) const {
    return (name != nullptr && std::strcmp(name, "CSlider") == 0) || CControl::isTypeOf(name);
}

CHorizontalSlider::CHorizontalSlider(const CRect& rect, CControlListener* l, long t, long iMinPos, long iMaxPos,
                                     CBitmap* handle, CBitmap* background, const CPoint& backgroundOffset, const long s)
    : CSlider(rect, l, t, iMinPos, iMaxPos, handle, background, backgroundOffset, s | kHorizontal) {}

CHorizontalSlider::CHorizontalSlider(const CRect& rect, CControlListener* l, long t, const CPoint& handleOffset,
                                     long handleRange, CBitmap* handle, CBitmap* background,
                                     const CPoint& backgroundOffset, const long s)
    : CSlider(rect, l, t, handleOffset, handleRange, handle, background, backgroundOffset, s | kHorizontal) {}

// horizontal() tests kHorizontal alone, so s must not contain that flag or the slider would still
// move sideways.
CVerticalSlider::CVerticalSlider(const CRect& rect, CControlListener* l, long t, long iMinPos, long iMaxPos,
                                 CBitmap* handle, CBitmap* background, const CPoint& backgroundOffset, const long s)
    : CSlider(rect, l, t, iMinPos, iMaxPos, handle, background, backgroundOffset, s | kVertical) {}

CVerticalSlider::CVerticalSlider(const CRect& rect, CControlListener* l, long t, const CPoint& handleOffset,
                                 long handleRange, CBitmap* handle, CBitmap* background, const CPoint& backgroundOffset,
                                 const long s)
    : CSlider(rect, l, t, handleOffset, handleRange, handle, background, backgroundOffset, s | kVertical) {}

}  // namespace VSTGUI
