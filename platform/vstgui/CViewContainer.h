#pragma once

#include "platform/vstgui/CColor.h"
#include "platform/vstgui/CView.h"

#include <vector>

namespace VSTGUI {

// A view with children. Children's coordinates are relative to the container's top left;
// the last child added is in front, for drawing and for the mouse.
class CViewContainer : public CView {
public:
    CViewContainer(const CRect& size, CFrame* frame, CBitmap* background = nullptr);
    CViewContainer(const CViewContainer& other);
    ~CViewContainer() override;

    // Takes one reference on the view (the caller keeps its own).
    virtual bool addView(CView* view);
    virtual bool addView(CView* view, const CRect& mouseableArea, bool mouseEnabled = true);
    virtual bool addView(CView* view, CView* before);
    // Releases the list's reference, and with withForget the creator's one too.
    virtual bool removeView(CView* view, const bool& withForget = true);
    virtual bool removeAll(const bool& withForget = true);
    virtual bool isChild(CView* view) const;
    virtual long getNbViews() const { return static_cast<long>(children.size()); }
    virtual CView* getView(long index) const;
    // The topmost visible child whose mouseable area holds the point (local coordinates);
    // with deep, the deepest such view inside child containers.
    virtual CView* getViewAt(const CPoint& where, bool deep = false) const;

    virtual void setBackgroundColor(const CColor& color) { backgroundColor = color; }
    virtual CColor getBackgroundColor() const { return backgroundColor; }
    virtual void setBackgroundOffset(const CPoint& offset) { backgroundOffset = offset; }
    virtual const CPoint& getBackgroundOffset() const { return backgroundOffset; }

    void draw(CDrawContext* context) override;
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    virtual void drawBackgroundRect(CDrawContext* context, CRect& updateRect);
    bool isDirty() const override;
    // The idle pass: schedules a repaint of every dirty view.
    virtual void invalidateDirtyViews();
    void invalid() override;
    void invalidRect(const CRect rect) override;

    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const long& buttons) override;
    using CView::onWheel;
    long onKeyDown(VstKeyCode& keyCode) override;
    long onKeyUp(VstKeyCode& keyCode) override;

    bool attached(CView* parent) override;
    bool removed(CView* parent) override;

    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override { return new CViewContainer(*this); }

protected:
    CPoint toLocal(const CPoint& where) const { return CPoint(where.h - size.left, where.v - size.top); }
    // The view that this container and everything inside it no longer hold.
    virtual void forgetPointersTo(CView* view);

    std::vector<CView*> children;
    CColor backgroundColor = kBlackCColor;
    CPoint backgroundOffset;
    CView* mouseDownView = nullptr;
};

}  // namespace VSTGUI
