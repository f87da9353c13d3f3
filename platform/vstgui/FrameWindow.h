#pragma once
// The frame's native side. On Windows a child window of the host's window that shows the
// frame's back buffer and feeds mouse messages to the frame; elsewhere there is no window
// and paint requests are gathered until the next idle pass draws them offscreen.

#include "platform/vstgui/CRect.h"

namespace VSTGUI {

class CFrame;

class FrameWindow {
public:
    static FrameWindow* create(CFrame& frame, void* parentWindow, CCoord width, CCoord height);
    virtual ~FrameWindow() = default;

    virtual void* getSystemWindow() const = 0;
    // Schedules a repaint of the area (frame coordinates).
    virtual void invalidRect(const CRect& rect) = 0;
    // The frame has redrawn the area of its back buffer outside a paint request.
    virtual void present(const CRect& rect) = 0;
    virtual bool setSize(CCoord width, CCoord height) = 0;
    // The end of the frame's idle pass.
    virtual void idle() = 0;
    // Handles one pending paint request, if any.
    virtual void dispatchPendingPaint() = 0;
};

}  // namespace VSTGUI
