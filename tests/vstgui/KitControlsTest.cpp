#include "platform/vstgui/CButtons.h"
#include "platform/vstgui/CParamDisplay.h"
#include "platform/vstgui/CSlider.h"
#include "platform/vstgui/CSplashScreen.h"
#include "platform/vstgui/CTextEdit.h"
#include "platform/vstgui/CVuMeter.h"
#include "platform/vstgui/NativeEditBox.h"

#include "KitTestSupport.h"
#include "platform/vstgui/CDrawContext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

using namespace VSTGUI;
using kittest::move;
using kittest::press;
using kittest::release;

namespace {

class KitFrame : public ::testing::Test {
protected:
    KitFrame() : frame(new CFrame(CRect(0, 0, 300, 200), nullptr, &editor)) {}
    // The body runs before the members are destroyed, so views that go down with the frame can
    // still reach the listener and the editor.
    ~KitFrame() override { delete frame; }

    kittest::RecordingListener listener;
    kittest::RecordingEditor editor;
    CFrame* frame;
};

}  // namespace

TEST_F(KitFrame, HorizontalSliderFollowsTheHandleCentreAndShiftIsFine) {
    CBitmap* handle = kittest::solidBitmap(10, 8, 0xFFFFFFFFu);
    // Handle travel 100 pixels from x = 20 (the view's left).
    auto* slider =
        new CHorizontalSlider(CRect(20, 10, 130, 18), &listener, 1, 20, 120, handle, nullptr, CPoint(0, 0), kLeft);
    frame->addView(slider);
    EXPECT_FALSE(slider->isTypeOf("CHorizontalSlider"));
    EXPECT_TRUE(slider->isTypeOf("CSlider"));

    press(*frame, 20 + 4 + 50, 12);  // handle centre at 50 of 100
    EXPECT_FLOAT_EQ(slider->getValue(), 0.5f);
    move(*frame, 20 + 4 + 60, 12, kLButton | kShift);  // Shift down: the fine drag starts here
    EXPECT_FLOAT_EQ(slider->getValue(), 0.5f);
    move(*frame, 20 + 4 + 110, 12, kLButton | kShift);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.55f) << "with Shift a tenth of the motion";
    move(*frame, 20 + 4 + 500, 12);
    EXPECT_FLOAT_EQ(slider->getValue(), 1.f);
    release(*frame, 0, 0);
    EXPECT_EQ(listener.count("begin"), 1);
    EXPECT_EQ(listener.count("end"), 1);

    // Ctrl-click: the default, one report, and every gesture closed.
    listener.clear();
    slider->setDefaultValue(0.25f);
    EXPECT_EQ(press(*frame, 60, 12, kLButton | kControl), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.25f);
    EXPECT_EQ(listener.count("begin"), listener.count("end"));
    EXPECT_EQ(editor.begins.size(), editor.ends.size());

    // The handle is drawn at its position along the travel.
    slider->setValue(0.3f);
    frame->draw();
    EXPECT_EQ(kittest::pixelAt(*frame->getBackBuffer(), 20 + 30 + 5, 14), 0xFFFFFFFFu);
    EXPECT_EQ(kittest::pixelAt(*frame->getBackBuffer(), 20 + 30 - 1, 14), 0xFF000000u) << "the frame's black";
    handle->forget();
}

TEST_F(KitFrame, VerticalSliderFromTheBottomAcceptsOnlyHandleClicksWithoutFreeClick) {
    CBitmap* handle = kittest::solidBitmap(8, 10, 0xFFFFFFFFu);
    auto* slider = new CVerticalSlider(CRect(0, 0, 8, 110), &listener, 2, 0, 100, handle, nullptr);
    slider->setFreeClick(false);
    frame->addView(slider);
    slider->setValue(0.f);  // bottom: handle at 100..110
    // Without free click a press off the handle is refused, and the value stays at 0.
    EXPECT_EQ(press(*frame, 4, 50), kMouseEventNotHandled);
    EXPECT_EQ(press(*frame, 4, 105), kMouseEventHandled);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.f) << "grabbing the handle does not move it";
    // The drag keeps the distance between pointer and handle from the press: 105 to 55 is 50 of
    // 100 pixels upwards.
    move(*frame, 4, 55);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.5f);
    release(*frame, 4, 55);
    handle->forget();
}

