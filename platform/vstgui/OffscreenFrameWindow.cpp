/*
 * Stands in for a native window by gathering repaint areas into one pending rectangle that the
 * frame draws later. invalidRect only records; idle fires the due timers first, so what they
 * invalidate is drawn in the same pass.
 */
#include "platform/vstgui/OffscreenFrameWindow.h"

#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CVSTGUITimer.h"

namespace VSTGUI {

namespace {

class OffscreenFrameWindow : public FrameWindow {
public:
    explicit OffscreenFrameWindow(CFrame& frame) : m_frame(frame) {}

    void* getSystemWindow() const override { return nullptr; }

    void invalidRect(const CRect& rect) override {
        if (m_bPending)
            m_pending.unite(rect);
        else
            m_pending = rect;
        m_bPending = true;
    }

    void present(const CRect& /*rect*/) override {}
    bool setSize(CCoord /*width*/, CCoord /*height*/) override { return true; }

    // Without a message loop the idle pass is where timers fire and paints happen.
    void idle() override {
        CVSTGUITimer::fireDueTimers();
        dispatchPendingPaint();
    }

    void dispatchPendingPaint() override {
        if (!m_bPending) return;
        // Cleared before drawing, so that an invalidRect made while the frame draws leaves a
        // request for the next pass.
        m_bPending = false;
        m_frame.drawRect(nullptr, m_pending);
    }

private:
    CFrame& m_frame;
    CRect m_pending;
    bool m_bPending = false;
};

}  // namespace

FrameWindow* createOffscreenFrameWindow(CFrame& frame) { return new OffscreenFrameWindow(frame); }

}  // namespace VSTGUI
