#include "platform/vstgui/CViewContainer.h"

#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CControl.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CFrame.h"

#include <algorithm>
#include <cstring>

namespace VSTGUI {

// The frame is known from the start, but the container still counts as detached until attached
// runs, so children added before then are attached later.
CViewContainer::CViewContainer(const CRect& rect, CFrame* frame, CBitmap* background) : CView(rect) {
    pParentFrame = frame;
    pBackground = background;
    if (pBackground != nullptr) pBackground->remember();
}

CViewContainer::CViewContainer(const CViewContainer& other)
    : CView(other), backgroundColor(other.backgroundColor), backgroundOffset(other.backgroundOffset) {
    pParentFrame = other.pParentFrame;
    // As with any added view, the list and the creator each hold one reference.
    for (CView* child : other.children) addView(child->newCopy());
}

// Gives up both references on each child, the list's and the creator's. A creator that wants to
// keep a view must take an extra reference or remove it earlier with withForget false.
CViewContainer::~CViewContainer() { removeAll(true); }

bool CViewContainer::addView(CView* view) { return addView(view, nullptr); }

bool CViewContainer::addView(CView* view, const CRect& area, bool mouseEnabled) {
    if (!addView(view)) return false;
    view->setMouseableArea(area);
    view->setMouseEnabled(mouseEnabled);
    return true;
}

bool CViewContainer::addView(CView* view, CView* before) {
    // isAttached alone is not enough: children of a detached container are not attached either,
    // and isChild catches adding one twice.
    if (view == nullptr || view->isAttached() || isChild(view)) return false;
    auto position = std::find(children.begin(), children.end(), before);
    // A before view that is not in the list makes the search return end, so the new view is then
    // added in front of all others.
    children.insert(before != nullptr ? position : children.end(), view);
    view->remember();
    if (bIsAttached) {
        // Attaching must come before invalid, as a detached view's repaint request is dropped.
        view->attached(this);
        view->invalid();
    }
    return true;
}

bool CViewContainer::removeView(CView* view, const bool& withForget) {
    auto position = std::find(children.begin(), children.end(), view);
    if (view == nullptr || position == children.end()) return false;
    // The repaint of the vacated area has to be requested while the view is still attached and
    // knows its parent.
    view->invalid();
    forgetPointersTo(view);
    children.erase(position);
    if (bIsAttached) view->removed(this);
    // The creator's reference goes first and the list's last, so the view may be destroyed by the
    // second call and must not be used after it.
    if (withForget) view->forget();
    view->forget();
    return true;
}

bool CViewContainer::removeAll(const bool& withForget) {
    std::vector<CView*> taken;
    // The list is emptied before any view is told, so code called from the loop finds no children
    // that are about to be released.
    taken.swap(children);
    mouseDownView = nullptr;
    for (CView* view : taken) {
        if (bIsAttached) {
            if (pParentFrame != nullptr && pParentFrame != this) pParentFrame->onViewRemoved(view);
            view->removed(this);
        }
        if (withForget) view->forget();
        view->forget();
    }
    return true;
}

void CViewContainer::forgetPointersTo(CView* view) {
    if (mouseDownView == view) mouseDownView = nullptr;
    // Only views of an attached container can be known to the frame.
    if (bIsAttached && pParentFrame != nullptr) pParentFrame->onViewRemoved(view);
}

bool CViewContainer::isChild(CView* view) const {
    return view != nullptr && std::find(children.begin(), children.end(), view) != children.end();
}

CView* CViewContainer::getView(long index) const {
    if (index < 0 || index >= static_cast<long>(children.size())) return nullptr;
    return children[static_cast<std::size_t>(index)];
}

CView* CViewContainer::getViewAt(const CPoint& where, bool deep) const {
    // The last child is in front, so the reverse walk finds the topmost match first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CView* view = *it;
        if (!view->isVisible() || !where.isInside(view->getMouseableArea())) continue;
        if (deep) {
            if (auto* container = dynamic_cast<CViewContainer*>(view)) {
                CView* inner = container->getViewAt(container->toLocal(where), true);
                // If no inner view holds the point, the child container itself is the result.
                return inner != nullptr ? inner : view;
            }
        }
        return view;
    }
    return nullptr;
}

