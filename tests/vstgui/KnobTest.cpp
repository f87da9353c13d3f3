#include "platform/vstgui/CKnob.h"

#include "KitTestSupport.h"
#include "platform/vstgui/CDrawContext.h"

#include <gtest/gtest.h>

using namespace VSTGUI;
using kittest::move;
using kittest::press;
using kittest::release;

namespace {

// A 40 x 40 knob without bitmaps in a frame of the given knob mode.
class KnobFixture : public ::testing::Test {
protected:
    explicit KnobFixture(long mode = kLinearMode)
        : editor(mode), frame(new CFrame(CRect(0, 0, 300, 300), nullptr, &editor)) {
        // The tag 4 is the index that beginEdit and endEdit pass to the editor, which is why the
        // drag test expects {4} in both lists.
        knob = new CKnob(CRect(0, 0, 40, 40), &listener, 4, nullptr, nullptr);
        frame->addView(knob);
    }
    // Deleting the frame also releases the knob it was given. This runs before the members are
    // destroyed, so listener and editor still exist while the views go away.
    ~KnobFixture() override { delete frame; }

    kittest::RecordingListener listener;
    // Must stay declared before frame, because the frame's initializer receives the mode through
    // this object's address.
    kittest::RecordingEditor editor;
    CFrame* frame;
    CKnob* knob;
};

class CircularKnobFixture : public KnobFixture {
protected:
    CircularKnobFixture() : KnobFixture(kCircularMode) {}
};

}  // namespace

TEST_F(KnobFixture, ValueAndHandlePointFollowTheAngles) {
    const struct {
        float value;
        CPoint point;
    } cases[] = {{0.f, CPoint(8, 32)}, {0.5f, CPoint(20, 3)}, {1.f, CPoint(32, 32)}};
    for (const auto& c : cases) {
        knob->setValue(c.value);
        CPoint p;
        knob->valueToPoint(p);
        EXPECT_EQ(p, c.point) << c.value;
        EXPECT_NEAR(knob->valueFromPoint(p), c.value, 0.03f) << c.value;
    }
    const struct {
        CPoint point;
        float value;
    } reads[] = {{CPoint(20, 0), 0.5f}, {CPoint(0, 20), 1.f / 6.f}, {CPoint(40, 20), 5.f / 6.f},
                 {CPoint(18, 40), 0.f}, {CPoint(22, 40), 1.f},      {CPoint(20, 40), 0.f}};
    for (const auto& r : reads) {
        CPoint p = r.point;
        EXPECT_NEAR(knob->valueFromPoint(p), r.value, 1e-4f) << p.h << "," << p.v;
    }
}

// The value is the one at the press plus (pixels right + pixels up) / 200. Moving from x 20 to 70
// adds 50 / 200, so 0.2 becomes 0.45.
TEST_F(KnobFixture, LinearDragMeasuresFromThePressPoint) {
    knob->setValue(0.2f);
    knob->setDirty(false);
    EXPECT_EQ(press(*frame, 20, 20), kMouseEventHandled);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.2f) << "a linear press does not jump";
    move(*frame, 70, 20);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.45f);
    move(*frame, 70, -30);  // 50 more, upward
    EXPECT_FLOAT_EQ(knob->getValue(), 0.7f);
    move(*frame, 70, 20);  // back down
    EXPECT_FLOAT_EQ(knob->getValue(), 0.45f);
    // 60 pixels right less 10 down is again 50, so the value stays at 0.45 and this move sends no
    // change report.
    move(*frame, 80, 30);  // right and down cancel
    EXPECT_FLOAT_EQ(knob->getValue(), 0.45f);
    // 380 / 200 added to 0.2 would give 2.1, so the value is held at the maximum. The point is
    // outside the frame, yet the pressed knob still receives it.
    move(*frame, 400, 20);
    EXPECT_FLOAT_EQ(knob->getValue(), 1.f);
    release(*frame, 400, 20);
    EXPECT_EQ(listener.count("begin"), 1);
    EXPECT_EQ(listener.count("end"), 1);
    // The press reports too: taking the focus marked the knob dirty.
    EXPECT_EQ(listener.count("change"), 5);
    EXPECT_EQ(editor.begins, (std::vector<long>{4}));
    EXPECT_EQ(editor.ends, (std::vector<long>{4}));
}

TEST_F(KnobFixture, ShiftScalesTheDragWithoutAJump) {
    knob->setValue(0.f);
    press(*frame, 20, 20, kLButton | kShift);
    move(*frame, 170, 20, kLButton | kShift);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.5f) << "300 pixels for the whole range";
    // Shift released: the value continues from the fine scale's reading, then goes coarse.
    move(*frame, 171, 20, kLButton);
    // The move on which the modifier changes is still read at the fine scale, 151 pixels of 300.
    // From there the drag measures anew at 200 pixels for the range, so the next 50 pixels add
    // 0.25.
    EXPECT_NEAR(knob->getValue(), 151.f / 300.f, 1e-5f);
    move(*frame, 221, 20, kLButton);
    EXPECT_NEAR(knob->getValue(), 151.f / 300.f + 50.f / 200.f, 1e-5f);
}

