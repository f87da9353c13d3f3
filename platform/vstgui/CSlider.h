/*
 * Declares a slider whose style flags choose the axis and the direction, and two subclasses that
 * preset the axis. Both constructors reduce their arguments to the same relative geometry, which
 * drawing, hit testing and dragging then share through the small protected helpers. The public
 * setters for handle and handle offset recompute that geometry, so subclasses that write the
 * fields directly must keep minPos, minTmp and maxTmp consistent themselves.
 */
#pragma once

#include "platform/vstgui/CControl.h"

namespace VSTGUI {

// A handle bitmap moved along one axis over a background.
class CSlider : public CControl {
public:
    // iMinPos and iMaxPos: the handle's extreme positions in the parent's coordinates.
    CSlider(const CRect& size, CControlListener* listener, long tag, long iMinPos, long iMaxPos, CBitmap* handle,
            CBitmap* background, const CPoint& offset = CPoint(0, 0), const long style = kLeft | kHorizontal);
    // offsetHandle: the handle's lowest position relative to the view; rangeHandle: its travel.
    CSlider(const CRect& size, CControlListener* listener, long tag, const CPoint& offsetHandle, long rangeHandle,
            CBitmap* handle, CBitmap* background, const CPoint& offset = CPoint(0, 0),
            const long style = kLeft | kHorizontal);
    CSlider(const CSlider& other);
    ~CSlider() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    // This override would hide the base class's other onWheel overloads; the using declaration
    // keeps them callable.
    bool onWheel(const CPoint& where, const float& distance, const long& buttons) override;
    using CControl::onWheel;
    long onKeyDown(VstKeyCode& keyCode) override;

    // Affects the handle alone; the background follows bTransparencyEnabled.
    virtual void setDrawTransparentHandle(bool val) { bDrawTransparentEnabled = val; }
    virtual bool getDrawTransparentHandle() const { return bDrawTransparentEnabled; }
    // When true, a left click anywhere in the view brings the handle to the mouse; when false, a
    // press outside the handle is not handled.
    virtual void setFreeClick(bool val) { bFreeClick = val; }
    virtual bool getFreeClick() const { return bFreeClick; }
    virtual void setOffsetHandle(const CPoint& val);
    virtual CPoint getOffsetHandle() const { return offsetHandle; }
    // Sets the source offset within the background bitmap and doesn't mark the view dirty, unlike
    // setOffsetHandle.
    virtual void setOffset(const CPoint& val) { offset = val; }
    virtual CPoint getOffset() const { return offset; }
    virtual void setHandle(CBitmap* handle);
    virtual CBitmap* getHandle() const { return pHandle; }
    // Divides the mouse travel while Shift is held, so it must not be zero; larger values give
    // finer movement.
    virtual void setZoomFactor(float val) { zoomFactor = val; }
    virtual float getZoomFactor() const { return zoomFactor; }
    long getStyle() const { return style; }

    bool isTypeOf(const char* name) const override;
    // The caller receives a new object that holds its own reference to the handle bitmap.
    CView* newCopy() const override { return new CSlider(*this); }

protected:
    // A style without kHorizontal is treated as vertical, whether or not kVertical is set.
    bool horizontal() const { return (style & kHorizontal) != 0; }
    // Either flag flips the direction, whichever axis is in use: the minimum value then sits at
    // the far end of the travel.
    bool inverted() const { return (style & (kRight | kBottom)) != 0; }
    // The handle's rectangle for the current value, relative to the view.
    CRect handleRect() const;
    // The handle's extent along the axis of movement, not necessarily its longer side.
    CCoord handleLength() const { return horizontal() ? widthOfSlider : heightOfSlider; }
    CCoord along(const CPoint& p) const { return horizontal() ? p.h : p.v; }
    void setHandleSize();

    CPoint offset;
    CPoint offsetHandle;
    // Counted reference, taken in the constructors and setHandle and given up in the destructor;
    // may be null.
    CBitmap* pHandle;
    long style;
    CCoord widthOfSlider = 1;
    CCoord heightOfSlider = 1;
    // Travel of the handle's leading edge, without the handle's own length. Zero is allowed: the
    // drag code then uses 0 instead of dividing.
    CCoord rangeHandle;
    CCoord minPos;
    // Bounds for the whole handle, so maxTmp lies one handle length beyond the last position of
    // its leading edge.
    CCoord minTmp = 0;
    CCoord maxTmp = 0;
    float zoomFactor = 10.f;
    bool bDrawTransparentEnabled = true;
    bool bFreeClick = true;

    // The drag in progress, in the view's coordinates along the axis.
    CCoord grabOrigin = 0;
    // Position from 0 to 1 along the axis at which fine dragging began, already flipped for
    // inverted sliders.
    float shiftValue = 0.f;
    // Unscaled mouse position at that same moment; the two are recorded together.
    float shiftRaw = 0.f;
    // Buttons of the previous mouse event, compared with the current ones to notice Shift going
    // down during a drag.
    long oldButton = 0;
};

// The default style kRight makes inverted() true, so the minimum value is at the right end.
class CHorizontalSlider : public CSlider {
public:
    CHorizontalSlider(const CRect& size, CControlListener* listener, long tag, long iMinPos, long iMaxPos,
                      CBitmap* handle, CBitmap* background, const CPoint& offset = CPoint(0, 0),
                      const long style = kRight);
    CHorizontalSlider(const CRect& size, CControlListener* listener, long tag, const CPoint& offsetHandle,
                      long rangeHandle, CBitmap* handle, CBitmap* background, const CPoint& offset = CPoint(0, 0),
                      const long style = kRight);
};

// The default style kBottom makes inverted() true, so the value grows upwards.
class CVerticalSlider : public CSlider {
public:
    CVerticalSlider(const CRect& size, CControlListener* listener, long tag, long iMinPos, long iMaxPos,
                    CBitmap* handle, CBitmap* background, const CPoint& offset = CPoint(0, 0),
                    const long style = kBottom);
    CVerticalSlider(const CRect& size, CControlListener* listener, long tag, const CPoint& offsetHandle,
                    long rangeHandle, CBitmap* handle, CBitmap* background, const CPoint& offset = CPoint(0, 0),
                    const long style = kBottom);
};

}  // namespace VSTGUI
