#include "controls/CLogKnob.h"

#include "platform/vstgui/CDrawContext.h"
#include "tests/vstgui/KitTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace VSTGUI;
using kittest::move;
using kittest::press;
using kittest::release;

namespace {

class LogKnobFixture : public ::testing::Test {
protected:
    // The editor is declared before the frame, so it is constructed before the frame receives it,
    // and it outlives the frame deleted in the destructor body.
    explicit LogKnobFixture(long mode = kLinearMode)
        : editor(mode), frame(new CFrame(CRect(0, 0, 400, 400), nullptr, &editor)) {
        // The knob is 40 pixels square with its centre at (120,120), the point where the linear
        // drags start; its base is 2.
        knob = new CLogKnob(CRect(100, 100, 140, 140), &listener, 3, nullptr, nullptr, CPoint(0, 0), 2.f);
        frame->addView(knob);
    }
    ~LogKnobFixture() override { delete frame; }

    float position() const {
        // The kit's own value field, as the kit draws it: what getValue maps from.
        return knob->valueToPosition(knob->getValue());
    }

    kittest::RecordingListener listener;
    kittest::RecordingEditor editor;
    CFrame* frame;
    CLogKnob* knob;
};

class CircularLogKnobFixture : public LogKnobFixture {
protected:
    CircularLogKnobFixture() : LogKnobFixture(kCircularMode) {}
};

// The raw fields, which hold positions.
class ExposedLogKnob : public CLogKnob {
public:
    using CLogKnob::CLogKnob;
    float rawValue() const { return value; }
    float rawDefault() const { return defaultValue; }
    float rawOld() const { return oldValue; }
};

}  // namespace

TEST(CLogKnobMapping, PositionsAreLogarithmicInTheValue) {
    const struct {
        float base;
        float value;
        float position;
    } cases[] = {
        {2.f, 0.5f, std::log2(1.5f)},
        {2.f, std::sqrt(2.f) - 1.f, 0.5f},
        {10.f, 0.1f, std::log10(1.9f)},
        {10.f, 0.f, 0.f},
        {10.f, 1.f, 1.f},
        {100.f, 0.01f, std::log10(1.99f) / 2.f},
    };
    for (const auto& c : cases) {
        ExposedLogKnob knob(CRect(0, 0, 40, 40), nullptr, 0, nullptr, nullptr, CPoint(0, 0), c.base);
        knob.setValue(c.value);
        EXPECT_NEAR(knob.rawValue(), c.position, 1e-5f) << "base " << c.base << " value " << c.value;
        EXPECT_NEAR(knob.getValue(), c.value, 1e-5f) << "base " << c.base << " value " << c.value;
        EXPECT_NEAR(knob.positionToValue(c.position), c.value, 1e-5f);
    }
}

TEST(CLogKnobMapping, BasesOfOneOrLessActAsTwo) {
    ExposedLogKnob two(CRect(0, 0, 40, 40), nullptr, 0, nullptr, nullptr, CPoint(0, 0), 2.f);
    // NaN is listed because every ordered comparison with it is false, so a plain "base <= 1" test
    // would let it through.
    for (float base : {1.f, 0.5f, 0.f, -3.f, std::numeric_limits<float>::quiet_NaN()}) {
        ExposedLogKnob knob(CRect(0, 0, 40, 40), nullptr, 0, nullptr, nullptr, CPoint(0, 0), base);
        for (float v : {0.f, 0.25f, 0.5f, 0.9f, 1.f}) {
            knob.setValue(v);
            two.setValue(v);
            EXPECT_FLOAT_EQ(knob.rawValue(), two.rawValue()) << "base " << base << " value " << v;
            EXPECT_FLOAT_EQ(knob.getValue(), two.getValue()) << "base " << base << " value " << v;
        }
        // The constructor and setLogBase are separate ways in for a base, so the fallback to 2 is
        // checked on both.
        knob.setLogBase(base);
        knob.setValue(0.5f);
        two.setValue(0.5f);
        EXPECT_FLOAT_EQ(knob.rawValue(), two.rawValue()) << "setLogBase " << base;
    }
}

