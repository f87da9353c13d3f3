#pragma once

#include "platform/vstgui/CViewContainer.h"
#include "platform/vstgui/TextEngineSession.h"

namespace VSTGUI {

class CBitmap;
class FrameWindow;
class IMouseObserver;
class VSTGUIEditorInterface;

// The root view: owns the views it shows, the back buffer they are drawn into and the
// native window that shows it. User-interface thread only.
class CFrame : public CViewContainer {
public:
    CFrame(const CRect& size, void* parentWindow, VSTGUIEditorInterface* editor);
    ~CFrame() override;
    CFrame(const CFrame&) = delete;
    CFrame& operator=(const CFrame&) = delete;

    virtual void idle();
    virtual void doIdleStuff();
    // Handles one repaint request that is still pending.
    void dispatchPendingPaint();
    virtual long getKnobMode() const;
    virtual bool setSize(CCoord width, CCoord height);

    // Refused when a modal view exists (for a non-null view) or the view is attached.
    // While a modal view is shown, the direct children it covers are hidden: nothing
    // beneath it shows or acts, native child windows included.
    virtual bool setModalView(CView* view);
    virtual CView* getModalView() const { return pModalView; }
    virtual void setFocusView(CView* view);
    virtual CView* getFocusView() const { return pFocusView; }
    virtual void beginEdit(long index);
    virtual void endEdit(long index);

    // A new context on the back buffer; release it with forget.
    virtual CDrawContext* createDrawContext();
    void draw(CDrawContext* context = nullptr) override;
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    void invalid() override;
    void invalidRect(const CRect rect) override;

    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const long& buttons) override;
    using CViewContainer::onWheel;
    long onKeyDown(VstKeyCode& keyCode) override;
    long onKeyUp(VstKeyCode& keyCode) override;

    bool removeView(CView* view, const bool& withForget = true) override;
    bool removeAll(const bool& withForget = true) override;
    // Clears every pointer the frame holds to the view or to views inside it.
    void onViewRemoved(CView* view);

    void setMouseObserver(IMouseObserver* observer) { pMouseObserver = observer; }
    IMouseObserver* getMouseObserver() const { return pMouseObserver; }
    VSTGUIEditorInterface* getEditor() const override { return pEditor; }
    void* getSystemWindow() const;
    void* getParentSystemWindow() const { return pParentWindow; }
    bool isOpen() const { return bOpen; }
    // The window was destroyed: the frame stops its idle redraws.
    void windowClosed() { bOpen = false; }
    CView* getMouseOverView() const { return pMouseOverView; }

    // The pixels every view is drawn into (frame coordinates); tools write it as a PNG.
    CBitmap* getBackBuffer() const { return pBackBuffer; }

    bool isTypeOf(const char* name) const override;
    // Offers the message to the mouse-enabled direct children in the order they were
    // added, until one answers 0 (handled). Always answers 0.
    long onWindowMessage(CDrawContext* context, HWND window, unsigned int message, WPARAM wParam,
                         LPARAM lParam) override;

protected:
    void updateMouseOver(const CPoint& where, const long& buttons);
    // Tells the view under the mouse, and the observer, that the mouse has left it.
    void exitMouseOverView(const CPoint& where, const long& buttons);
    bool cutToHostRect(CRect& rect) const;
    void coverViewsBeneath(CView* modal);
    void uncoverViews();

    // The text engine runs while a frame (an editor window) exists; first so that it
    // outlives everything the frame draws.
    TextEngineSession textEngine;
    VSTGUIEditorInterface* pEditor;
    void* pParentWindow;
    FrameWindow* pWindow = nullptr;
    CBitmap* pBackBuffer = nullptr;
    CView* pModalView = nullptr;
    CView* pFocusView = nullptr;
    CView* pMouseOverView = nullptr;
    IMouseObserver* pMouseObserver = nullptr;
    // Direct children hidden while the modal view covers them.
    std::vector<CView*> coveredViews;
    bool bOpen = true;
    bool bInSetFocus = false;
};

}  // namespace VSTGUI
