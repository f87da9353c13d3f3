#include "platform/vstgui/CKnob.h"

#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CFrame.h"

#include <cmath>
#include <cstring>

namespace VSTGUI {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.f * kPi;
// Pointer travel that covers the whole value range in a linear drag without Shift.
constexpr float kDragPixels = 200.f;
}  // namespace

CKnob::CKnob(const CRect& rect, CControlListener* l, long t, CBitmap* background, CBitmap* handle,
             const CPoint& sourceOffset)
    : CControl(rect, l, t, background), offset(sourceOffset), pHandle(handle) {
    if (pHandle != nullptr) {
        pHandle->remember();
        // Half the handle's width plus a margin, truncated: a handle 20 pixels wide gives 12.5,
        // stored as 12.
        inset = static_cast<CCoord>(static_cast<float>(pHandle->getWidth()) / 2.f + 2.5f);
    }
    radius = static_cast<float>(rect.right - rect.left) / 2.f;
    // setStartAngle runs compute, which divides by rangeAngle, so the field's initial zero must be
    // replaced before that call.
    rangeAngle = 1.f;
    setStartAngle(5.f * kPi / 4.f);
    setRangeAngle(-3.f * kPi / 2.f);
    setWantsFocus(true);
}

// The copy shares the handle bitmap and takes its own reference to it. Drag state is left at its
// defaults, so a copy made during a drag starts without one.
CKnob::CKnob(const CKnob& other)
    : CControl(other),
      offset(other.offset),
      colorHandle(other.colorHandle),
      colorShadowHandle(other.colorShadowHandle),
      pHandle(other.pHandle),
      inset(other.inset),
      startAngle(other.startAngle),
      rangeAngle(other.rangeAngle),
      halfAngle(other.halfAngle),
      aCoef(other.aCoef),
      bCoef(other.bCoef),
      radius(other.radius),
      zoomFactor(other.zoomFactor) {
    if (pHandle != nullptr) pHandle->remember();
}

CKnob::~CKnob() {
    if (pHandle != nullptr) pHandle->forget();
}

void CKnob::draw(CDrawContext* context) {
    if (pBackground != nullptr) {
        if (bTransparencyEnabled)
            pBackground->drawTransparent(context, size, offset);
        else
            pBackground->draw(context, size, offset);
    }
    drawHandle(context);
    setDirty(false);
}

void CKnob::drawHandle(CDrawContext* context) {
    CPoint where;
    valueToPoint(where);
    if (pHandle != nullptr) {
        // The value's point is where the bitmap's centre goes, hence the half width and height
        // taken off below.
        const CCoord width = pHandle->getWidth();
        const CCoord height = pHandle->getHeight();
        where.offset(size.left - width / 2, size.top - height / 2);
        pHandle->drawTransparent(context, CRect(where.h, where.v, where.h + width, where.v + height));
        return;
    }
    CPoint origin(size.width() / 2, size.height() / 2);
    where.offset(size.left - 1, size.top);
    origin.offset(size.left - 1, size.top);
    // The shadow goes first; the later offset of (1, -1) puts the handle line one pixel right of
    // and above it, on top.
    context->setFrameColor(colorShadowHandle);
    context->moveTo(where);
    context->lineTo(origin);
    where.offset(1, -1);
    origin.offset(1, -1);
    context->setFrameColor(colorHandle);
    context->moveTo(where);
    context->lineTo(origin);
}

void CKnob::setStartAngle(float val) {
    startAngle = val;
    compute();
}

void CKnob::setRangeAngle(float val) {
    rangeAngle = val;
    compute();
}

void CKnob::compute() {
    // Solves value = aCoef * angle + bCoef for both ends of the range, so rangeAngle must not be
    // zero. With values 0 to 1 and the default angles, aCoef is about -0.212 and bCoef about
    // 0.833, which puts 0.5 at pi / 2, straight up.
    aCoef = (vmax - vmin) / rangeAngle;
    bCoef = vmin - aCoef * startAngle;
    halfAngle = (kTwoPi - std::fabs(rangeAngle)) / 2.f;
    setDirty();
}

void CKnob::valueToPoint(CPoint& point) const {
    const float alpha = (value - bCoef) / aCoef;
    const float reach = radius - static_cast<float>(inset);
    // Adding 0.5 rounds before the cast truncates, and the sine is subtracted because v grows
    // downwards. With radius 20, inset 3 and an angle of pi / 2 the result is (20, 3).
    point.h = static_cast<CCoord>(radius + std::cos(alpha) * reach + 0.5f);
    point.v = static_cast<CCoord>(radius - std::sin(alpha) * reach + 0.5f);
}