TEST(CLogKnobMapping, ValuesOutsideTheRangeAreClampedBeforeMapping) {
    ExposedLogKnob knob(CRect(0, 0, 40, 40), nullptr, 0, nullptr, nullptr, CPoint(0, 0), 10.f);
    const struct {
        float given;
        float kept;
    } cases[] = {{-3.f, 0.f}, {7.f, 1.f}, {std::numeric_limits<float>::quiet_NaN(), 0.f}};
    // Value, default and old value each have their own setter, and each must clamp before taking
    // the logarithm; NaN ends at the minimum.
    for (const auto& c : cases) {
        knob.setValue(c.given);
        EXPECT_FLOAT_EQ(knob.getValue(), c.kept) << c.given;
        knob.setDefaultValue(c.given);
        EXPECT_FLOAT_EQ(knob.getDefaultValue(), c.kept) << c.given;
        knob.setOldValue(c.given);
        EXPECT_FLOAT_EQ(knob.getOldValue(), c.kept) << c.given;
    }
    knob.setDefaultValue(0.1f);
    EXPECT_NEAR(knob.rawDefault(), std::log10(1.9f), 1e-5f);
}

TEST(CLogKnobMapping, NewRangesRemapFromNowOnAndSetLogBaseKeepsTheValues) {
    ExposedLogKnob knob(CRect(0, 0, 40, 40), nullptr, 0, nullptr, nullptr, CPoint(0, 0), 10.f);
    knob.setValue(0.5f);
    // The raw position for 0.5 at base 10 is log10(5.5), about 0.740. The range changes below must
    // leave this number alone, so getValue would read it differently from then on.
    const float stored = knob.rawValue();
    knob.setMin(-1.f);
    knob.setMax(3.f);
    EXPECT_FLOAT_EQ(knob.rawValue(), stored) << "positions already stored are not re-mapped";
    knob.setValue(-1.f);
    EXPECT_NEAR(knob.rawValue(), -1.f, 1e-5f) << "min maps to min";
    knob.setValue(3.f);
    EXPECT_NEAR(knob.rawValue(), 3.f, 1e-4f) << "max maps to max";
    EXPECT_TRUE(knob.isDirty());
    // The angle coefficients follow the range: max is the end of the knob's travel.
    CPoint end;
    knob.valueToPoint(end);
    // The point is 12 pixels right of and 12 below the centre (20,20), the lower right end of the
    // travel.
    EXPECT_EQ(end, CPoint(32, 32));

    knob.setValue(1.f);
    knob.setDefaultValue(2.f);
    // A new base changes the curve, so the stored positions must be recomputed for the value and
    // the default to read back unchanged.
    knob.setLogBase(3.f);
    EXPECT_NEAR(knob.getValue(), 1.f, 1e-4f);
    EXPECT_NEAR(knob.getDefaultValue(), 2.f, 1e-4f);
}

TEST_F(LogKnobFixture, LinearDragsCoverTheRangeIn200PixelsOr300WithShift) {
    // A linear drag adds the pixels moved right and up, then divides by 200, or by 300 with Shift.
    // Right and down by 100 each cancels to 0; 150 to the right with Shift gives 0.5; 100 to the
    // left would fall below the minimum and stays at 0.
    const struct {
        const char* what;
        CPoint to;
        long buttons;
        float position;
    } cases[] = {
        {"right", CPoint(320, 120), kLButton, 1.f},
        {"up", CPoint(120, -80), kLButton, 1.f},
        {"half right", CPoint(220, 120), kLButton, 0.5f},
        {"right and down", CPoint(220, 220), kLButton, 0.f},
        {"with shift", CPoint(270, 120), kLButton | kShift, 0.5f},
        {"with shift, whole", CPoint(420, 120), kLButton | kShift, 1.f},
        {"left", CPoint(20, 120), kLButton, 0.f},
    };
    for (const auto& c : cases) {
        // Each case starts from the minimum, so the final position equals the drag's own
        // contribution.
        knob->setValue(0.f);
        EXPECT_EQ(press(*frame, 120, 120, c.buttons), kMouseEventHandled) << c.what;
        move(*frame, c.to.h, c.to.v, c.buttons);
        release(*frame, c.to.h, c.to.v);
        EXPECT_NEAR(position(), c.position, 1e-5f) << c.what;
    }
}

