#pragma once

#include "platform/vstgui/CControl.h"

namespace VSTGUI {

// Shows a bitmap over the display area; reports left-button clicks to its listener.
class CDefaultSplashScreenView : public CControl {
public:
    CDefaultSplashScreenView(const CRect& size, CControlListener* listener, CBitmap* bitmap, const CPoint& offset);
    CDefaultSplashScreenView(const CDefaultSplashScreenView& other) = default;
    ~CDefaultSplashScreenView() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;

    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override { return new CDefaultSplashScreenView(*this); }

protected:
    CPoint offset;
};

// A click shows the splash view as the frame's modal view; a click on that closes it.
class CSplashScreen : public CControl, public CControlListener {
public:
    CSplashScreen(const CRect& size, CControlListener* listener, long tag, CBitmap* background, const CRect& toDisplay,
                  const CPoint& offset = CPoint(0, 0));
    // Shows the given view instead; the splash screen takes a reference on it.
    CSplashScreen(const CRect& size, CControlListener* listener, long tag, CView* splashView);
    CSplashScreen(const CSplashScreen& other);
    ~CSplashScreen() override;

    void draw(CDrawContext* context) override;
    bool hitTest(const CPoint& where, const long buttons = -1) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    void valueChanged(CControl* control) override;
    // Leaving the frame closes a splash that is shown.
    bool removed(CView* parent) override;

    virtual void unSplash();
    virtual void setDisplayArea(const CRect& area);
    virtual CRect& getDisplayArea(CRect& area) const;

    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override { return new CSplashScreen(*this); }

protected:
    CRect toDisplay;
    CPoint offset;
    CView* modalView = nullptr;
};

}  // namespace VSTGUI
