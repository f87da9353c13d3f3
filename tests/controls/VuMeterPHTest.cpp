#include "controls/CVuMeterPH.h"

#include "platform/vstgui/CDrawContext.h"
#include "tests/vstgui/KitTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

using namespace VSTGUI;

namespace {

constexpr std::uint32_t kLit = 0xFF00FF00u;
constexpr std::uint32_t kUnlit = 0xFF303030u;

// A meter whose clock the test moves.
class ScriptedMeter : public CVuMeterPH {
public:
    using CVuMeterPH::CVuMeterPH;
    // Gives the same step on each call until the test changes it, so repeated idle passes advance
    // the meter by equal amounts.
    float getElapsedSeconds() override { return step; }
    float shown() const { return oldValue; }
    float step = 0.f;
};

// Holds one reference to each bitmap and to the context. The copy test counts on that: a bitmap
// used by no meter has a reference count of 1.
class MeterFixture : public ::testing::Test {
protected:
    MeterFixture()
        : on(kittest::solidBitmap(100, 100, kLit)),
          off(kittest::solidBitmap(100, 100, kUnlit)),
          target(new CBitmap(100, 100)),
          context(new CDrawContext(target)) {}
    ~MeterFixture() override {
        // The context draws into the target, so it goes first.
        context->forget();
        target->forget();
        on->forget();
        off->forget();
    }
    // The caller owns the new meter and must forget it or hand it to a frame. Ten LEDs across 100
    // pixels make each LED 10 pixels, which the expected rectangles rely on.
    ScriptedMeter* make(long style, long leds = 10) {
        return new ScriptedMeter(CRect(0, 0, 100, 100), on, off, leds, style);
    }
    void drawAfter(ScriptedMeter& meter, float seconds) {
        // The step must be in place before the draw, because the draw is where the elapsed time is
        // used up.
        meter.step = seconds;
        meter.draw(context);
    }
    std::uint32_t at(CCoord x, CCoord y) const { return kittest::pixelAt(*target, x, y); }

    CBitmap* on;
    CBitmap* off;
    CBitmap* target;
    CDrawContext* context;
};

}  // namespace

TEST_F(MeterFixture, ShownLevelHalvesEverySecond) {
    ScriptedMeter* meter = make(2);
    meter->setValue(1.f);
    drawAfter(*meter, 0.f);
    meter->setValue(0.f);
    // The level falls by a factor of 0.5 per second: 1 * 0.5 = 0.5 after this draw, then 0.5 * 0.5
    // = 0.25 after the next.
    drawAfter(*meter, 1.f);
    EXPECT_FLOAT_EQ(meter->shown(), 0.5f);
    drawAfter(*meter, 1.f);
    EXPECT_FLOAT_EQ(meter->shown(), 0.25f);
    meter->setValue(0.9f);
    drawAfter(*meter, 1.f);
    EXPECT_FLOAT_EQ(meter->shown(), 0.9f) << "a rise is shown at once";
    meter->setValue(3.f);
    drawAfter(*meter, 0.f);
    EXPECT_FLOAT_EQ(meter->shown(), 1.f) << "the input is clamped to the range";
    meter->forget();
}

TEST_F(MeterFixture, PeakIsHeldThenFalls) {
    ScriptedMeter* meter = make(2);
    meter->setValue(1.f);
    // The draw that raises the peak does not count its own quarter second towards the hold; the
    // times below start from here.
    drawAfter(*meter, 0.25f);
    meter->setValue(0.f);
    for (int i = 1; i <= 5; ++i) {  // draws at 0.25 s to 1.25 s after the peak
        drawAfter(*meter, 0.25f);
        EXPECT_FLOAT_EQ(meter->getPeak(), 1.f) << i;
    }
    // The draw at 1.25 s is past the one-second hold but still shows the full peak. Falling begins
    // with this draw and uses just its own quarter second: 0.707 to the power 0.25, about 0.917.
    drawAfter(*meter, 0.25f);  // 1.5 s
    EXPECT_NEAR(meter->getPeak(), std::pow(0.707f, 0.25f), 1e-6f);
    // 0.99 lies above the fallen peak of about 0.917, so it becomes the new peak and the hold
    // starts again from zero.
    meter->setValue(0.99f);
    drawAfter(*meter, 0.25f);
    EXPECT_FLOAT_EQ(meter->getPeak(), 0.99f) << "an input above the falling peak raises it at once";
    EXPECT_FLOAT_EQ(meter->getHoldElapsed(), 0.f);
    meter->forget();
}