// The fixture is in linear mode, where a press leaves the value alone; reading 0.5 from the top of
// the knob shows that Alt overrode the mode.
TEST_F(KnobFixture, AltSwitchesToTheCircularDrag) {
    knob->setValue(0.f);
    press(*frame, 20, 0, kLButton | kAlt);
    EXPECT_NEAR(knob->getValue(), 0.5f, 1e-4f) << "circular: the press sets the angle";
}

TEST_F(CircularKnobFixture, JumpsOfMoreThanHalfTheRangeArePinned) {
    knob->setValue(0.f);
    press(*frame, 0, 38);  // near the start
    EXPECT_LT(knob->getValue(), 0.1f);
    move(*frame, 0, 20);
    EXPECT_NEAR(knob->getValue(), 1.f / 6.f, 1e-4f);
    // The point (38, 38) reads as 1, a rise of 5/6 from the current 1/6. Without the pin, a small
    // slip across the gap at the bottom would throw the value from one end to the other.
    move(*frame, 38, 38);  // across the dead zone to the far end
    EXPECT_FLOAT_EQ(knob->getValue(), 0.f) << "a rise of more than half the range pins to min";
    release(*frame, 38, 38);

    knob->setValue(1.f);
    press(*frame, 40, 38);
    move(*frame, 0, 38);
    EXPECT_FLOAT_EQ(knob->getValue(), 1.f) << "a fall of more than half the range pins to max";
}

TEST_F(KnobFixture, ControlClickResetsToTheDefault) {
    knob->setDefaultValue(0.3f);
    knob->setValue(0.9f);
    // The result code tells the caller that no move or release will be needed, so the edit gesture
    // has to be closed within the press itself.
    EXPECT_EQ(press(*frame, 20, 20, kLButton | kControl), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.3f);
    EXPECT_EQ(listener.count("change"), 1);
    EXPECT_EQ(listener.count("begin"), listener.count("end"));
}

TEST_F(KnobFixture, WheelStepsAndShiftMakesThemFine) {
    knob->setValue(0.5f);
    knob->setDirty(false);
    EXPECT_TRUE(frame->onWheel(CPoint(20, 20), 2.f, 0));
    EXPECT_FLOAT_EQ(knob->getValue(), 0.7f);
    EXPECT_TRUE(frame->onWheel(CPoint(20, 20), -1.f, kShift));
    EXPECT_FLOAT_EQ(knob->getValue(), 0.69f);
    frame->onWheel(CPoint(20, 20), 10.f, 0);
    EXPECT_FLOAT_EQ(knob->getValue(), 1.f);
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"begin", "change", "end", "begin", "change", "end", "begin", "change", "end"}));
    knob->setMouseEnabled(false);
    EXPECT_FALSE(frame->onWheel(CPoint(20, 20), 1.f, 0));

    VstKeyCode down{0, VKEY_DOWN, 0};
    knob->setMouseEnabled(true);
    EXPECT_EQ(knob->onKeyDown(down), 1);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.9f);
    VstKeyCode letter{'a', 0, 0};
    EXPECT_EQ(knob->onKeyDown(letter), -1);
}

TEST_F(KnobFixture, CopiesKeepTheHandleAndAnswerTheirClassNames) {
    CBitmap* handle = kittest::solidBitmap(6, 6, 0xFFFFFFFFu);
    knob->setHandleBitmap(handle);
    EXPECT_EQ(knob->getInsetValue(), 5);
    CView* copy = knob->newCopy();
    // The three references belong to this test, the knob and the copy.
    EXPECT_EQ(handle->getNbReference(), 3);
    for (const char* name : {"CKnob", "CControl", "CView"}) EXPECT_TRUE(copy->isTypeOf(name)) << name;
    EXPECT_FALSE(copy->isTypeOf("CAnimKnob"));
    copy->forget();
    EXPECT_EQ(handle->getNbReference(), 2);
    handle->forget();
}

TEST(CAnimKnob, ShowsTheFrameOfTheValue) {
    // 31 frames of 10 pixels, each frame filled with its own number.
    CBitmap* strip =
        kittest::makeBitmap(10, 310, [](CCoord, CCoord y) { return 0xFF000000u | static_cast<std::uint32_t>(y / 10); });
    CAnimKnob* knob = new CAnimKnob(CRect(0, 0, 10, 10), nullptr, 0, strip);
    EXPECT_EQ(knob->getNumSubPixmaps(), 31);
    CBitmap* target = new CBitmap(10, 10);
    CDrawContext* context = new CDrawContext(target);
    const struct {
        float value;
        bool inverse;
        unsigned frameShown;
    } cases[] = {{1.f, false, 30},  {0.999f, false, 29}, {0.5f, false, 15}, {0.f, false, 0},
                 {-0.2f, false, 0}, {0.f, true, 30},     {1.f, true, 0}};
    for (const auto& c : cases) {
        knob->setInverseBitmap(c.inverse);
        knob->setValue(c.value);
        knob->draw(context);
        EXPECT_EQ(kittest::pixelAt(*target, 5, 5) & 0xFFu, c.frameShown) << c.value << " inverse " << c.inverse;
    }
    EXPECT_FALSE(knob->isDirty()) << "drawn, with the handle point unchanged";
    knob->setValue(0.2f);
    EXPECT_TRUE(knob->isDirty());
    EXPECT_TRUE(knob->isTypeOf("CKnob"));
    EXPECT_TRUE(knob->isTypeOf("CAnimKnob"));
    context->forget();
    target->forget();
    knob->forget();
    strip->forget();
}
