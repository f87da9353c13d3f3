#include "platform/vstgui/CView.h"

#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CFrame.h"

#include <cstring>

namespace VSTGUI {

// Both rectangles start equal, but setViewSize changes only size, so a view that moves needs
// setMouseableArea too if its mouse area is to follow.
CView::CView(const CRect& rect) : size(rect), mouseableArea(rect) {}

// The copy shares the bitmap and gets its own attribute bytes, but starts detached, without parent
// or frame, and not dirty.
CView::CView(const CView& other)
    : CBaseObject(),
      size(other.size),
      mouseableArea(other.mouseableArea),
      bMouseEnabled(other.bMouseEnabled),
      bTransparencyEnabled(other.bTransparencyEnabled),
      bWantsFocus(other.bWantsFocus),
      bVisible(other.bVisible),
      pBackground(other.pBackground),
      attributes(other.attributes) {
    // Each view's destructor releases the bitmap once, so the copy needs a reference of its own.
    if (pBackground != nullptr) pBackground->remember();
}

CView::~CView() {
    if (pBackground != nullptr) pBackground->forget();
}

void CView::draw(CDrawContext* context) {
    if (pBackground != nullptr) {
        if (bTransparencyEnabled)
            pBackground->drawTransparent(context, size);
        else
            pBackground->draw(context, size);
    }
    setDirty(false);
}

// The default repaints the whole view and leaves it to the clip set by the container to limit the
// output.
void CView::drawRect(CDrawContext* context, const CRect& /*updateRect*/) { draw(context); }

bool CView::checkUpdate(const CRect& updateRect) const { return updateRect.rectOverlap(size); }

CMouseEventResult CView::onMouseDown(CPoint&, const long&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseUp(CPoint&, const long&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseMoved(CPoint&, const long&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseEntered(CPoint&, const long&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseExited(CPoint&, const long&) { return kMouseEventNotImplemented; }

// Tests the mouseable area, not size, so the active region may be larger or smaller than what is
// drawn.
bool CView::hitTest(const CPoint& where, const long /*buttons*/) { return where.isInside(mouseableArea); }

bool CView::onWheel(const CPoint&, const float&, const long&) { return false; }

bool CView::onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance, const long& buttons) {
    // A horizontal distance of 1 becomes -1 and goes to the overload without an axis, so a view
    // that overrides only that one handles both wheels.
    const float d = axis == kMouseWheelAxisX ? -distance : distance;
    return onWheel(where, d, buttons);
}

long CView::onKeyDown(VstKeyCode&) { return -1; }
long CView::onKeyUp(VstKeyCode&) { return -1; }

void CView::setViewSize(const CRect& rect, bool invalid) {
    size = rect;
    if (invalid) setDirty();
}

CRect CView::getVisibleSize() const {
    // Walk up in frame coordinates, bounding by every ancestor, then come back down.
    CRect visible = size;
    // Sums the parents' offsets for the way back. A view (30,10,90,40) in a parent at (100,50), 60
    // wide and 100 high, is cut to (30,10,60,40), moved to (130,60,160,90), and shifted back by
    // (100,50) to (30,10,60,40).
    CPoint origin(0, 0);
    for (const CView* parent = pParentView; parent != nullptr && parent != this; parent = parent->pParentView) {
        // Bounding comes before the offset, because at this point the rectangle is still relative
        // to this parent's top left.
        visible.bound(CRect(0, 0, parent->size.width(), parent->size.height()));
        visible.offset(parent->size.left, parent->size.top);
        origin.offset(parent->size.left, parent->size.top);
        if (parent == static_cast<const CView*>(pParentFrame)) break;
    }
    visible.offset(-origin.h, -origin.v);
    return visible;
}

void CView::setBackground(CBitmap* background) {
    if (pBackground != nullptr) pBackground->forget();
    pBackground = background;
    if (pBackground != nullptr) pBackground->remember();
    setDirty(true);
}

bool CView::attached(CView* parent) {
    if (bIsAttached) return false;
    pParentView = parent;
    // The frame is copied from the parent, so a parent must know its frame before its children are
    // attached.
    pParentFrame = parent != nullptr ? parent->getFrame() : nullptr;
    bIsAttached = true;
    return true;
}

bool CView::removed(CView* /*parent*/) {
    if (!bIsAttached) return false;
    pParentView = nullptr;
    pParentFrame = nullptr;
    bIsAttached = false;
    return true;
}

void CView::invalid() {
    // The mark is cleared before the request goes up, so the next idle pass does not ask for the
    // same repaint again.
    setDirty(false);
    invalidRect(size);
}

void CView::invalidRect(const CRect rect) {
    if (!bIsAttached || !bVisible) return;
    // The parent comes first because each container on the way shifts the rectangle into its own
    // parent's coordinates.
    if (pParentView != nullptr)
        pParentView->invalidRect(rect);
    else if (pParentFrame != nullptr)
        pParentFrame->invalidRect(rect);
}

void CView::setVisible(bool state) {
    if (bVisible == state) return;
    bVisible = state;
    setDirty();
}

CPoint& CView::frameToLocal(CPoint& point) const {
    if (pParentView != nullptr && pParentView != this) {
        // The parent converts first, which leaves the point relative to the parent's own parent;
        // subtracting the parent's corner finishes the step. With one parent at (100,50), frame
        // point (130,70) becomes (30,20).
        pParentView->frameToLocal(point);
        point.offset(-pParentView->size.left, -pParentView->size.top);
    }
    return point;
}

CPoint& CView::localToFrame(CPoint& point) const {
    if (pParentView != nullptr && pParentView != this) {
        point.offset(pParentView->size.left, pParentView->size.top);
        pParentView->localToFrame(point);
    }
    return point;
}

VSTGUIEditorInterface* CView::getEditor() const {
    return pParentFrame != nullptr ? pParentFrame->getEditor() : nullptr;
}

// The result points into the vector, so it is valid only until an attribute is added or removed.
const CView::Attribute* CView::findAttribute(CViewAttributeID id) const {
    for (const Attribute& attribute : attributes)
        if (attribute.id == id) return &attribute;
    return nullptr;
}

bool CView::getAttributeSize(const CViewAttributeID id, long& outSize) const {
    const Attribute* attribute = findAttribute(id);
    if (attribute == nullptr) return false;
    outSize = static_cast<long>(attribute->data.size());
    return true;
}

bool CView::getAttribute(const CViewAttributeID id, const long inSize, void* outData, long& outSize) const {
    const Attribute* attribute = findAttribute(id);
    if (attribute == nullptr || outData == nullptr) return false;
    const long recorded = static_cast<long>(attribute->data.size());
    // inSize is the capacity of outData. A buffer that is too small gets no partial copy, and
    // outSize is left unchanged.
    if (inSize < recorded) return false;
    if (recorded > 0) std::memcpy(outData, attribute->data.data(), static_cast<std::size_t>(recorded));
    outSize = recorded;
    return true;
}

bool CView::setAttribute(const CViewAttributeID id, const long inSize, const void* inData) {
    if (inSize < 0 || (inSize > 0 && inData == nullptr)) return false;
    const auto* bytes = static_cast<const unsigned char*>(inData);
    for (Attribute& attribute : attributes) {
        if (attribute.id != id) continue;
        // A smaller value keeps the larger recorded size.
        if (static_cast<std::size_t>(inSize) > attribute.data.size())
            attribute.data.resize(static_cast<std::size_t>(inSize));
        if (inSize > 0) std::memcpy(attribute.data.data(), bytes, static_cast<std::size_t>(inSize));
        return true;
    }
    attributes.push_back(Attribute{id, std::vector<unsigned char>(bytes, bytes + inSize)});
    return true;
}

bool CView::removeAttribute(const CViewAttributeID id) {
    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
        if (it->id == id) {
            attributes.erase(it);
            return true;
        }
    }
    return false;
}

bool CView::isTypeOf(const char* name) const { return name != nullptr && std::strcmp(name, "CView") == 0; }

long CView::onWindowMessage(CDrawContext*, HWND, unsigned int, WPARAM, LPARAM) { return 1; }

}  // namespace VSTGUI
