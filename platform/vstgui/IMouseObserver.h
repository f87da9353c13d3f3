#pragma once

#include "platform/vstgui/CPoint.h"
#include "platform/vstgui/VSTGUIConstants.h"

namespace VSTGUI {

class CView;
class CFrame;

// Told by the frame where the mouse goes; the frame keeps one, without owning it.
class IMouseObserver {
public:
    virtual ~IMouseObserver() = default;
    virtual void onMouseEntered(CView* view, CFrame* frame) = 0;
    virtual void onMouseExited(CView* view, CFrame* frame) = 0;
    virtual CMouseEventResult onMouseMoved(CFrame* /*frame*/, const CPoint& /*where*/) { return kMouseEventNotHandled; }
    virtual CMouseEventResult onMouseDown(CFrame* /*frame*/, const CPoint& /*where*/) { return kMouseEventNotHandled; }
    // The frame is being destroyed; the observer must not touch it afterwards.
    virtual void onFrameDestroyed(CFrame* /*frame*/) {}
};

}  // namespace VSTGUI