void CViewContainer::draw(CDrawContext* context) { drawRect(context, size); }

void CViewContainer::drawBackgroundRect(CDrawContext* context, CRect& /*updateRect*/) {
    if (pBackground != nullptr) {
        // The area has the bitmap's size, not the container's; the clip set in drawRect cuts off
        // what sticks out.
        const CRect area(0, 0, pBackground->getWidth(), pBackground->getHeight());
        if (bTransparencyEnabled)
            pBackground->drawTransparent(context, area, backgroundOffset);
        else
            pBackground->draw(context, area, backgroundOffset);
        return;
    }
    if (bTransparencyEnabled && backgroundColor.alpha == 255) return;
    // The context is shared with other views, so its fill colour is put back after the fill.
    const CColor fill = context->getFillColor();
    context->setFillColor(backgroundColor);
    context->fillRect(CRect(0, 0, size.width(), size.height()));
    context->setFillColor(fill);
}

void CViewContainer::drawRect(CDrawContext* context, const CRect& updateRect) {
    if (context == nullptr) return;
    const CPoint savedOffset = context->offset;
    // From here on, coordinates are relative to the container's corner, as the children expect.
    // The old clip is read after this shift and restored before the shift is undone, so both calls
    // use the same offset.
    context->offset.offset(size.left, size.top);
    CRect oldClip;
    context->getClipRect(oldClip);

    CRect local = updateRect;
    // For a container at (100,50,300,250), an update of (120,60,400,100) becomes (20,10,300,50)
    // and is then bounded to (20,10,200,50).
    local.offset(-size.left, -size.top);
    local.bound(CRect(0, 0, size.width(), size.height()));
    CRect clip = local;
    clip.bound(oldClip);
    context->setClipRect(clip);
    drawBackgroundRect(context, local);

    // Children may remove themselves while drawing; walk a copy.
    const std::vector<CView*> snapshot = children;
    for (CView* view : snapshot) {
        if (!isChild(view) || !view->isVisible() || !view->checkUpdate(local)) continue;
        // Each child is clipped to its own rectangle within the container's clip, so it cannot
        // paint over its siblings.
        CRect childClip = view->getViewSize();
        childClip.bound(clip);
        context->setClipRect(childClip);
        CRect childUpdate = local;
        childUpdate.bound(view->getViewSize());
        view->drawRect(context, childUpdate);
    }
    context->setClipRect(oldClip);
    context->offset = savedOffset;
    setDirty(false);
}

bool CViewContainer::isDirty() const {
    if (CView::isDirty()) return true;
    // A dirty child lying wholly outside the container does not count, as repainting it would show
    // nothing.
    const CRect bounds(0, 0, size.width(), size.height());
    for (CView* view : children)
        if (view->isDirty() && view->getViewSize().rectOverlap(bounds)) return true;
    return false;
}

void CViewContainer::invalidateDirtyViews() {
    if (!bVisible) return;
    // Repainting the whole container covers its children, so they need no requests of their own in
    // this pass.
    if (CView::isDirty()) {
        invalid();
        return;
    }
    const std::vector<CView*> snapshot = children;
    for (CView* view : snapshot) {
        if (!isChild(view)) continue;
        if (auto* container = dynamic_cast<CViewContainer*>(view))
            container->invalidateDirtyViews();
        else if (view->isDirty() && view->isVisible())
            view->invalid();
    }
}

void CViewContainer::invalid() {
    CView::setDirty(false);
    // size is already in the parent's coordinates. The container's own invalidRect expects child
    // coordinates and would add the corner a second time.
    CView::invalidRect(size);
}