TEST_F(LogKnobFixture, DragsAddUpStepByStep) {
    knob->setValue(0.f);
    press(*frame, 120, 120);
    // Ten moves of 10 pixels make 100 of the 200 pixels, hence position 0.5.
    for (int x = 130; x <= 220; x += 10) move(*frame, x, 120);
    move(*frame, 220, 120);  // the same point again changes nothing
    EXPECT_NEAR(position(), 0.5f, 1e-5f);
    move(*frame, 230, 130);  // right and down together
    EXPECT_NEAR(position(), 0.5f, 1e-5f);
    move(*frame, 250, 130, 0);  // without the left button nothing moves
    EXPECT_NEAR(position(), 0.5f, 1e-5f);
    // Disabling the mouse in mid-drag must stop the tracking as well, not just new presses.
    knob->setMouseEnabled(false);
    move(*frame, 300, 130);
    EXPECT_NEAR(position(), 0.5f, 1e-5f);
    knob->setMouseEnabled(true);
    release(*frame, 300, 130);
    EXPECT_NEAR(knob->getValue(), std::sqrt(2.f) - 1.f, 1e-5f) << "position 0.5 is value 0.414 at base 2";
}

TEST_F(LogKnobFixture, ControlClickResetsToTheDefaultAndReportsItOnce) {
    knob->setDefaultValue(0.5f);
    knob->setValue(0.9f);
    frame->idle();  // drawn: nothing pending
    // Clearing here leaves only the events of the click itself, so the whole begin, change, end
    // sequence can be compared exactly.
    listener.clear();
    EXPECT_EQ(press(*frame, 120, 120, kLButton | kControl), kMouseEventHandled);
    EXPECT_NEAR(knob->getValue(), 0.5f, 1e-5f);
    release(*frame, 120, 120);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"begin", "change", "end"}));
    EXPECT_EQ(editor.begins.size(), 1u);
    EXPECT_EQ(editor.ends.size(), 1u);

    // Ctrl with Shift is an ordinary press.
    listener.clear();
    // The value is set after the clear, so the zero changes expected below also show that setting
    // it from code reports nothing. The press and release still form one begin and end pair.
    knob->setValue(0.9f);
    press(*frame, 120, 120, kLButton | kControl | kShift);
    release(*frame, 120, 120);
    EXPECT_NEAR(knob->getValue(), 0.9f, 1e-5f);
    EXPECT_EQ(listener.count("change"), 0);
    EXPECT_EQ(listener.count("begin"), 1);
    EXPECT_EQ(listener.count("end"), 1);
}

TEST_F(LogKnobFixture, AltTurnsTheLinearModeCircular) {
    knob->setValue(0.f);
    press(*frame, 120, 100, kLButton | kAlt);  // the top of the knob: position 0.5
    // One pixel of linear drag would add only 0.005, so a position near 0.5 shows that the
    // pointer's angle was used. The tolerance covers the pixel off centre.
    move(*frame, 121, 100, kLButton | kAlt);
    EXPECT_NEAR(position(), 0.5f, 0.03f);
    release(*frame, 121, 100);
}

TEST_F(CircularLogKnobFixture, JumpsOfMoreThanHalfTheRangeArePinned) {
    // Press near the start of the travel (lower left), then go to the far end (lower right):
    // the new position is higher by more than half the range, so it becomes min.
    knob->setValue(0.5f);
    // The travel runs 270 degrees from lower left to lower right, so this point is at about 0.01
    // and (138,138) is at 1. The rise of 0.99 exceeds half the range and is pinned to the minimum
    // instead of jumping across the gap.
    press(*frame, 100, 138);
    move(*frame, 101, 138);
    EXPECT_LT(position(), 0.1f);
    move(*frame, 138, 138);
    EXPECT_FLOAT_EQ(position(), 0.f);
    release(*frame, 138, 138);

    press(*frame, 140, 138);
    move(*frame, 100, 138);
    EXPECT_FLOAT_EQ(position(), 1.f) << "lower by more than half the range: max";
    // The press at (140,138) was at about 0.989, so the top of the knob is 0.489 lower, just
    // within half the range, and the knob follows the pointer again.
    move(*frame, 120, 100);
    EXPECT_NEAR(position(), 0.5f, 0.03f) << "the reference stays the press point's position";
    release(*frame, 120, 100);
}

