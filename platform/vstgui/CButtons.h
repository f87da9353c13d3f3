#pragma once

#include "platform/vstgui/CControl.h"

namespace VSTGUI {

// Toggles between 0 and 1 on each click; the background holds the off image above the on one.
class COnOffButton : public CControl {
public:
    COnOffButton(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                 long style = kPreListenerUpdate);
    COnOffButton(const COnOffButton& other) = default;
    ~COnOffButton() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;

    virtual long getStyle() const { return style; }
    // Replaces the whole style word, so a caller that wants to add a flag must combine it with
    // getStyle() first.
    virtual void setStyle(long newStyle) { style = newStyle; }

    bool isTypeOf(const char* name) const override;
    // The clone keeps the listener pointer and the tag, so both objects report to the same
    // listener under the same tag until one is changed.
    CView* newCopy() const override { return new COnOffButton(*this); }

protected:
    long style;
};

// Shows 1 while pressed with the mouse inside; the release reports 1 (inside) and 0.
class CKickButton : public CControl {
public:
    CKickButton(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                const CPoint& offset = CPoint(0, 0));
    CKickButton(const CRect& size, CControlListener* listener, long tag, CCoord heightOfOneImage, CBitmap* background,
                const CPoint& offset = CPoint(0, 0));
    CKickButton(const CKickButton& other) = default;
    ~CKickButton() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;

    // Only stores the height; it requests no redraw.
    virtual void setHeightOfOneImage(const CCoord& height) { heightOfOneImage = height; }
    virtual CCoord getHeightOfOneImage() const { return heightOfOneImage; }

    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override { return new CKickButton(*this); }

protected:
    CPoint offset;
    CCoord heightOfOneImage;
    float fEntryState = 0.f;
};

}  // namespace VSTGUI
