#pragma once

#include "platform/vst2/VstRecords.h"
#include "platform/vstgui/CBaseObject.h"
#include "platform/vstgui/CRect.h"
#include "platform/vstgui/NativeTypes.h"
#include "platform/vstgui/RelaxedAtomic.h"
#include "platform/vstgui/VSTGUIConstants.h"

#include <vector>

namespace VSTGUI {

class CBitmap;
class CDrawContext;
class CFrame;
class VSTGUIEditorInterface;

// The base of everything the frame shows. `size` and the mouse points a view receives
// are in the coordinates of its parent container.
class CView : public CBaseObject {
public:
    explicit CView(const CRect& size);
    CView(const CView& other);
    ~CView() override;
    CView& operator=(const CView&) = delete;

    virtual void draw(CDrawContext* context);
    virtual void drawRect(CDrawContext* context, const CRect& updateRect);
    // A container skips drawRect for a child that returns false here.
    virtual bool checkUpdate(const CRect& updateRect) const;
    virtual bool isDirty() const { return bDirty; }
    // Only records that a repaint is needed; nothing is requested from the frame until invalid
    // runs.
    virtual void setDirty(const bool val = true) { bDirty = val; }

    virtual CMouseEventResult onMouseDown(CPoint& where, const long& buttons);
    virtual CMouseEventResult onMouseUp(CPoint& where, const long& buttons);
    virtual CMouseEventResult onMouseMoved(CPoint& where, const long& buttons);
    virtual CMouseEventResult onMouseEntered(CPoint& where, const long& buttons);
    virtual CMouseEventResult onMouseExited(CPoint& where, const long& buttons);
    virtual bool hitTest(const CPoint& where, const long buttons = -1);
    virtual bool onWheel(const CPoint& where, const float& distance, const long& buttons);
    virtual bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance, const long& buttons);
    // -1: not handled, 1: handled.
    virtual long onKeyDown(VstKeyCode& keyCode);
    virtual long onKeyUp(VstKeyCode& keyCode);

    // Disabling keeps a container from sending mouse-down to this view. The wheel still reaches
    // it, since that lookup checks only visibility and the mouseable area.
    virtual void setMouseEnabled(const bool enable = true) { bMouseEnabled = enable; }
    virtual bool getMouseEnabled() const { return bMouseEnabled; }
    virtual void setMouseableArea(const CRect& rect) { mouseableArea = rect; }
    virtual CRect& getMouseableArea(CRect& rect) const {
        rect = mouseableArea;
        return rect;
    }
    const CRect& getMouseableArea() const { return mouseableArea; }

    virtual void setViewSize(const CRect& rect, bool invalid = true);
    virtual CRect& getViewSize(CRect& rect) const {
        rect = size;
        return rect;
    }
    const CRect& getViewSize() const { return size; }
    virtual CCoord getWidth() const { return size.width(); }
    virtual CCoord getHeight() const { return size.height(); }
    // The part not hidden by the parents' bounds, in the same coordinates as size.
    virtual CRect getVisibleSize() const;

    virtual void looseFocus() {}
    virtual void takeFocus() {}
    virtual bool wantsFocus() const { return bWantsFocus; }
    virtual void setWantsFocus(bool state) { bWantsFocus = state; }

    virtual void setBackground(CBitmap* background);
    virtual CBitmap* getBackground() const { return pBackground; }
    virtual void setTransparency(bool val) { bTransparencyEnabled = val; }
    virtual bool getTransparency() const { return bTransparencyEnabled; }

    virtual bool attached(CView* parent);
    // The default ignores the argument and returns false if the view was not attached.
    virtual bool removed(CView* parent);
    bool isAttached() const { return bIsAttached; }

    virtual void invalid();
    virtual void invalidRect(const CRect rect);
    virtual void setVisible(bool state);
    bool isVisible() const { return bVisible; }

    // Between frame coordinates and the coordinates of size.
    virtual CPoint& frameToLocal(CPoint& point) const;
    virtual CPoint& localToFrame(CPoint& point) const;

    CView* getParentView() const { return pParentView; }
    CFrame* getFrame() const { return pParentFrame; }
    virtual VSTGUIEditorInterface* getEditor() const;

    // Attributes are untyped bytes, so reader and writer must agree on the layout behind an id.
    bool getAttributeSize(const CViewAttributeID id, long& outSize) const;
    bool getAttribute(const CViewAttributeID id, const long inSize, void* outData, long& outSize) const;
    bool setAttribute(const CViewAttributeID id, const long inSize, const void* inData);
    bool removeAttribute(const CViewAttributeID id);

    virtual bool isTypeOf(const char* name) const;
    // A container copies its children through this call, so a subclass must override it or its
    // copies become plain CView objects. The caller owns the reference the new view starts with.
    virtual CView* newCopy() const { return new CView(*this); }
    // Messages of native child windows, passed on by the frame. 1: not handled, offer
    // the message to the next view; 0: handled.
    virtual long onWindowMessage(CDrawContext* context, HWND window, unsigned int message, WPARAM wParam,
                                 LPARAM lParam);

protected:
    // There is at most one entry per id, because setAttribute overwrites an existing one. The
    // vector's length is the recorded size.
    struct Attribute {
        CViewAttributeID id;
        std::vector<unsigned char> data;
    };
    const Attribute* findAttribute(CViewAttributeID id) const;

    CRect size;
    CRect mouseableArea;
    // This and pParentView are plain pointers that hold no reference, so removed must run before
    // the parent or the frame goes away.
    CFrame* pParentFrame = nullptr;
    CView* pParentView = nullptr;
    // Stored by the host's automation thread too (see RelaxedAtomic).
    RelaxedAtomic<bool> bDirty = false;
    bool bMouseEnabled = true;
    bool bTransparencyEnabled = false;
    bool bWantsFocus = false;
    bool bVisible = true;
    // While this is false, invalidRect drops its requests and a container accepts the view as a
    // new child.
    bool bIsAttached = false;
    // Holds one reference when not null, released in the destructor or when another background is
    // set.
    CBitmap* pBackground = nullptr;
    std::vector<Attribute> attributes;
};

}  // namespace VSTGUI