// The stepping itself is the knob's (tested there); the slider only has to take part.
TEST_F(KitFrame, SliderTakesWheelAndArrowKeySteps) {
    auto* slider = new CHorizontalSlider(CRect(20, 10, 130, 18), &listener, 1, 20, 120, nullptr, nullptr);
    frame->addView(slider);
    slider->setValue(0.5f);
    // A wheel notch is worth 0.1 and Shift makes it a tenth of that, so one notch down gives 0.5 -
    // 0.01.
    EXPECT_TRUE(frame->onWheel(CPoint(60, 12), -1.f, kShift));
    EXPECT_FLOAT_EQ(slider->getValue(), 0.49f);
    VstKeyCode up{0, VKEY_UP, 0};
    // The arrow key takes the full step of 0.1. A result of 1 means the key was used, -1 that it
    // was not.
    EXPECT_EQ(slider->onKeyDown(up), 1);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.59f);
    EXPECT_EQ(listener.count("change"), 2);
    VstKeyCode letter{'a', 0, 0};
    EXPECT_EQ(slider->onKeyDown(letter), -1);
}

// The value follows the pointer while the button is held, but the listener hears of it only on
// release.
TEST_F(KitFrame, KickButtonReportsOneAndZeroOnAReleaseInside) {
    CBitmap* strip = kittest::solidBitmap(10, 20, 0xFF000000u);
    auto* button = new CKickButton(CRect(0, 0, 10, 10), &listener, 3, strip);
    frame->addView(button);
    press(*frame, 5, 5);
    EXPECT_FLOAT_EQ(button->getValue(), 1.f);
    move(*frame, 50, 50);
    EXPECT_FLOAT_EQ(button->getValue(), 0.f) << "outside shows the entry state";
    move(*frame, 10, 10);
    EXPECT_FLOAT_EQ(button->getValue(), 1.f) << "edges count as inside";
    EXPECT_TRUE(listener.reports.empty()) << "nothing is reported while pressed";
    release(*frame, 10, 10);
    // A release inside sends 1 and then 0, so the listener sees a complete pulse and the button
    // ends up off.
    ASSERT_EQ(listener.reports.size(), 2u);
    EXPECT_FLOAT_EQ(listener.reports[0].value, 1.f);
    EXPECT_FLOAT_EQ(listener.reports[1].value, 0.f);

    listener.clear();
    press(*frame, 5, 5);
    move(*frame, 50, 50);
    release(*frame, 50, 50);
    // A release outside reports just the 0, so no kick is seen.
    ASSERT_EQ(listener.reports.size(), 1u);
    EXPECT_FLOAT_EQ(listener.reports[0].value, 0.f);
    EXPECT_EQ(press(*frame, 5, 5, kRButton), kMouseEventNotHandled);
    strip->forget();
}

