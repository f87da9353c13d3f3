#include "controls/CAboutBox.h"

#include "tests/vstgui/KitTestSupport.h"

#include <gtest/gtest.h>

using namespace VSTGUI;
using kittest::press;

namespace {

class AboutBoxFixture : public ::testing::Test {
protected:
    AboutBoxFixture()
        : frame(new CFrame(CRect(0, 0, 300, 200), nullptr, &editor)),
          picture(kittest::solidBitmap(300, 200, 0xFF445566u)) {
        box = new CAboutBox(CRect(10, 10, 40, 30), &listener, -1, picture, CRect(0, 0, 300, 200), CPoint(0, 0));
        frame->addView(box);
    }
    ~AboutBoxFixture() override {
        // Deleting the frame releases the box added to it; the picture's creation reference
        // belongs to the fixture and is given up separately.
        delete frame;
        picture->forget();
    }

    kittest::RecordingListener listener;
    kittest::RecordingEditor editor;
    CFrame* frame;
    CBitmap* picture;
    CAboutBox* box;
};

}  // namespace

TEST_F(AboutBoxFixture, ClosedBoxHitsOnlyWithTheLeftButtonEdgesIncluded) {
    const struct {
        CPoint where;
        long buttons;
        bool hit;
    } cases[] = {
        {CPoint(20, 20), kRButton, false}, {CPoint(10, 10), kLButton, true},          {CPoint(40, 30), kLButton, true},
        {CPoint(41, 30), kLButton, false}, {CPoint(20, 20), kLButton | kShift, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(box->hitTest(c.where, c.buttons), c.hit) << c.where.h << "," << c.where.v << " " << c.buttons;
    EXPECT_EQ(press(*frame, 20, 20, kRButton), kMouseEventNotHandled);
    EXPECT_EQ(frame->getModalView(), nullptr);
}

TEST_F(AboutBoxFixture, OpeningAndClosingTwiceReportsFourTimes) {
    for (int round = 0; round < 2; ++round) {
        press(*frame, 20, 20);
        ASSERT_NE(frame->getModalView(), nullptr) << round;
        EXPECT_FLOAT_EQ(box->getValue(), 1.f);
        frame->idle();
        // The point lies well outside the small box, so only the splash can have painted it.
        EXPECT_EQ(kittest::pixelAt(*frame->getBackBuffer(), 250, 150), 0xFF445566u) << "the splash covers the editor";
        EXPECT_TRUE(box->hitTest(CPoint(290, 190), kRButton)) << "while shown every point and button hits";
        press(*frame, 250, 150);  // a click on the splash closes it
        EXPECT_EQ(frame->getModalView(), nullptr) << round;
        EXPECT_FLOAT_EQ(box->getValue(), 0.f);
        EXPECT_TRUE(box->isDirty());
    }
    // Two rounds, each with one report for opening (1) and one for closing (0).
    ASSERT_EQ(listener.reports.size(), 4u);
    for (const auto& report : listener.reports) EXPECT_EQ(report.control, box);
    EXPECT_FLOAT_EQ(listener.reports[0].value, 1.f);
    EXPECT_FLOAT_EQ(listener.reports[1].value, 0.f);
    EXPECT_EQ(frame->getNbViews(), 1) << "the editor takes the mouse again";
}

TEST_F(AboutBoxFixture, ClosingTheFrameWhileShownReleasesEverything) {
    press(*frame, 20, 20);
    ASSERT_NE(frame->getModalView(), nullptr);
    EXPECT_TRUE(box->isTypeOf("CSplashScreen"));
    // The fixture deletes the frame with the splash up; the sanitizer build checks that
    // the splash view and the box are each released once.
}

TEST(CAboutBox, WithoutABitmapTheSplashShowsNothingAndStillCloses) {
    kittest::RecordingListener listener;
    CFrame* frame = new CFrame(CRect(0, 0, 100, 100), nullptr, nullptr);
    auto* box = new CAboutBox(CRect(0, 0, 20, 20), &listener, -1, nullptr, CRect(0, 0, 100, 100), CPoint(0, 0));
    frame->addView(box);
    press(*frame, 5, 5);
    frame->idle();
    // This point is outside the 20 by 20 box, so the close must come from the modal splash even
    // though it has no picture.
    press(*frame, 50, 50);
    EXPECT_EQ(frame->getModalView(), nullptr);
    EXPECT_EQ(listener.reports.size(), 2u);
    delete frame;
}