TEST(CLogKnobIdentity, CopiesAndClassNames) {
    kittest::RecordingListener listener;
    CBitmap* handle = kittest::solidBitmap(4, 4, 0xFFFFFFFFu);
    auto* knob = new CLogKnob(CRect(0, 0, 40, 40), &listener, 8, nullptr, handle, CPoint(1, 2), 10.f);
    knob->setValue(0.1f);
    CView* copy = knob->newCopy();
    auto* copied = dynamic_cast<CLogKnob*>(copy);
    ASSERT_NE(copied, nullptr);
    EXPECT_NEAR(copied->getValue(), 0.1f, 1e-5f);
    // Equal mappings show that the base was copied too: 0.5 maps to about 0.740 at base 10 but
    // 0.585 at base 2.
    EXPECT_NEAR(copied->valueToPosition(0.5f), knob->valueToPosition(0.5f), 1e-6f);
    EXPECT_EQ(copied->getTag(), 8);
    // One reference each for the test, the knob and its copy.
    EXPECT_EQ(handle->getNbReference(), 3);
    for (const char* name : {"CLogKnob", "CKnob", "CControl", "CView"}) EXPECT_TRUE(copy->isTypeOf(name)) << name;
    EXPECT_FALSE(copy->isTypeOf("CAnimKnob"));
    copy->forget();
    knob->forget();
    handle->forget();
}

TEST(CAnimLogKnob, ShowsTheFrameOfThePosition) {
    // 31 frames of 8 pixels, each filled with its number.
    CBitmap* strip = kittest::makeBitmap(
        8, 31 * 8, [](CCoord, CCoord y) { return 0xFF000000u | static_cast<std::uint32_t>(y / 8); });
    auto* knob = new ExposedLogKnob(CRect(0, 0, 8, 8), nullptr, 0, nullptr, nullptr, CPoint(0, 0), 2.f);
    knob->forget();
    auto* anim = new CAnimLogKnob(CRect(0, 0, 8, 8), nullptr, 0, 31, 8, strip, CPoint(0, 0), 2.f);
    CBitmap* target = new CBitmap(8, 8);
    CDrawContext* context = new CDrawContext(target);
    auto frameShown = [&]() { return kittest::pixelAt(*target, 4, 4) & 0xFFu; };

    const struct {
        float value;
        unsigned frame;
    } byValue[] = {{1.f, 30}, {0.f, 0}, {0.5f, static_cast<unsigned>(std::log2(1.5f) * 30.f)}};
    for (const auto& c : byValue) {
        anim->setValue(c.value);
        anim->draw(context);
        EXPECT_EQ(frameShown(), c.frame) << c.value;
        EXPECT_FALSE(anim->isDirty());
    }
    // Positions straight into the field, as the kit's wheel leaves them.
    class Positioned : public CAnimLogKnob {
    public:
        using CAnimLogKnob::CAnimLogKnob;
        void place(float p) { value = p; }
    };
    auto* raw = new Positioned(CRect(0, 0, 8, 8), nullptr, 0, 31, 8, strip, CPoint(0, 0), 2.f);
    const struct {
        float position;
        unsigned frame;
    } byPosition[] = {{1.f, 30}, {0.999f, 29}, {-0.5f, 0}, {0.0333f, 0}, {0.034f, 1}};
    for (const auto& c : byPosition) {
        raw->place(c.position);
        raw->draw(context);
        EXPECT_EQ(frameShown(), c.frame) << c.position;
    }
    EXPECT_TRUE(raw->isTypeOf("CLogKnob"));
    EXPECT_FALSE(raw->isTypeOf("CAnimLogKnob")) << "it answers as a CLogKnob";
    CView* copy = anim->newCopy();
    EXPECT_EQ(dynamic_cast<CAnimLogKnob*>(copy), nullptr) << "its copy is a CLogKnob";
    EXPECT_NE(dynamic_cast<CLogKnob*>(copy), nullptr);
    copy->forget();
    raw->forget();
    anim->forget();
    context->forget();
    target->forget();
    strip->forget();
}
