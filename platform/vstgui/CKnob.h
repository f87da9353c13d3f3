#pragma once

#include "platform/vstgui/CColor.h"
#include "platform/vstgui/CControl.h"

namespace VSTGUI {

// A knob: a handle (bitmap or two lines) turned over a background through 270 degrees.
class CKnob : public CControl {
public:
    CKnob(const CRect& size, CControlListener* listener, long tag, CBitmap* background, CBitmap* handle,
          const CPoint& offset = CPoint(0, 0));
    CKnob(const CKnob& other);
    ~CKnob() override;

    void draw(CDrawContext* context) override;
    virtual void drawHandle(CDrawContext* context);

    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const long& buttons) override;
    using CControl::onWheel;
    long onKeyDown(VstKeyCode& keyCode) override;

    virtual void setStartAngle(float val);
    virtual float getStartAngle() const { return startAngle; }
    virtual void setRangeAngle(float val);
    virtual float getRangeAngle() const { return rangeAngle; }

    // Points are relative to the view's top left.
    virtual void valueToPoint(CPoint& point) const;
    virtual float valueFromPoint(CPoint& point) const;

    virtual CCoord getInsetValue() const { return inset; }
    virtual void setInsetValue(CCoord val) { inset = val; }
    virtual void setHandleBitmap(CBitmap* bitmap);
    virtual CBitmap* getHandleBitmap() const { return pHandle; }
    virtual void setColorHandle(const CColor color);
    virtual CColor getColorHandle() const { return colorHandle; }
    virtual void setColorShadowHandle(const CColor color);
    virtual CColor getColorShadowHandle() const { return colorShadowHandle; }
    virtual void setZoomFactor(float val) { zoomFactor = val; }
    virtual float getZoomFactor() const { return zoomFactor; }

    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override { return new CKnob(*this); }

protected:
    // The angle coefficients for the current range and angles; marks the view dirty.
    virtual void compute();

    CPoint offset;
    CColor colorHandle = kWhiteCColor;
    CColor colorShadowHandle = kGreyCColor;
    CBitmap* pHandle;
    CCoord inset = 3;
    float startAngle = 0.f;
    float rangeAngle = 0.f;
    float halfAngle = 0.f;
    float aCoef = 0.f;
    float bCoef = 0.f;
    float radius;
    float zoomFactor = 1.5f;

    // The drag in progress.
    CPoint firstPoint;
    CPoint lastPoint;
    float startValue = 0.f;  // circular: the reference value
    float entryValue = 0.f;  // linear: the value the drag is measured from
    float range = 200.f;
    float coef = 0.f;
    long oldButton = 0;
    bool modeLinear = false;
};

// A knob shown as one frame of a film strip stacked top to bottom in the background.
class CAnimKnob : public CKnob {
public:
    CAnimKnob(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
              const CPoint& offset = CPoint(0, 0));
    CAnimKnob(const CRect& size, CControlListener* listener, long tag, long subPixmaps, CCoord heightOfOneImage,
              CBitmap* background, const CPoint& offset = CPoint(0, 0));
    CAnimKnob(const CAnimKnob& other) = default;
    ~CAnimKnob() override;

    bool isDirty() const override;
    void draw(CDrawContext* context) override;

    void setNumSubPixmaps(long count) { subPixmaps = count; }
    long getNumSubPixmaps() const { return subPixmaps; }
    void setHeightOfOneImage(const CCoord& height);
    CCoord getHeightOfOneImage() const { return heightOfOneImage; }
    void setInverseBitmap(bool inverse) { bInverseBitmap = inverse; }
    bool getInverseBitmap() const { return bInverseBitmap; }

    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override { return new CAnimKnob(*this); }

protected:
    long subPixmaps = 0;
    CCoord heightOfOneImage = 0;
    bool bInverseBitmap = false;
    CPoint lastDrawnPoint{-1, -1};
};

// The top of the film-strip frame that holds the pixel row `y` of a strip of `frames`
// frames; a row at or beyond the last frame's top stays where it is.
CCoord filmStripFrameTop(CCoord y, CCoord frameHeight, long frames);

}  // namespace VSTGUI