void CViewContainer::invalidRect(const CRect rect) {
    if (!bIsAttached || !bVisible) return;
    CRect inParent = rect;
    // A child's (5,5,20,20) in a container at (100,50) goes up as (105,55,120,70), cut to the
    // container's bounds.
    inParent.offset(size.left, size.top);
    inParent.bound(size);
    CView::invalidRect(inParent);
}

CMouseEventResult CViewContainer::onMouseDown(CPoint& where, const long& buttons) {
    CPoint local = toLocal(where);
    const std::vector<CView*> snapshot = children;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        CView* view = *it;
        if (!isChild(view) || !view->isVisible() || !view->getMouseEnabled() || !view->hitTest(local, buttons))
            continue;
        auto* control = dynamic_cast<CControl*>(view);
        if (control != nullptr && control->getListener() != nullptr &&
            (buttons & (kAlt | kShift | kControl | kApple))) {
            if (control->getListener()->controlModifierClicked(control, buttons) != 0) return kMouseEventHandled;
        }
        CPoint point = local;
        const CMouseEventResult result = view->onMouseDown(point, buttons);
        if (result == kMouseEventNotHandled || result == kMouseEventNotImplemented) continue;
        if (result == kMouseEventHandled && isChild(view)) mouseDownView = view;
        return result;
    }
    return kMouseEventNotHandled;
}

CMouseEventResult CViewContainer::onMouseUp(CPoint& where, const long& buttons) {
    CView* view = mouseDownView;
    if (view == nullptr) return kMouseEventNotHandled;
    CPoint local = toLocal(where);
    // The extra reference keeps the view alive if its handler removes it from the container.
    view->remember();
    view->onMouseUp(local, buttons);
    view->forget();
    mouseDownView = nullptr;
    return kMouseEventHandled;
}

CMouseEventResult CViewContainer::onMouseMoved(CPoint& where, const long& buttons) {
    CView* view = mouseDownView;
    if (view == nullptr) return kMouseEventNotHandled;
    CPoint local = toLocal(where);
    view->remember();
    const CMouseEventResult result = view->onMouseMoved(local, buttons);
    view->forget();
    // Any result but kMouseEventHandled ends the capture. The comparison leaves a capture alone
    // that the handler itself has changed.
    if (result != kMouseEventHandled && mouseDownView == view) mouseDownView = nullptr;
    return result;
}

bool CViewContainer::onWheel(const CPoint& where, const float& distance, const long& buttons) {
    const CPoint local = toLocal(where);
    // Only the topmost child gets the wheel; if it declines, the views behind are not asked. A
    // child container repeats the search inside itself.
    CView* view = getViewAt(local);
    if (view == nullptr) return false;
    return view->onWheel(local, distance, buttons);
}

long CViewContainer::onKeyDown(VstKeyCode& keyCode) {
    const std::vector<CView*> snapshot = children;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        if (!isChild(*it)) continue;
        const long result = (*it)->onKeyDown(keyCode);
        // The first child, from the front, that returns something other than -1 ends the search.
        if (result != -1) return result;
    }
    return -1;
}

long CViewContainer::onKeyUp(VstKeyCode& keyCode) {
    const std::vector<CView*> snapshot = children;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        if (!isChild(*it)) continue;
        const long result = (*it)->onKeyUp(keyCode);
        if (result != -1) return result;
    }
    return -1;
}

bool CViewContainer::attached(CView* parent) {
    if (!CView::attached(parent)) return false;
    // The container must be attached first, since children take their frame from it.
    for (CView* view : children) view->attached(this);
    return true;
}

bool CViewContainer::removed(CView* parent) {
    if (!bIsAttached) return false;
    // Children are detached while the container still has its own parent and frame.
    for (CView* view : children) view->removed(this);
    return CView::removed(parent);
}

bool CViewContainer::isTypeOf(const char* name) const {
    return (name != nullptr && std::strcmp(name, "CViewContainer") == 0) || CView::isTypeOf(name);
}

}  // namespace VSTGUI