TEST_F(MeterFixture, PeakIndicatorOnlyAboveZeroAndOnlyWithPeakHold) {
    ScriptedMeter* meter = make(1);
    // An indicator for a peak of zero would sit at the left edge, so column 0 has to stay unlit.
    meter->setValue(0.f);
    drawAfter(*meter, 0.1f);
    EXPECT_EQ(at(0, 50), kUnlit);
    meter->setValue(0.5f);
    drawAfter(*meter, 0.1f);
    // Half of 100 pixels puts the lit edge at 50; the indicator is the two columns that end there,
    // 48 and 49.
    EXPECT_EQ(meter->getPeakRect(), CRect(48, 0, 50, 100));
    meter->setValue(0.f);
    // The level is now 0.5 * 0.5^5, about 0.016, which lights no LED. One long draw may pass the
    // whole hold time without lowering the peak, as falling starts with the draw after it.
    drawAfter(*meter, 5.f);  // the level has fallen, the peak is still held
    EXPECT_EQ(at(48, 50), kLit) << "the held peak is drawn from the lit bitmap";
    EXPECT_EQ(at(47, 50), kUnlit);

    // Switching the hold off clears the peak at once, before another draw.
    meter->setPeakHold(false);
    EXPECT_FLOAT_EQ(meter->getPeak(), 0.f);
    meter->setValue(0.5f);
    drawAfter(*meter, 0.1f);
    meter->setValue(0.f);
    drawAfter(*meter, 10.f);
    EXPECT_FLOAT_EQ(meter->getPeak(), 0.f);
    EXPECT_EQ(at(48, 50), kUnlit) << "no indicator without peak hold";
    meter->forget();
}

TEST_F(MeterFixture, LevelsRoundToWholeLedsThenWholePixels) {
    // With ten LEDs, 0.34 is 3.4 LEDs and rounds to 3, or 30 pixels, while 0.36 rounds to 4, or 40
    // pixels. Style 1 fills from the left, 16 from the right and 2 from the bottom. A full meter
    // leaves an unlit rectangle of zero height.
    const struct {
        long style;
        float value;
        CRect on;
        CRect off;
    } cases[] = {
        {1, 0.34f, CRect(0, 0, 30, 100), CRect(30, 0, 100, 100)},
        {1, 0.36f, CRect(0, 0, 40, 100), CRect(40, 0, 100, 100)},
        {16, 0.36f, CRect(60, 0, 100, 100), CRect(0, 0, 60, 100)},
        {2, 0.36f, CRect(0, 60, 100, 100), CRect(0, 0, 100, 60)},
        {0, 1.f, CRect(0, 0, 100, 100), CRect(0, 0, 100, 0)},
    };
    for (const auto& c : cases) {
        ScriptedMeter* meter = make(c.style);
        meter->setValue(c.value);
        drawAfter(*meter, 0.f);
        EXPECT_EQ(meter->getOnRect(), c.on) << c.style << " " << c.value;
        EXPECT_EQ(meter->getOffRect(), c.off) << c.style << " " << c.value;
        const CRect& lit = meter->getOnRect();
        // An empty rectangle has no pixel of its own, so its corner says nothing about the lit
        // bitmap.
        if (!lit.isEmpty()) {
            EXPECT_EQ(at(lit.left, lit.top), kLit) << c.style << " " << c.value;
        }
        meter->forget();
    }
}