float CKnob::valueFromPoint(CPoint& point) const {
    // Angle of the point about the centre, counter-clockwise from the right.
    float angle = std::atan2(radius - static_cast<float>(point.v), static_cast<float>(point.h) - radius);
    // atan2 answers in -pi to pi; this moves the lower half to pi to 2 pi.
    if (angle < 0.f) angle += kTwoPi;
    // Travel from the start angle in the direction the range turns, in [0, 2 pi).
    const float span = std::fabs(rangeAngle);
    // With the default angles a point right of the centre has angle 0 and travel 5 pi / 4, which
    // is 5/6 of the span, so a 0 to 1 range gives about 0.833.
    float travel = rangeAngle < 0.f ? startAngle - angle : angle - startAngle;
    travel = std::fmod(travel, kTwoPi);
    // fmod keeps the sign of its first argument, so a negative travel still needs one turn added.
    if (travel < 0.f) travel += kTwoPi;
    if (travel <= span) return vmin + (span > 0.f ? travel / span : 0.f) * (vmax - vmin);
    // The dead zone snaps to the nearer end.
    return (travel - span) < (kTwoPi - travel) ? vmax : vmin;
}

void CKnob::setHandleBitmap(CBitmap* bitmap) {
    if (pHandle != nullptr) pHandle->forget();
    pHandle = bitmap;
    inset = 3;
    if (pHandle != nullptr) {
        pHandle->remember();
        inset = static_cast<CCoord>(static_cast<float>(pHandle->getWidth()) / 2.f + 2.5f);
    }
    setDirty();
}

void CKnob::setColorHandle(const CColor color) {
    colorHandle = color;
    setDirty();
}

void CKnob::setColorShadowHandle(const CColor color) {
    colorShadowHandle = color;
    setDirty();
}

