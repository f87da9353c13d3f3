// Views drawn offscreen into the frame's buffer and compared with committed images.
// QUARVEL_UPDATE_GOLDEN=1 rewrites the images; look at them before committing.

#include "controls/CAboutBox.h"
#include "controls/CLogKnob.h"
#include "controls/CNumberEdit.h"
#include "controls/CVuMeterPH.h"

#include "platform/vstgui/CKnob.h"
#include "platform/vstgui/CParamDisplay.h"
#include "tests/vstgui/KitTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace VSTGUI;
using kittest::argb;

namespace {

const char* const kGoldenDir = QUARVEL_GOLDEN_DIR;

// Bitmaps made in code, so the images depend on the renderer only.
CBitmap* gradientBackground(CCoord width, CCoord height) {
    return kittest::makeBitmap(width, height, [=](CCoord x, CCoord y) {
        return argb(255, static_cast<unsigned>(40 + 80 * x / width), 50, static_cast<unsigned>(60 + 100 * y / height));
    });
}

// A disc with a soft edge: alpha falls from 255 to 0 over one pixel.
CBitmap* softDisc(CCoord diameter, unsigned r, unsigned g, unsigned b) {
    return kittest::makeBitmap(diameter, diameter, [=](CCoord x, CCoord y) {
        const float c = static_cast<float>(diameter) / 2.f;
        const float d = std::hypot(static_cast<float>(x) + 0.5f - c, static_cast<float>(y) + 0.5f - c);
        const float coverage = std::fmin(1.f, std::fmax(0.f, c - d));
        return argb(static_cast<unsigned>(coverage * 255.f + 0.5f), r, g, b);
    });
}

// Frames of a bar growing from left to right, one frame per step.
CBitmap* barStrip(CCoord width, CCoord frameHeight, int frames) {
    return kittest::makeBitmap(width, frameHeight * frames, [=](CCoord x, CCoord y) {
        const CCoord frame = y / frameHeight;
        const CCoord row = y % frameHeight;
        const bool bar = row > 3 && row < frameHeight - 4 && x < (frame + 1) * width / frames;
        return bar ? argb(255, 230, 200, 40) : argb(96, 0, 0, 0);
    });
}

CBitmap* ledStrip(CCoord width, CCoord height, bool lit, bool horizontal) {
    return kittest::makeBitmap(width, height, [=](CCoord x, CCoord y) {
        const CCoord along = horizontal ? x : y;
        if (along % 10 == 9) return argb(255, 10, 10, 10);
        return lit ? argb(255, 40, 230, 60) : argb(255, 20, 60, 25);
    });
}

// A meter with a fixed clock, so its fall is the same on every run.
class SteadyMeter : public CVuMeterPH {
public:
    using CVuMeterPH::CVuMeterPH;
    float getElapsedSeconds() override { return 0.5f; }
};

class GoldenFrame : public ::testing::Test {
protected:
    GoldenFrame() : editor(kLinearMode), frame(new CFrame(CRect(0, 0, 240, 120), nullptr, &editor)) {
        CBitmap* background = gradientBackground(240, 120);
        frame->setBackground(background);
        background->forget();
    }
    ~GoldenFrame() override { delete frame; }

    kittest::RecordingListener listener;
    kittest::RecordingEditor editor;
    CFrame* frame;
};

}  // namespace

TEST_F(GoldenFrame, KnobsAndMeters) {
    auto* lineKnob = new CKnob(CRect(10, 10, 50, 50), &listener, 0, nullptr, nullptr);
    lineKnob->setValue(0.3f);
    frame->addView(lineKnob);

    CBitmap* disc = softDisc(9, 250, 250, 250);
    auto* logKnob = new CLogKnob(CRect(60, 10, 100, 50), &listener, 1, nullptr, disc, CPoint(0, 0), 10.f);
    logKnob->setValue(0.1f);  // position log10(1.9): a little over a quarter of the travel
    frame->addView(logKnob);
    disc->forget();

    CBitmap* strip = barStrip(60, 20, 8);
    auto* anim = new CAnimLogKnob(CRect(110, 20, 170, 40), &listener, 2, 8, 20, strip, CPoint(0, 0), 2.f);
    anim->setTransparency(true);
    anim->setValue(0.5f);
    frame->addView(anim);
    strip->forget();

    CBitmap* litH = ledStrip(100, 12, true, true);
    CBitmap* unlitH = ledStrip(100, 12, false, true);
    auto* horizontal = new SteadyMeter(CRect(10, 70, 110, 82), litH, unlitH, 10, 1);
    frame->addView(horizontal);
    litH->forget();
    unlitH->forget();

    CBitmap* litV = ledStrip(12, 100, true, false);
    CBitmap* unlitV = ledStrip(12, 100, false, false);
    auto* vertical = new SteadyMeter(CRect(200, 10, 212, 110), litV, unlitV, 10, 2);
    frame->addView(vertical);
    litV->forget();
    unlitV->forget();

    // Levels that fell from a peak: the meters show the fall and the held peak.
    horizontal->setValue(0.9f);
    vertical->setValue(0.8f);
    frame->draw();
    horizontal->setValue(0.2f);
    vertical->setValue(0.1f);
    frame->draw();

    // A channel step of 2 covers rounding in the runtime's cos and sin.
    kittest::expectMatchesGolden(*frame->getBackBuffer(), kGoldenDir, "knobs_and_meters", 2, 12);
}

TEST_F(GoldenFrame, AboutBoxSplashCoversTheEditor) {
    CBitmap* picture = softDisc(120, 200, 120, 40);
    auto* box = new CAboutBox(CRect(0, 0, 30, 30), &listener, -1, picture, CRect(60, 0, 180, 120), CPoint(0, 0));
    frame->addView(box);
    picture->forget();
    kittest::press(*frame, 5, 5);
    frame->idle();
    kittest::expectMatchesGolden(*frame->getBackBuffer(), kGoldenDir, "about_splash", 1, 0);
}

#ifndef _WIN32
// Text goes through the platform's font engine; this image holds FreeType's rendering of
// Liberation Sans, hence the wide tolerance and no Windows run.
TEST_F(GoldenFrame, NumberFieldAndDisplayText) {
    auto* edit = new CNumberEdit(CRect(10, 10, 110, 26), &listener, 0, nullptr, nullptr, 0);
    edit->setMin(-24.f);
    edit->setMax(24.f);
    edit->setFont(kNormalFontVerySmall);
    edit->setStringConvertEx(
        [](float v, char* text, void*) { std::sprintf(text, "%+2.f semi-t.", static_cast<double>(v)); }, nullptr);
    edit->setValue(0.75f);
    frame->addView(edit);

    auto* display = new CParamDisplay(CRect(10, 40, 110, 56));
    display->setFont(kNormalFontVerySmall);
    display->setFontColor(kYellowCColor);
    display->setBackColor(CColor{20, 20, 60, 255});
    display->setFrameColor(kWhiteCColor);
    display->setHoriAlign(kLeftText);
    display->setValue(0.25f);
    frame->addView(display);

    auto* shadowed = new CParamDisplay(CRect(120, 40, 230, 70), nullptr, kShadowText | k3DIn);
    shadowed->setFont(kNormalFontBig);
    shadowed->setValue(0.5f);
    frame->addView(shadowed);

    frame->draw();
    kittest::expectMatchesGolden(*frame->getBackBuffer(), kGoldenDir, "text_fields", 96, 60);
}
#endif