TEST_F(MeterFixture, ValueTableMapsPiecewiseLinearly) {
    ScriptedMeter* meter = make(2, 3);
    const float table[] = {1.f, 1.f, 0.8f, 0.5f, 0.f, 0.f};  // (output, input) pairs
    meter->setValueTable(table, 3);
    const struct { float in, out; } cases[] = {{0.75f, 0.9f}, {0.25f, 0.4f}, {1.5f, 1.f}, {-0.5f, 0.f}, {0.5f, 0.8f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(meter->mapValue(c.in), c.out, 1e-6f) << c.in;
        meter->setValue(c.in);
        EXPECT_NEAR(meter->getValue(), c.out, 1e-6f) << c.in;
    }
    const float rising[] = {0.f, 0.f, 1.f, 1.f};
    meter->setValueTable(rising, 2);
    EXPECT_FLOAT_EQ(meter->mapValue(0.5f), 0.f) << "at or above the first input: its output";
    meter->forget();

    ScriptedMeter* plain = make(2, 3);
    const float tooLong[] = {1.f, 1.f, 0.7f, 0.7f, 0.3f, 0.3f, 0.f, 0.f};
    plain->setValueTable(tooLong, 4);  // more pairs than LEDs: ignored
    plain->setValueTable(tooLong, 0);
    plain->setValueTable(tooLong, -2);
    plain->setValue(0.42f);
    EXPECT_FLOAT_EQ(plain->getValue(), 0.42f);
    plain->forget();
}

TEST_F(MeterFixture, DecayTimesFallBackToTheirDefaults) {
    ScriptedMeter* meter = make(2);
    // A zero or negative argument selects the default for that position.
    EXPECT_EQ(meter->setDecayTimes(0.f, -1.f, 0.f), 0);
    EXPECT_FLOAT_EQ(meter->getFallBase(), 0.5f);
    EXPECT_FLOAT_EQ(meter->getPeakFallBase(), 0.707f);
    EXPECT_FLOAT_EQ(meter->getHoldTime(), 1.f);
    meter->setDecayTimes(0.25f, 0.5f, 2.f);
    EXPECT_FLOAT_EQ(meter->getFallBase(), 0.25f);
    meter->setValue(1.f);
    drawAfter(*meter, 0.f);
    meter->setValue(0.f);
    drawAfter(*meter, 1.f);
    EXPECT_FLOAT_EQ(meter->shown(), 0.25f);
    // Level and peak drop to zero without a draw.
    EXPECT_EQ(meter->resetMeter(), 0);
    EXPECT_FLOAT_EQ(meter->shown(), 0.f);
    EXPECT_FLOAT_EQ(meter->getPeak(), 0.f);
    meter->setDecreaseStepValue(0.3f);
    EXPECT_FLOAT_EQ(meter->getDecreaseStep(), 0.3f);
    meter->forget();
}

TEST_F(MeterFixture, KeepsRedrawingThroughTheKitWhileTheLevelFalls) {
    kittest::RecordingEditor editor;
    CFrame* frame = new CFrame(CRect(0, 0, 100, 100), nullptr, &editor);
    ScriptedMeter* meter = make(2);
    frame->addView(meter);
    meter->setValue(1.f);
    meter->step = 0.f;
    frame->idle();
    meter->setValue(0.f);
    // Makes sure the coming idle pass redraws, whatever setValue did to the flag.
    meter->setDirty(true);
    meter->step = 0.5f;
    frame->idle();
    // One half second gives 0.5^0.5, about 0.707. The meter must stay dirty after its own draw, or
    // the next idle pass would not continue the fall.
    EXPECT_NEAR(meter->shown(), std::pow(0.5f, 0.5f), 1e-6f) << "the kit's redraw keeps the shown level";
    EXPECT_TRUE(meter->isDirty());
    // The limit of 200 passes turns a meter that never rests into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 200 && meter->isDirty(); ++i) frame->idle();
    EXPECT_FALSE(meter->isDirty()) << "level and peak settle, then the meter rests";
    EXPECT_LT(meter->shown(), 0.05f) << "below the first LED";
    // 0.02 of ten LEDs rounds to none, the same picture as now; 0.3 lights three and needs a
    // redraw.
    meter->setValue(0.02f);
    EXPECT_FALSE(meter->isDirty()) << "an input that lights no LED changes nothing";
    meter->setValue(0.3f);
    EXPECT_TRUE(meter->isDirty());
    // The frame took over the meter with addView, so the test does not forget the meter itself.
    delete frame;
}

TEST_F(MeterFixture, CopiesOwnTheirTableAndBitmapReferences) {
    ScriptedMeter* meter = make(2, 3);
    const float table[] = {1.f, 1.f, 0.f, 0.f};
    meter->setValueTable(table, 2);
    CView* copy = meter->newCopy();
    // One reference each for the fixture, the original and the copy.
    EXPECT_EQ(on->getNbReference(), 3);
    // The original goes before the copy is used, so the mapping below cannot lean on the
    // original's table.
    meter->forget();
    auto* copied = dynamic_cast<CVuMeterPH*>(copy);
    ASSERT_NE(copied, nullptr);
    EXPECT_FLOAT_EQ(copied->mapValue(0.5f), 0.5f);
    for (const char* name : {"CVuMeterPH", "CControl", "CView"}) EXPECT_TRUE(copy->isTypeOf(name)) << name;
    EXPECT_FALSE(copy->isTypeOf("CVuMeter"));
    copy->forget();
    EXPECT_EQ(on->getNbReference(), 1);
}

TEST(CVuMeterPHClock, MeasuresElapsedMilliseconds) {
    CVuMeterPH meter(CRect(0, 0, 10, 10), nullptr, nullptr, 4, 2);
    // Starts the interval: each call measures from the one before. The lower bound of 25 ms for a
    // 30 ms sleep allows for a coarse clock, and the upper one for a busy machine.
    meter.getElapsedSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const float elapsed = meter.getElapsedSeconds();
    EXPECT_GE(elapsed, 0.025f);
    EXPECT_LT(elapsed, 1.f);
    CBitmap* target = new CBitmap(10, 10);
    CDrawContext* context = new CDrawContext(target);
    meter.draw(context);  // no lit bitmap: nothing drawn
    EXPECT_EQ(kittest::pixelAt(*target, 5, 5), 0u);
    context->forget();
    target->forget();
}
