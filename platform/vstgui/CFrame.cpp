#include "platform/vstgui/CFrame.h"

#include "platform/vstgui/AEffGUIEditor.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/FrameWindow.h"
#include "platform/vstgui/IMouseObserver.h"
#include "platform/vstgui/VSTGUIEditorInterface.h"

#include <algorithm>
#include <cstring>

namespace VSTGUI {

namespace {
bool isInside(const CView* view, const CView* ancestor) {
    // Counts the view itself as inside, and a null view as inside nothing.
    for (const CView* v = view; v != nullptr; v = v->getParentView()) {
        if (v == ancestor) return true;
        // A view that is its own parent would otherwise keep the loop running forever.
        if (v->getParentView() == v) break;
    }
    return false;
}
}  // namespace

CFrame::CFrame(const CRect& rect, void* parentWindow, VSTGUIEditorInterface* editor)
    : CViewContainer(rect, nullptr), pEditor(editor), pParentWindow(parentWindow) {
    // The frame is its own parent frame, so inherited code that goes through pParentFrame works on
    // it as on any other view.
    pParentFrame = this;
    bIsAttached = true;
    pBackBuffer = new CBitmap(*this, rect.width(), rect.height());
    pWindow = FrameWindow::create(*this, parentWindow, rect.width(), rect.height());
}

CFrame::~CFrame() {
    if (pMouseObserver != nullptr) {
        IMouseObserver* observer = pMouseObserver;
        // Cleared before the call, so that view removals further down can no longer reach the
        // observer through onViewRemoved.
        pMouseObserver = nullptr;
        observer->onFrameDestroyed(this);
    }
    if (pModalView != nullptr) removeView(pModalView, false);
    // Views go while the window and the back buffer still exist; those two are then released in
    // the reverse order of their creation.
    removeAll(true);
    delete pWindow;
    pWindow = nullptr;
    pBackBuffer->forget();
    pBackBuffer = nullptr;
    bIsAttached = false;
}

void CFrame::idle() {
    if (!bOpen) return;
    // Dirty views are turned into invalid areas first, so the window's idle step already finds
    // them.
    invalidateDirtyViews();
    if (pWindow != nullptr) pWindow->idle();
}

void CFrame::doIdleStuff() {
    if (pEditor != nullptr) pEditor->doIdleStuff();
}

void CFrame::dispatchPendingPaint() {
    if (pWindow != nullptr) pWindow->dispatchPendingPaint();
}

long CFrame::getKnobMode() const {
    return pEditor != nullptr ? pEditor->getKnobMode() : static_cast<long>(kCircularMode);
}

bool CFrame::setSize(CCoord width, CCoord height) {
    // False means that nothing was changed, which includes a request for the present size.
    if (!bOpen || (width == size.width() && height == size.height())) return false;
    if (width <= 0 || height <= 0) return false;
    if (pWindow != nullptr) pWindow->setSize(width, height);
    CBitmap* buffer = new CBitmap(*this, width, height);
    // A CDrawContext made earlier still points at the old buffer's pixels and must not draw after
    // this.
    pBackBuffer->forget();
    pBackBuffer = buffer;
    CRect newSize(size.left, size.top, size.left + width, size.top + height);
    setViewSize(newSize);
    return true;
}

bool CFrame::setModalView(CView* view) {
    // One modal view at a time: the current one must be ended with setModalView(nullptr) before
    // another is accepted.
    if (view != nullptr && (pModalView != nullptr || view->isAttached())) return false;
    // Reached with a modal view set only when view is null. Passing false leaves the caller's
    // reference intact.
    if (pModalView != nullptr) removeView(pModalView, false);
    pModalView = view;
    if (view != nullptr) {
        addView(view);
        coverViewsBeneath(view);
    }
    return true;
}

void CFrame::coverViewsBeneath(CView* modal) {
    const CRect area = modal->getViewSize();
    for (CView* child : children) {
        CRect common = child->getViewSize();
        common.bound(area);
        // Views that are already hidden are not recorded, so uncoverViews will not show something
        // that was hidden for another reason.
        if (child == modal || !child->isVisible() || common.isEmpty()) continue;
        // Hidden, not only drawn over: a native window would stay on top of the modal
        // view, and a hidden view takes neither mouse nor keys.
        child->setVisible(false);
        coveredViews.push_back(child);
        // Keys go to the focus view before the modal one, so focus left in a hidden child would
        // still catch them.
        if (isInside(pFocusView, child)) setFocusView(nullptr);
    }
}

void CFrame::uncoverViews() {
    std::vector<CView*> covered;
    // The member list is emptied before any view is shown, so a nested call finds nothing left to
    // do and cannot disturb this loop.
    covered.swap(coveredViews);
    for (CView* view : covered) view->setVisible(true);
}

void CFrame::setFocusView(CView* view) {
    // looseFocus may ask for a focus change itself; such a nested request is dropped, and the
    // outer one stands.
    if (bInSetFocus || view == pFocusView) return;
    bInSetFocus = true;
    CView* old = pFocusView;
    // Set before the old view is told, so during looseFocus the frame already names the new focus
    // view.
    pFocusView = view;
    if (view != nullptr && view->wantsFocus()) view->setDirty();
    if (old != nullptr) {
        if (old->wantsFocus()) old->setDirty();
        old->looseFocus();
    }
    bInSetFocus = false;
}

void CFrame::beginEdit(long index) {
    if (pEditor != nullptr) pEditor->beginEdit(index);
}

void CFrame::endEdit(long index) {
    if (pEditor != nullptr) pEditor->endEdit(index);
}

// The caller owns the context and must forget() it, as drawRect does.
CDrawContext* CFrame::createDrawContext() { return new CDrawContext(this, nullptr, getSystemWindow()); }

void CFrame::draw(CDrawContext* context) { drawRect(context, size); }

bool CFrame::cutToHostRect(CRect& rect) const {
    auto* editor = dynamic_cast<AEffGUIEditor*>(pEditor);
    ERect host{};
    // False leaves the rectangle untouched. A null editor also ends here, since dynamic_cast then
    // gives null.
    if (editor == nullptr || !editor->getHostDrawRect(&host)) return false;
    rect.left = std::max<CCoord>(rect.left, host.left);
    rect.top = std::max<CCoord>(rect.top, host.top);
    rect.right = std::min<CCoord>(rect.right, host.right);
    rect.bottom = std::min<CCoord>(rect.bottom, host.bottom);
    // Without an overlap the edges cross: 0 to 100 against a host range of 120 to 200 gives left
    // 120 and right 100. Raising right to 120 makes the width 0, which drawRect takes as nothing
    // to draw.
    if (rect.bottom < rect.top) rect.bottom = rect.top;
    if (rect.right < rect.left) rect.right = rect.left;
    return true;
}

void CFrame::drawRect(CDrawContext* context, const CRect& updateRect) {
    CDrawContext* target = context != nullptr ? context : createDrawContext();
    CRect area = updateRect;
    cutToHostRect(area);
    if (area.width() > 0 && area.height() > 0) {
        CRect oldClip;
        target->getClipRect(oldClip);
        CRect clip = area;
        // Intersecting with the old clip keeps the views from painting outside what the caller
        // allowed; the old clip is put back afterwards.
        clip.bound(oldClip);
        target->setClipRect(clip);
        CViewContainer::drawRect(target, area);
        target->setClipRect(oldClip);
    }
    if (context == nullptr) target->forget();
    if (pWindow != nullptr && area.width() > 0 && area.height() > 0) pWindow->present(area);
}

void CFrame::invalid() { invalidRect(size); }

void CFrame::invalidRect(const CRect rect) {
    if (!bVisible || pWindow == nullptr) return;
    // An area wholly outside the frame becomes empty here and never reaches the window.
    CRect area = rect;
    area.bound(size);
    if (!area.isEmpty()) pWindow->invalidRect(area);
}

CMouseEventResult CFrame::onMouseDown(CPoint& where, const long& buttons) {
    mouseDownView = nullptr;
    // Focus is dropped before the click is routed, so the clicked view can claim it, for instance
    // through CControl::beginEdit.
    if (pFocusView != nullptr) setFocusView(nullptr);
    exitMouseOverView(where, buttons);
    if (pMouseObserver != nullptr) pMouseObserver->onMouseDown(this, where);
    if (pModalView != nullptr) {
        // A click beside the modal view ends here and is not passed to the views beneath.
        if (!pModalView->isVisible() || !pModalView->hitTest(where, buttons)) return kMouseEventNotHandled;
        CView* modal = pModalView;
        CPoint point = where;
        const CMouseEventResult result = modal->onMouseDown(point, buttons);
        if (result != kMouseEventHandled) return kMouseEventNotHandled;
        // The view may have ended its modal state while handling the click; it gets the following
        // moves and the release only if it is still modal.
        if (pModalView == modal) mouseDownView = modal;
        return kMouseEventHandled;
    }
    return CViewContainer::onMouseDown(where, buttons);
}

CMouseEventResult CFrame::onMouseUp(CPoint& where, const long& buttons) {
    return CViewContainer::onMouseUp(where, buttons);
}

CMouseEventResult CFrame::onMouseMoved(CPoint& where, const long& buttons) {
    if (pMouseObserver != nullptr) pMouseObserver->onMouseMoved(this, where);
    // With a modal view and no button capture, every move goes to that view, and the enter and
    // exit tracking below is bypassed.
    if (pModalView != nullptr && mouseDownView == nullptr) {
        CPoint point = where;
        return pModalView->onMouseMoved(point, buttons);
    }
    if (mouseDownView != nullptr) return CViewContainer::onMouseMoved(where, buttons);
    updateMouseOver(where, buttons);
    if (pMouseOverView == nullptr) return kMouseEventNotHandled;
    CPoint local = where;
    pMouseOverView->frameToLocal(local);
    // A move without capture is passed on as plain hovering, with no buttons.
    return pMouseOverView->onMouseMoved(local, 0);
}

void CFrame::exitMouseOverView(const CPoint& where, const long& buttons) {
    if (pMouseOverView == nullptr) return;
    // Cleared first: the view or the observer may ask the frame again while told.
    CView* old = pMouseOverView;
    pMouseOverView = nullptr;
    CPoint local = where;
    old->frameToLocal(local);
    old->onMouseExited(local, buttons);
    if (pMouseObserver != nullptr) pMouseObserver->onMouseExited(old, this);
}

void CFrame::updateMouseOver(const CPoint& where, const long& buttons) {
    CView* view = getViewAt(where, true);
    if (view == pMouseOverView) return;
    exitMouseOverView(where, buttons);
    pMouseOverView = view;
    if (view != nullptr) {
        CPoint local = where;
        view->frameToLocal(local);
        view->onMouseEntered(local, buttons);
        // onMouseEntered may have changed the view under the mouse, so the observer is told only
        // if this one is still current.
        if (pMouseObserver != nullptr && pMouseOverView == view) pMouseObserver->onMouseEntered(view, this);
    }
}

bool CFrame::onWheel(const CPoint& where, const float& distance, const long& buttons) {
    // The wheel is ignored during a drag, so it cannot step a value while the mouse is holding a
    // view.
    if (mouseDownView != nullptr) return false;
    if (pModalView != nullptr) return pModalView->onWheel(where, distance, buttons);
    return CViewContainer::onWheel(where, distance, buttons);
}

long CFrame::onKeyDown(VstKeyCode& keyCode) {
    long result = -1;
    if (pFocusView != nullptr) result = pFocusView->onKeyDown(keyCode);
    // -1 means "not handled". The focus view is asked first, then either the modal view or, when
    // there is none, the container; a modal view thus keeps keys from the other views.
    if (result == -1 && pModalView != nullptr) result = pModalView->onKeyDown(keyCode);
    if (result == -1 && pModalView == nullptr) result = CViewContainer::onKeyDown(keyCode);
    return result;
}

long CFrame::onKeyUp(VstKeyCode& keyCode) {
    long result = -1;
    if (pFocusView != nullptr) result = pFocusView->onKeyUp(keyCode);
    if (result == -1 && pModalView != nullptr) result = pModalView->onKeyUp(keyCode);
    if (result == -1 && pModalView == nullptr) result = CViewContainer::onKeyUp(keyCode);
    return result;
}

bool CFrame::removeView(CView* view, const bool& withForget) {
    if (view != nullptr && view == pModalView) {
        // Cleared before the base class removes the view, so onViewRemoved no longer finds it as
        // modal.
        pModalView = nullptr;
        uncoverViews();
    }
    return CViewContainer::removeView(view, withForget);
}

bool CFrame::removeAll(const bool& withForget) {
    // The modal view belongs to whoever set it: give its reference back first.
    if (pModalView != nullptr) removeView(pModalView, false);
    uncoverViews();
    // Dropped without looseFocus or an exit call, as all views are leaving anyway.
    pFocusView = nullptr;
    pMouseOverView = nullptr;
    return CViewContainer::removeAll(withForget);
}

void CFrame::onViewRemoved(CView* view) {
    if (view == nullptr) return;
    // Tested with isInside because the modal, hovered or focused view may sit deep within the
    // container that is being removed.
    if (isInside(pModalView, view)) {
        pModalView = nullptr;
        uncoverViews();
    }
    // A covered view that leaves the frame is visible again wherever it goes next.
    auto covered = std::find(coveredViews.begin(), coveredViews.end(), view);
    if (covered != coveredViews.end()) {
        coveredViews.erase(covered);
        view->setVisible(true);
    }
    if (isInside(pMouseOverView, view)) {
        // The view under the mouse goes away: for the observer the mouse has left it.
        CView* gone = pMouseOverView;
        pMouseOverView = nullptr;
        if (pMouseObserver != nullptr) pMouseObserver->onMouseExited(gone, this);
    }
    if (isInside(pFocusView, view)) pFocusView = nullptr;
}

void* CFrame::getSystemWindow() const { return pWindow != nullptr ? pWindow->getSystemWindow() : nullptr; }

long CFrame::onWindowMessage(CDrawContext* context, HWND window, unsigned int message, WPARAM wParam, LPARAM lParam) {
    // By index, so that a view that changes the list while it handles the message
    // leaves no dangling iterator behind.
    for (long i = 0; i < getNbViews(); ++i) {
        CView* view = getView(i);
        if (view == nullptr || !view->getMouseEnabled()) continue;
        if (view->onWindowMessage(context, window, message, wParam, lParam) == 0) break;
    }
    return 0;
}

bool CFrame::isTypeOf(const char* name) const {
    return (name != nullptr && std::strcmp(name, "CFrame") == 0) || CViewContainer::isTypeOf(name);
}

}  // namespace VSTGUI