TEST_F(KitFrame, OnOffButtonTogglesAndShowsTheLowerHalfWhenOn) {
    // The strip stacks two states of 4 rows each, and their colours differ so that the drawn half
    // can be told from one pixel.
    CBitmap* strip = kittest::makeBitmap(4, 8, [](CCoord, CCoord y) { return y < 4 ? 0xFF000001u : 0xFF000002u; });
    auto* button = new COnOffButton(CRect(0, 0, 4, 4), &listener, 5, strip);
    frame->addView(button);
    for (float expected : {1.f, 0.f, 1.f}) {
        EXPECT_EQ(press(*frame, 1, 1), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
        EXPECT_FLOAT_EQ(button->getValue(), expected);
    }
    // Three clicks with three events each. The press closes its own gesture, so no release is
    // sent.
    EXPECT_EQ(listener.events.size(), 9u);
    EXPECT_EQ(editor.idleCalls, 3);
    frame->draw();
    // The last of the three clicks left the value at 1, which selects the lower half.
    EXPECT_EQ(kittest::pixelAt(*frame->getBackBuffer(), 1, 1), 0xFF000002u);
    button->setValue(0.7f);  // truncates to 0: the next click turns it on
    press(*frame, 1, 1);
    EXPECT_FLOAT_EQ(button->getValue(), 1.f);
    strip->forget();
}

TEST_F(KitFrame, SplashScreenShowsItsViewModallyAndAClickClosesIt) {
    CBitmap* picture = kittest::solidBitmap(300, 200, 0xFF336699u);
    CRect area(0, 0, 300, 200);
    auto* splash = new CSplashScreen(CRect(10, 10, 30, 30), &listener, 9, picture, area);
    frame->addView(splash);
    // The right button does not hit the control, so it cannot open the splash.
    EXPECT_FALSE(splash->hitTest(CPoint(15, 15), kRButton));
    EXPECT_EQ(press(*frame, 15, 15), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    ASSERT_NE(frame->getModalView(), nullptr);
    EXPECT_FLOAT_EQ(splash->getValue(), 1.f);
    // The idle pass is what draws the newly shown view; no explicit draw is needed.
    frame->idle();
    EXPECT_EQ(kittest::pixelAt(*frame->getBackBuffer(), 200, 150), 0xFF336699u);
    // This point is outside the control's own rectangle of 10..30. The press still arrives,
    // because the modal view covers the whole area.
    press(*frame, 200, 150);
    EXPECT_EQ(frame->getModalView(), nullptr);
    EXPECT_FLOAT_EQ(splash->getValue(), 0.f);
    ASSERT_EQ(listener.reports.size(), 2u);
    // Both reports name the control, although the closing click was taken by the modal view.
    EXPECT_EQ(listener.reports[0].control, splash);
    EXPECT_EQ(listener.reports[1].control, splash);

    // Removing the screen while its splash is shown takes the splash down too.
    press(*frame, 15, 15);
    ASSERT_NE(frame->getModalView(), nullptr);
    // The frame must not be left with a modal view whose owner is gone.
    frame->removeView(splash);
    EXPECT_EQ(frame->getModalView(), nullptr);
    EXPECT_EQ(frame->getNbViews(), 0);
    picture->forget();
}

TEST(CDefaultSplashScreenView, DrawsNothingWithoutABitmap) {
    kittest::RecordingListener listener;
    CRect area(0, 0, 10, 10);
    CSplashScreen* splash = new CSplashScreen(CRect(0, 0, 5, 5), &listener, 0, nullptr, area);
    CBitmap* target = new CBitmap(10, 10);
    CDrawContext* context = new CDrawContext(target);
    // This view lives on the stack and is never added to a frame, so it gets no forget.
    CDefaultSplashScreenView view(area, &listener, nullptr, CPoint(0, 0));
    view.draw(context);
    EXPECT_EQ(kittest::pixelAt(*target, 5, 5), 0u);
    context->forget();
    target->forget();
    splash->forget();
}

TEST(CVuMeter, FallsByOneStepPerRedrawAndKeepsItsShownLevel) {
    CBitmap* on = kittest::solidBitmap(10, 100, 0xFF00FF00u);
    CBitmap* off = kittest::solidBitmap(10, 100, 0xFF202020u);
    CVuMeter* meter = new CVuMeter(CRect(0, 0, 10, 100), on, off, 10);
    CBitmap* target = new CBitmap(10, 100);
    CDrawContext* context = new CDrawContext(target);
    meter->setValue(1.f);
    // A rising level is shown at once; only a fall is spread over several redraws.
    meter->draw(context);
    EXPECT_EQ(kittest::pixelAt(*target, 5, 0), 0xFF00FF00u);
    meter->setValue(0.f);
    meter->setDirty(false);  // the idle pass does this before each redraw
    // Clearing the flag does not stick while the meter still has to fall, which keeps the idle
    // pass redrawing it.
    EXPECT_TRUE(meter->isDirty()) << "the shown level is above the input";
    meter->draw(context);
    // One draw lowers the level from 1 to 0.9. With ten LEDs of 10 pixels each the top one goes
    // dark, so row 5 shows the off picture and row 15 still the on picture.
    EXPECT_FLOAT_EQ(meter->getOldValue(), 0.9f);
    EXPECT_EQ(kittest::pixelAt(*target, 5, 5), 0xFF202020u);
    EXPECT_EQ(kittest::pixelAt(*target, 5, 15), 0xFF00FF00u);
    // Nine more draws would reach the bottom; the rest show that the level stops at 0.
    for (int i = 0; i < 20; ++i) meter->draw(context);
    EXPECT_FLOAT_EQ(meter->getOldValue(), 0.f);
    EXPECT_EQ(kittest::pixelAt(*target, 5, 99), 0xFF202020u);

    // The missing off bitmap is covered here as well.
    CVuMeter* empty = new CVuMeter(CRect(0, 0, 10, 100), on, nullptr, 0, kHorizontal);
    empty->setValue(0.5f);
    empty->draw(context);  // no LEDs counts as one; nothing divides by zero
    empty->forget();
    context->forget();
    target->forget();
    meter->forget();
    on->forget();
    off->forget();
}

TEST(CParamDisplay, ConvertsTheValueAndFillsItsBackground) {
    CParamDisplay* display = new CParamDisplay(CRect(0, 0, 60, 16));
    display->setBackColor(kBlueCColor);
    display->setFrameColor(kRedCColor);
    CBitmap* target = new CBitmap(60, 16);
    CDrawContext* context = new CDrawContext(target);
    display->setValue(0.5f);
    display->draw(context);
    EXPECT_EQ(kittest::pixelAt(*target, 0, 0), 0xFFFF0000u) << "frame";
    EXPECT_EQ(kittest::pixelAt(*target, 2, 2), 0xFF0000FFu) << "back colour";
    int ink = 0;
    for (CCoord y = 1; y < 15; ++y)
        for (CCoord x = 1; x < 59; ++x) ink += kittest::pixelAt(*target, x, y) != 0xFF0000FFu ? 1 : 0;
    EXPECT_GT(ink, 0) << "the text 0.50 is drawn";

    static char seen[32];
    display->setStringConvert(
        [](float v, char* text, void* data) {
            std::snprintf(text, 256, "%s%.0f", static_cast<const char*>(data), static_cast<double>(v * 100.f));
            std::snprintf(seen, sizeof seen, "%s", text);
        },
        const_cast<char*>("v="));
    display->draw(context);
    EXPECT_STREQ(seen, "v=50");

    display->setDirty(false);
    display->setFontColor(display->getFontColor());
    EXPECT_FALSE(display->isDirty()) << "an unchanged colour marks nothing";
    display->setFontColor(kRedCColor);
    EXPECT_TRUE(display->isDirty());

    CParamDisplay* hidden = new CParamDisplay(CRect(0, 0, 60, 16), nullptr, kNoDrawStyle);
    CBitmap* blank = new CBitmap(60, 16);
    CDrawContext* blankContext = new CDrawContext(blank);
    hidden->draw(blankContext);
    EXPECT_EQ(kittest::pixelAt(*blank, 2, 2), 0u);
    blankContext->forget();
    blank->forget();
    hidden->forget();
    context->forget();
    target->forget();
    display->forget();
}

TEST_F(KitFrame, TextEditOpensABoxAndReportsOnlyAChangedText) {
    auto* edit = new CTextEdit(CRect(10, 10, 80, 26), &listener, 6, "start");
    frame->addView(edit);
    EXPECT_STREQ(edit->getText(), "start");
    EXPECT_EQ(press(*frame, 20, 15), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    NativeEditBox* box = edit->getEditBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(frame->getFocusView(), edit);
    char shown[256];
    box->getText(shown, sizeof shown);
    EXPECT_STREQ(shown, "start");

    // Committing closes the box, so this pointer must not be used afterwards; the next press opens
    // a new box, which is fetched again.
    box->commit();  // unchanged
    EXPECT_EQ(edit->getEditBox(), nullptr);
    EXPECT_TRUE(listener.reports.empty());
    // The gesture is opened and closed even when there is no change to report.
    EXPECT_EQ(listener.count("begin"), 1);
    EXPECT_EQ(listener.count("end"), 1);

    press(*frame, 20, 15);
    edit->getEditBox()->setText("typed");
    press(*frame, 200, 150);  // a click elsewhere closes the box
    EXPECT_EQ(edit->getEditBox(), nullptr);
    EXPECT_STREQ(edit->getText(), "typed");
    ASSERT_EQ(listener.reports.size(), 1u);
    EXPECT_EQ(listener.reports[0].control, edit);

    std::string longText(300, 'x');
    edit->setText(longText.c_str());
    // The text is cut to 255 characters, which leaves room for the final zero in 256 bytes.
    EXPECT_EQ(std::strlen(edit->getText()), 255u);

    // With the double-click style only a double click opens the box.
    edit->setStyle(kDoubleClickStyle);
    EXPECT_EQ(press(*frame, 20, 15), kMouseEventNotHandled);
    EXPECT_EQ(press(*frame, 20, 15, kLButton | kDoubleClick), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    frame->removeAll();  // deleting with an open box reports nothing
    // Still the one report from "typed": neither setText nor the removal added another.
    EXPECT_EQ(listener.reports.size(), 1u);
}

TEST(CTextEdit, DrawsTheEditConverterText) {
    CTextEdit* edit = new CTextEdit(CRect(0, 0, 60, 16), nullptr, 0, "abc");
    static std::string converted;
    edit->setTextEditConvert(
        [](char* input, char* text, void*) {
            converted = input;
            std::snprintf(text, 256, "[%s]", input);
        },
        nullptr);
    CBitmap* target = new CBitmap(60, 16);
    CDrawContext* context = new CDrawContext(target);
    edit->draw(context);
    EXPECT_EQ(converted, "abc");
    EXPECT_TRUE(edit->isTypeOf("CParamDisplay"));
    context->forget();
    target->forget();
    edit->forget();
}
