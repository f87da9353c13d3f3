#pragma once

#include "platform/vstgui/CBaseObject.h"
#include "platform/vstgui/CRect.h"
#include "platform/vstgui/IMouseObserver.h"

namespace VSTGUI {

class CFrame;
class CVSTGUITimer;
class TooltipWindow;

// Shows the text of a view's tooltip attribute when the mouse rests on the view. It
// installs itself as the frame's mouse observer (replacing and releasing an earlier one)
// and holds a reference to the frame; a frame destroyed first releases it.
class CTooltipSupport : public CBaseObject, public IMouseObserver {
public:
    explicit CTooltipSupport(CFrame* frame, int delay = 1000);
    ~CTooltipSupport() override;
    CTooltipSupport(const CTooltipSupport&) = delete;
    CTooltipSupport& operator=(const CTooltipSupport&) = delete;

    void onMouseEntered(CView* view, CFrame* frame) override;
    void onMouseExited(CView* view, CFrame* frame) override;
    CMouseEventResult onMouseMoved(CFrame* frame, const CPoint& where) override;
    CMouseEventResult onMouseDown(CFrame* frame, const CPoint& where) override;
    void onFrameDestroyed(CFrame* frame) override;

    bool isTooltipShown() const;
    const char* getTooltipText() const;
    CFrame* getFrame() const { return m_pFrame; }

private:
    enum class State { kHidden, kShowing, kShown, kHiding };

    void onTimer();
    void hideNow();
    void startTimer(int milliseconds);
    void release();
    // Replaced by another observer of the frame: lets go of everything, itself included.
    void retire();

    CFrame* m_pFrame;
    CVSTGUITimer* m_pTimer = nullptr;
    TooltipWindow* m_pWindow = nullptr;
    CView* m_pCurrentView = nullptr;
    CPoint m_lastMouse;
    int m_nDelay;
    State m_state = State::kHidden;
};

}  // namespace VSTGUI
