/*
 * Runs a tooltip through four states, driven by mouse events from the frame and a single timer.
 * Entering a view with a tooltip starts a delay, the timer then shows the window, and leaving or
 * moving away starts a shorter delay before it hides. The same timer serves showing and hiding, so
 * m_state decides what its firing means and must be set to match each start.
 */
#include "platform/vstgui/CTooltipSupport.h"

#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CVSTGUITimer.h"
#include "platform/vstgui/TooltipWindow.h"

#include <cstdlib>
#include <vector>

namespace VSTGUI {

namespace {
constexpr int kHideDelay = 200;
constexpr int kReshowDelay = 50;
// In coordinate units on either axis; a shift of exactly 2 is still tolerated.
constexpr CCoord kMoveTolerance = 2;

bool tooltipOf(const CView* view, std::vector<char>& text) {
    long length = 0;
    if (view == nullptr || !view->getAttributeSize(kCViewTooltipAttribute, length) || length <= 0) return false;
    // One zero byte more than the attribute's length, so the text is terminated even if the
    // attribute isn't: 5 bytes of text get a buffer of 6.
    text.assign(static_cast<std::size_t>(length) + 1, '\0');
    long got = 0;
    return view->getAttribute(kCViewTooltipAttribute, length, text.data(), got);
}
}  // namespace

CTooltipSupport::CTooltipSupport(CFrame* frame, int delay) : m_pFrame(frame), m_nDelay(delay) {
    m_pTimer = new CVSTGUITimer([this](CVSTGUITimer*) { onTimer(); }, delay);
    if (m_pFrame != nullptr) {
        // A frame has one observer: one installed before is no longer told anything.
        if (auto* previous = dynamic_cast<CTooltipSupport*>(m_pFrame->getMouseObserver())) previous->retire();
        m_pFrame->remember();
        m_pFrame->setMouseObserver(this);
        m_pWindow = TooltipWindow::create(*m_pFrame);
    }
}

CTooltipSupport::~CTooltipSupport() { release(); }

// Can run twice, as when retire() is followed by the destructor: pointers are cleared as they are
// released, so the second run finds nothing to do.
void CTooltipSupport::release() {
    if (m_pTimer != nullptr) {
        m_pTimer->stop();
        m_pTimer->forget();
        m_pTimer = nullptr;
    }
    delete m_pWindow;
    m_pWindow = nullptr;
    m_pCurrentView = nullptr;
    if (m_pFrame != nullptr) {
        CFrame* frame = m_pFrame;
        // Cleared before the frame is called, so a call back into this object no longer sees the
        // frame. The observer is reset only if it is still this one.
        m_pFrame = nullptr;
        if (frame->getMouseObserver() == this) frame->setMouseObserver(nullptr);
        frame->forget();
    }
}

void CTooltipSupport::onFrameDestroyed(CFrame* frame) {
    if (frame != m_pFrame) return;
    // The frame is going regardless of the reference held on it; nobody else holds this
    // object (its creator handed it to the frame), so it goes too.
    m_pFrame = nullptr;
    // With m_pFrame already null, this leaves the dying frame alone. forget() comes last because
    // it may delete this object.
    release();
    forget();
}

void CTooltipSupport::retire() {
    release();
    forget();
}

void CTooltipSupport::startTimer(int milliseconds) {
    if (m_pTimer == nullptr) return;
    // Stopping first makes a pending delay start afresh with the new interval.
    m_pTimer->stop();
    m_pTimer->setFireTime(milliseconds);
    m_pTimer->start();
}

void CTooltipSupport::hideNow() {
    if (m_pTimer != nullptr) m_pTimer->stop();
    if (m_pWindow != nullptr) m_pWindow->hide();
    m_state = State::kHidden;
}

void CTooltipSupport::onMouseEntered(CView* view, CFrame* /*frame*/) {
    std::vector<char> text;
    // A view without a tooltip changes no state; hiding the previous one is left to its exit
    // event.
    if (!tooltipOf(view, text)) return;
    m_pCurrentView = view;
    // A tooltip is still up from the previous view, so the next one follows after 50 ms instead of
    // the full delay.
    if (m_state == State::kHiding || m_state == State::kShown) {
        if (m_pWindow != nullptr) m_pWindow->hide();
        m_state = State::kShowing;
        startTimer(kReshowDelay);
        return;
    }
    m_state = State::kShowing;
    startTimer(m_nDelay);
}

void CTooltipSupport::onMouseExited(CView* view, CFrame* /*frame*/) {
    // If the next view was entered before this exit arrives, m_pCurrentView has already moved on
    // and the new tooltip must not be cancelled.
    if (view != m_pCurrentView) return;
    m_pCurrentView = nullptr;
    if (m_state == State::kShown) {
        m_state = State::kHiding;
        startTimer(kHideDelay);
    } else if (m_state == State::kShowing) {
        hideNow();
    }
}

CMouseEventResult CTooltipSupport::onMouseMoved(CFrame* /*frame*/, const CPoint& where) {
    // m_lastMouse stays fixed while the tooltip is shown, so small moves add up. Shown at (100,
    // 50), it survives a move to (102, 50) but starts hiding at (103, 50).
    if (m_state == State::kShown &&
        (std::labs(where.h - m_lastMouse.h) > kMoveTolerance || std::labs(where.v - m_lastMouse.v) > kMoveTolerance)) {
        m_state = State::kHiding;
        startTimer(kHideDelay);
    }
    if (m_state != State::kShown) m_lastMouse = where;
    return kMouseEventNotHandled;
}

CMouseEventResult CTooltipSupport::onMouseDown(CFrame* /*frame*/, const CPoint& /*where*/) {
    // m_pCurrentView is kept, but the tooltip returns only after another enter event.
    hideNow();
    return kMouseEventNotHandled;
}

void CTooltipSupport::onTimer() {
    // Makes each start count for one firing.
    if (m_pTimer != nullptr) m_pTimer->stop();
    if (m_state == State::kHiding) {
        hideNow();
        return;
    }
    if (m_state != State::kShowing) return;
    std::vector<char> text;
    // The text is read again because the attribute may have changed during the delay.
    if (m_pWindow == nullptr || !tooltipOf(m_pCurrentView, text)) {
        m_state = State::kHidden;
        return;
    }
    CRect rect = m_pCurrentView->getVisibleSize();
    CPoint topLeft(rect.left, rect.top);
    m_pCurrentView->localToFrame(topLeft);
    // Keeps the visible size but moves it to the frame's coordinates, which the window is given.
    rect.moveTo(topLeft.h, topLeft.v);
    m_pWindow->show(text.data(), rect);
    m_state = State::kShown;
}

bool CTooltipSupport::isTooltipShown() const { return m_pWindow != nullptr && m_pWindow->isShown(); }

const char* CTooltipSupport::getTooltipText() const {
    // Gives an empty string rather than null when nothing is shown.
    return m_pWindow != nullptr && m_pWindow->isShown() ? m_pWindow->getText().c_str() : "";
}

}  // namespace VSTGUI
