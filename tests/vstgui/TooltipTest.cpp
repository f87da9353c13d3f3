#include "platform/vstgui/CTooltipSupport.h"
#include "platform/vstgui/CVSTGUITimer.h"

#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

using namespace VSTGUI;

#ifdef _WIN32
#include "platform/os/Win32Compat.h"
#endif

namespace {
// Lets the timers fire: the message loop on Windows, the frame's idle pass elsewhere.
void waitAndIdle(CFrame& frame, int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
#ifdef _WIN32
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
#endif
    frame.idle();
}

// A support that reports its own end.
class WatchedTooltipSupport : public CTooltipSupport {
public:
    WatchedTooltipSupport(CFrame* frame, int delay, bool* ended) : CTooltipSupport(frame, delay), m_pEnded(ended) {}
    ~WatchedTooltipSupport() override { *m_pEnded = true; }

private:
    bool* m_pEnded;
};

CView* viewWithTooltip(CFrame& frame, const CRect& size, const char* tip) {
    auto* view = new CView(size);
    if (tip != nullptr) view->setAttribute(kCViewTooltipAttribute, static_cast<long>(std::strlen(tip) + 1), tip);
    frame.addView(view);
    return view;
}
}  // namespace

TEST(CTooltipSupport, ShowsAfterTheDelayAndHidesOnAPress) {
    CFrame* frame = new CFrame(CRect(0, 0, 200, 100), nullptr, nullptr);
    viewWithTooltip(*frame, CRect(10, 10, 50, 30), "Pitch");
    viewWithTooltip(*frame, CRect(100, 10, 150, 30), nullptr);
    auto* tips = new CTooltipSupport(frame, 20);
    EXPECT_EQ(frame->getMouseObserver(), tips);

    kittest::move(*frame, 20, 20, 0);
    frame->idle();
    EXPECT_FALSE(tips->isTooltipShown()) << "not before the delay";
    waitAndIdle(*frame, 80);
    ASSERT_TRUE(tips->isTooltipShown());
    EXPECT_STREQ(tips->getTooltipText(), "Pitch");

    kittest::press(*frame, 21, 21);
    EXPECT_FALSE(tips->isTooltipShown()) << "a press hides it at once";

    // A view without a tooltip shows nothing; leaving before the delay cancels.
    kittest::move(*frame, 120, 20, 0);
    waitAndIdle(*frame, 80);
    EXPECT_FALSE(tips->isTooltipShown());
    kittest::move(*frame, 20, 20, 0);
    kittest::move(*frame, 180, 80, 0);
    waitAndIdle(*frame, 80);
    EXPECT_FALSE(tips->isTooltipShown());

    // Releasing the support first, as a careful editor does, then the frame.
    tips->forget();
    EXPECT_EQ(frame->getMouseObserver(), nullptr);
    delete frame;
}

TEST(CTooltipSupport, AFrameDeletedFirstTakesItsSupportAlong) {
    // The editor's way: it keeps no reference and deletes the frame directly. The support
    // goes with the frame, its running timer with it, so nothing fires afterwards (the
    // sanitizer build also sees any touch of the freed support).
    CFrame* frame = new CFrame(CRect(0, 0, 200, 100), nullptr, nullptr);
    viewWithTooltip(*frame, CRect(10, 10, 50, 30), "Fine tune");
    bool ended = false;
    auto* tips = new WatchedTooltipSupport(frame, 5, &ended);
    EXPECT_EQ(frame->getMouseObserver(), tips);
    kittest::move(*frame, 20, 20, 0);  // the timer is running
    EXPECT_FALSE(ended);
    delete frame;
    EXPECT_TRUE(ended) << "the frame released its support";
    CFrame* other = new CFrame(CRect(0, 0, 10, 10), nullptr, nullptr);
    waitAndIdle(*other, 10);
    EXPECT_EQ(other->getMouseObserver(), nullptr);
    delete other;
}

TEST(CTooltipSupport, ARemovedViewAndASecondSupportLeaveNothingDangling) {
    CFrame* frame = new CFrame(CRect(0, 0, 200, 100), nullptr, nullptr);
    CView* view = viewWithTooltip(*frame, CRect(10, 10, 50, 30), "Formant");
    auto* first = new CTooltipSupport(frame, 5);
    kittest::move(*frame, 20, 20, 0);  // waiting to show the removed view's tooltip
    frame->removeView(view);
    waitAndIdle(*frame, 20);
    EXPECT_FALSE(first->isTooltipShown());

    viewWithTooltip(*frame, CRect(10, 10, 50, 30), "Pitch");
    EXPECT_EQ(frame->getNbReference(), 2);
    auto* second = new CTooltipSupport(frame, 5);  // a rebuild makes another one
    EXPECT_EQ(frame->getMouseObserver(), second);
    EXPECT_EQ(frame->getNbReference(), 2) << "the first one let go of the frame (and of itself)";
    kittest::move(*frame, 21, 21, 0);
    waitAndIdle(*frame, 20);
    EXPECT_TRUE(second->isTooltipShown());
    delete frame;
}
