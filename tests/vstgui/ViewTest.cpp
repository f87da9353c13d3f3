/*
 * Checks the base view and control without any frame: attribute storage, copying, the dirty state
 * and the reset to the default value. Attributes and copies are judged by sizes and reference
 * counts. The control tests use a small subclass that reveals the remembered old value, since
 * dirtiness comes from comparing it with the current one.
 */
#include "platform/vstgui/CControl.h"
#include "platform/vstgui/CView.h"

#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace VSTGUI;

namespace {
// A minimal concrete control: draw() paints nothing and only marks the value as drawn, and
// rawOld() exposes the inherited old value to the tests.
class PlainControl : public CControl {
public:
    using CControl::CControl;
    void draw(CDrawContext*) override { setDirty(false); }
    float rawOld() const { return oldValue; }
};
}  // namespace

TEST(CViewAttributes, KeepTheLargestSizeAndRefuseSmallBuffers) {
    CView* view = new CView(CRect(0, 0, 10, 10));
    const char tip[] = "a longer tooltip";
    ASSERT_TRUE(view->setAttribute(kCViewTooltipAttribute, sizeof tip, tip));
    const char shorter[] = "short";
    ASSERT_TRUE(view->setAttribute(kCViewTooltipAttribute, sizeof shorter, shorter));
    long size = 0;
    ASSERT_TRUE(view->getAttributeSize(kCViewTooltipAttribute, size));
    // The text with its terminator takes 17 bytes, and the shorter one stored later does not
    // reduce that size.
    EXPECT_EQ(size, static_cast<long>(sizeof tip));

    char buffer[64] = {};
    long got = 0;
    // A buffer of 16 bytes would hold "short", but the check goes by the stored size of 17, so it
    // is refused.
    EXPECT_FALSE(view->getAttribute(kCViewTooltipAttribute, size - 1, buffer, got));
    ASSERT_TRUE(view->getAttribute(kCViewTooltipAttribute, sizeof buffer, buffer, got));
    EXPECT_EQ(got, size);
    EXPECT_STREQ(buffer, "short");

    EXPECT_FALSE(view->getAttributeSize(kCViewAttributeReferencePointer, size));
    EXPECT_TRUE(view->removeAttribute(kCViewTooltipAttribute));
    EXPECT_FALSE(view->removeAttribute(kCViewTooltipAttribute));
    EXPECT_FALSE(view->getAttributeSize(kCViewTooltipAttribute, size));
    view->forget();
}

TEST(CViewCopy, CopiesGeometryBackgroundAndAttributesButNotTheParent) {
    CBitmap* background = kittest::solidBitmap(2, 2, 0xFF000000u);
    CView* view = new CView(CRect(1, 2, 3, 4));
    view->setBackground(background);
    view->setMouseEnabled(false);
    view->setAttribute(kCViewTooltipAttribute, 3, "ab");
    CView* copy = view->newCopy();
    // One reference each for this test, the view and the copy; after both views are forgotten only
    // the test's own is left.
    EXPECT_EQ(background->getNbReference(), 3);
    EXPECT_EQ(copy->getViewSize(), CRect(1, 2, 3, 4));
    EXPECT_FALSE(copy->getMouseEnabled());
    long size = 0;
    EXPECT_TRUE(copy->getAttributeSize(kCViewTooltipAttribute, size));
    EXPECT_EQ(copy->getParentView(), nullptr);
    EXPECT_FALSE(copy->isAttached());
    EXPECT_TRUE(copy->isTypeOf("CView"));
    EXPECT_FALSE(copy->isTypeOf("cview"));
    copy->forget();
    view->forget();
    EXPECT_EQ(background->getNbReference(), 1);
    background->forget();
}

TEST(CControlDirtyState, OldValueTracksWhatWasDrawn) {
    PlainControl control(CRect(0, 0, 10, 10));
    EXPECT_EQ(control.getValue(), 0.f);
    // A new control has value 0 and old value 1; the two differ, so it starts dirty and gets its
    // first drawing.
    EXPECT_EQ(control.rawOld(), 1.f);
    EXPECT_FLOAT_EQ(control.getDefaultValue(), 0.5f);
    EXPECT_TRUE(control.isDirty());
    control.setDirty(false);
    EXPECT_FALSE(control.isDirty());
    control.setValue(0.25f);  // storing alone marks nothing, but the value differs from the drawn one
    EXPECT_TRUE(control.isDirty());
    control.setDirty(false);
    control.setDirty(true);
    // setDirty(true) forces a difference by setting the old value to -1. When the value is itself
    // -1 that would compare equal, so 0 is used instead.
    EXPECT_EQ(control.rawOld(), -1.f);
    control.setValue(-1.f);
    control.setDirty(true);
    EXPECT_EQ(control.rawOld(), 0.f) << "a value of -1 must still read as dirty";
    EXPECT_TRUE(control.isDirty());

    control.setMin(0.2f);
    control.setMax(0.8f);
    // setValue stores out-of-range numbers as they are; bounceValue is the step that brings them
    // back, here 5 to 0.8 and -5 to 0.2.
    control.setValue(5.f);
    control.bounceValue();
    EXPECT_FLOAT_EQ(control.getValue(), 0.8f);
    control.setValue(-5.f);
    control.bounceValue();
    EXPECT_FLOAT_EQ(control.getValue(), 0.2f);
}

TEST(CControlDefaultValue, OnlyControlWithTheLeftButtonResets) {
    kittest::RecordingListener listener;
    PlainControl control(CRect(0, 0, 10, 10), &listener, 7);
    control.setDefaultValue(0.75f);
    control.setDirty(false);
    // The match is exact: either flag alone, an added Shift or the right button all leave the
    // value and the listener untouched.
    for (long buttons : {long{kLButton}, long{kControl}, kControl | kLButton | kShift, kControl | kRButton}) {
        EXPECT_FALSE(control.checkDefaultValue(buttons)) << buttons;
    }
    EXPECT_TRUE(listener.events.empty());
    EXPECT_TRUE(control.checkDefaultValue(kControl | kLButton));
    EXPECT_FLOAT_EQ(control.getValue(), 0.75f);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"begin", "change", "end"}));
    EXPECT_TRUE(control.isTypeOf("CControl"));
    EXPECT_TRUE(control.isTypeOf("CView"));
}