CMouseEventResult CKnob::onMouseDown(CPoint& where, const long& buttons) {
    beginEdit();
    // When this answers true the edit is closed here, because the result returned tells the caller
    // that no move or release needs to follow.
    if (checkDefaultValue(buttons)) {
        endEdit();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    firstPoint = where;
    // A position unlike the press point, so that the onMouseMoved call below is not dropped as a
    // repeat.
    lastPoint(-1, -1);
    entryValue = value;
    range = kDragPixels;
    coef = (vmax - vmin) / range;

    const bool linearHost = pParentFrame != nullptr && pParentFrame->getKnobMode() == kLinearMode;
    const bool alt = (buttons & kAlt) != 0;
    // Alt selects the mode opposite to the frame's setting; without a frame the knob is circular
    // unless Alt is held.
    modeLinear = linearHost ? !alt : alt;
    if (modeLinear) {
        if ((buttons & kLButton) && (buttons & kShift)) {
            // A longer range makes a finer drag: with the default zoom factor of 1.5, full travel
            // takes 300 pixels instead of 200.
            range *= zoomFactor;
            coef = (vmax - vmin) / range;
        }
        oldButton = buttons;
    } else {
        CPoint press(where.h - size.left, where.v - size.top);
        // Seeding the reference from the press angle lets the first move accept that angle, so a
        // circular knob jumps to where it was pressed.
        startValue = valueFromPoint(press);
    }
    onMouseMoved(where, buttons);
    return kMouseEventHandled;
}

CMouseEventResult CKnob::onMouseUp(CPoint& /*where*/, const long& /*buttons*/) {
    endEdit();
    return kMouseEventHandled;
}

CMouseEventResult CKnob::onMouseMoved(CPoint& where, const long& buttons) {
    if (!(buttons & kLButton) || where == lastPoint) return kMouseEventHandled;
    lastPoint = where;
    if (modeLinear) {
        // Up and right both count as positive and add together; 30 up and 20 right make 50, a
        // quarter of the unshifted range.
        const float d = static_cast<float>((firstPoint.v - where.v) + (where.h - firstPoint.h));
        if (buttons != oldButton) {
            // Shift changed: a new scale, and the entry moves so the value does not jump.
            range = kDragPixels;
            if (buttons & kShift) range *= zoomFactor;
            const float newCoef = (vmax - vmin) / range;
            // Keeps entryValue + d * coef equal across the change. On a 0 to 1 range with d = 60,
            // going from 200 to 300 pixels adds 0.1 to the entry, and 60 / 300 adds 0.2, matching
            // the earlier 60 / 200 = 0.3.
            entryValue += d * (coef - newCoef);
            coef = newCoef;
            oldButton = buttons;
        }
        value = entryValue + d * coef;
        bounceValue();
    } else {
        CPoint point(where.h - size.left, where.v - size.top);
        value = valueFromPoint(point);
        const float half = (vmax - vmin) / 2.f;
        // A jump of more than half the range means the pointer crossed the dead zone. From 0.95 to
        // 0.05 the value is held at vmax, and startValue stays at 0.95 so it remains held until
        // the pointer comes back within half the range.
        if (startValue - value > half)
            value = vmax;
        else if (value - startValue > half)
            value = vmin;
        else
            startValue = value;
    }
    if (value != oldValue && listener != nullptr) listener->valueChanged(this);
    if (isDirty()) invalid();
    return kMouseEventHandled;
}

bool CKnob::onWheel(const CPoint& /*where*/, const float& distance, const long& buttons) {
    return stepOnWheel(distance, buttons);
}

long CKnob::onKeyDown(VstKeyCode& keyCode) { return stepOnArrowKey(keyCode); }

bool CKnob::isTypeOf(const char* name) const {
    return (name != nullptr && std::strcmp(name, "CKnob") == 0) || CControl::isTypeOf(name);
}

CCoord filmStripFrameTop(CCoord y, CCoord frameHeight, long frames) {
    if (frameHeight <= 0 || frames < 1) return 0;
    const CCoord total = frameHeight * (frames - 1);
    if (y >= total) return y;
    if (y <= 0) return 0;
    // Integer division drops the rows inside a frame: with frames 40 high, row 95 gives 80.
    return (y / frameHeight) * frameHeight;
}

CAnimKnob::CAnimKnob(const CRect& rect, CControlListener* l, long t, CBitmap* background, const CPoint& sourceOffset)
    : CKnob(rect, l, t, background, nullptr, sourceOffset) {
    // The base constructor leaves the inset at 3; with no handle to keep inside the rim, zero lets
    // valueToPoint use the full radius.
    inset = 0;
    setHeightOfOneImage(rect.height());
}

CAnimKnob::CAnimKnob(const CRect& rect, CControlListener* l, long t, long count, CCoord imageHeight,
                     CBitmap* background, const CPoint& sourceOffset)
    : CKnob(rect, l, t, background, nullptr, sourceOffset), subPixmaps(count) {
    inset = 0;
    heightOfOneImage = imageHeight;
    // With a background and a positive height, the count passed in is replaced by the number of
    // whole frames the bitmap holds; otherwise it stands.
    if (pBackground != nullptr) setHeightOfOneImage(imageHeight);
}

CAnimKnob::~CAnimKnob() = default;

void CAnimKnob::setHeightOfOneImage(const CCoord& height) {
    heightOfOneImage = height;
    if (pBackground != nullptr && heightOfOneImage > 0)
        subPixmaps = static_cast<long>(pBackground->getHeight() / heightOfOneImage);
}

bool CAnimKnob::isDirty() const {
    if (!bDirty) {
        CPoint point;
        valueToPoint(point);
        // With the flag clear, a value change too small to move the rounded point needs no redraw.
        if (point == lastDrawnPoint) return false;
    }
    return CKnob::isDirty();
}

void CAnimKnob::draw(CDrawContext* context) {
    CPoint where(0, 0);
    if (value >= 0.f) {
        const CCoord total = heightOfOneImage * (subPixmaps - 1);
        const float position = bInverseBitmap ? 1.f - value : value.load();
        where.v =
            filmStripFrameTop(static_cast<CCoord>(position * static_cast<float>(total)), heightOfOneImage, subPixmaps);
    }
    if (pBackground != nullptr) {
        if (bTransparencyEnabled)
            pBackground->drawTransparent(context, size, where);
        else
            pBackground->draw(context, size, where);
    }
    valueToPoint(lastDrawnPoint);
    setDirty(false);
}

bool CAnimKnob::isTypeOf(const char* name) const {
    return (name != nullptr && std::strcmp(name, "CAnimKnob") == 0) || CKnob::isTypeOf(name);
}

}  // namespace VSTGUI
