/*
 * Opens a view as the frame's modal view on a click and closes it again when that view reports a
 * click. The splash screen is the listener of the view it creates, so the closing click arrives in
 * valueChanged, which calls unSplash and then informs the outer listener. A reference on the modal
 * view is held for the splash screen's whole life, and the frame must stop using that view before
 * the reference is dropped.
 */
#include "platform/vstgui/CSplashScreen.h"

#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CFrame.h"

#include <cstring>

namespace VSTGUI {

CDefaultSplashScreenView::CDefaultSplashScreenView(const CRect& rect, CControlListener* l, CBitmap* bitmap,
                                                   const CPoint& source)
    : CControl(rect, l, 0, bitmap), offset(source) {}

CDefaultSplashScreenView::~CDefaultSplashScreenView() = default;

void CDefaultSplashScreenView::draw(CDrawContext* context) {
    // A splash view without a bitmap shows nothing.
    if (pBackground != nullptr) {
        if (bTransparencyEnabled)
            pBackground->drawTransparent(context, size, offset);
        else
            pBackground->draw(context, size, offset);
    }
    setDirty(false);
}

CMouseEventResult CDefaultSplashScreenView::onMouseDown(CPoint& /*where*/, const long& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    // With a splash screen as listener, this call closes the view while its own handler is still
    // running; the reference in modalView outlasts the closing.
    if (listener != nullptr) listener->valueChanged(this);
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

bool CDefaultSplashScreenView::isTypeOf(const char* name) const {
    return (name != nullptr && std::strcmp(name, "CDefaultSplashScreenView") == 0) || CControl::isTypeOf(name);
}

CSplashScreen::CSplashScreen(const CRect& rect, CControlListener* l, long t, CBitmap* background, const CRect& area,
                             const CPoint& source)
    : CControl(rect, l, t, background), toDisplay(area), offset(source) {
    // The new view's initial reference belongs to this object, so no remember() is needed here,
    // unlike for a view passed in.
    modalView = new CDefaultSplashScreenView(toDisplay, this, background, offset);
}

CSplashScreen::CSplashScreen(const CRect& rect, CControlListener* l, long t, CView* splashView)
    : CControl(rect, l, t), modalView(splashView) {
    if (modalView != nullptr) {
        modalView->remember();
        // The display area is taken from the given view's own size.
        modalView->getViewSize(toDisplay);
    }
}

CSplashScreen::CSplashScreen(const CSplashScreen& other)
    : CControl(other), CControlListener(other), toDisplay(other.toDisplay), offset(other.offset) {
    if (other.modalView == nullptr) return;
    modalView = other.modalView->newCopy();
    // The copy's own splash view reports to the copy.
    if (auto* control = dynamic_cast<CControl*>(modalView)) {
        // A view that reports to some other listener keeps it; without this step a click on the
        // copied view would reach the original splash screen.
        if (control->getListener() == &other) control->setListener(this);
    }
}

CSplashScreen::~CSplashScreen() {
    if (modalView == nullptr) return;
    // The frame lets go of the view first, so it isn't left with a modal view whose reference is
    // gone.
    if (pParentFrame != nullptr && pParentFrame->getModalView() == modalView) pParentFrame->setModalView(nullptr);
    modalView->forget();
}

// Paints nothing: the bitmap appears in the splash view, and this control is just a clickable
// area.
void CSplashScreen::draw(CDrawContext* /*context*/) { setDirty(false); }

bool CSplashScreen::hitTest(const CPoint& where, const long buttons) {
    // The default argument of -1 has all bits set, so a plain position test passes the button
    // check.
    return CView::hitTest(where, buttons) && (buttons & kLButton) != 0;
}

CMouseEventResult CSplashScreen::onMouseDown(CPoint& /*where*/, const long& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    value = value == 0.f ? 1.f : 0.f;
    // The listener hears of the opening only if the frame accepted the modal view.
    if (value == 1.f && modalView != nullptr && pParentFrame != nullptr && pParentFrame->setModalView(modalView)) {
        if (listener != nullptr) listener->valueChanged(this);
    }
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CSplashScreen::valueChanged(CControl* control) {
    if (control != modalView) return;
    // Runs before the report, so the listener already reads a value of 0.
    unSplash();
    if (listener != nullptr) listener->valueChanged(this);
}

bool CSplashScreen::removed(CView* parent) {
    // Done before the base class handles the removal, while pParentFrame can still be used.
    if (pParentFrame != nullptr && modalView != nullptr && pParentFrame->getModalView() == modalView)
        pParentFrame->setModalView(nullptr);
    return CControl::removed(parent);
}

void CSplashScreen::unSplash() {
    value = 0.f;
    if (pParentFrame != nullptr && modalView != nullptr && pParentFrame->getModalView() == modalView) {
        // Invalidated while it is still the frame's modal view, so that the area it covered is
        // redrawn.
        modalView->invalid();
        pParentFrame->setModalView(nullptr);
    }
}

void CSplashScreen::setDisplayArea(const CRect& area) { toDisplay = area; }

CRect& CSplashScreen::getDisplayArea(CRect& area) const {
    area = toDisplay;
    return area;
}

bool CSplashScreen::isTypeOf(const char* name) const {
    return (name != nullptr && std::strcmp(name, "CSplashScreen") == 0) || CControl::isTypeOf(name);
}

}  // namespace VSTGUI
