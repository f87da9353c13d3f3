// The frame's native window on Windows: painting and mouse messages reach the views.
// Needs a window station with a display (wine under Xvfb); skipped without one.

#ifdef _WIN32

#include "platform/os/Win32Compat.h"
#include "platform/vstgui/CKnob.h"
#include "platform/vstgui/CTextEdit.h"
#include "platform/vstgui/NativeEditBox.h"

#include "KitTestSupport.h"

#include <gtest/gtest.h>

using namespace VSTGUI;

namespace {

class CountingKnob : public CKnob {
public:
    using CKnob::CKnob;
    void draw(CDrawContext* context) override {
        ++draws;
        CKnob::draw(context);
    }
    int draws = 0;
};

// Linear knob mode: the drags below move the knob by pixels.
class HostWindow : public kittest::HostWindowTest {
protected:
    HostWindow() : HostWindowTest(200, 120, kLinearMode) {}

    kittest::RecordingListener listener;
};

}  // namespace

TEST_F(HostWindow, PaintAndADragReachTheKnob) {
    ASSERT_NE(frameWindow, nullptr);
    EXPECT_EQ(GetParent(frameWindow), host);
    auto* knob = new CountingKnob(CRect(10, 10, 50, 50), &listener, 7, nullptr, nullptr);
    frame->addView(knob);
    knob->setValue(0.2f);

    InvalidateRect(frameWindow, nullptr, FALSE);
    UpdateWindow(frameWindow);
    EXPECT_GE(knob->draws, 1) << "WM_PAINT draws the views";

    SendMessageW(frameWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 30));
    SendMessageW(frameWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 30));
    SendMessageW(frameWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(80, 30));
    SendMessageW(frameWindow, WM_LBUTTONUP, 0, MAKELPARAM(80, 30));
    EXPECT_NEAR(knob->getValue(), 0.45f, 1e-5f) << "a 50-pixel linear drag";
    EXPECT_EQ(listener.count("begin"), 1);
    EXPECT_EQ(listener.count("end"), 1);
    EXPECT_GE(listener.count("change"), 2);
    EXPECT_EQ(editor.begins, (std::vector<long>{7}));

    // Ctrl-click through the window resets to the default.
    knob->setDefaultValue(0.5f);
    SendMessageW(frameWindow, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(30, 30));
    SendMessageW(frameWindow, WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(30, 30));
    EXPECT_FLOAT_EQ(knob->getValue(), 0.5f);

    // The wheel carries a screen point; one notch is one step.
    POINT screen{30, 30};
    ClientToScreen(frameWindow, &screen);
    SendMessageW(frameWindow, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(screen.x, screen.y));
    EXPECT_FLOAT_EQ(knob->getValue(), 0.6f);

    // A dirty knob is repainted through the window after the idle pass.
    const int before = knob->draws;
    knob->setDirty(true);
    frame->idle();
    UpdateWindow(frameWindow);
    EXPECT_GT(knob->draws, before);
}

TEST_F(HostWindow, TextEditOpensANativeEditBoxAndReturnCommits) {
    ASSERT_NE(frameWindow, nullptr);
    auto* edit = new CTextEdit(CRect(10, 10, 110, 26), &listener, 3, "12");
    frame->addView(edit);
    SendMessageW(frameWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 15));
    SendMessageW(frameWindow, WM_LBUTTONUP, 0, MAKELPARAM(20, 15));
    NativeEditBox* box = edit->getEditBox();
    ASSERT_NE(box, nullptr);
    HWND child = FindWindowExW(frameWindow, nullptr, L"EDIT", nullptr);
    ASSERT_NE(child, nullptr) << "the box is an EDIT child of the frame window";
    wchar_t text[32] = {};
    GetWindowTextW(child, text, 32);
    EXPECT_STREQ(text, L"12");
    SetWindowTextW(child, L"-7");
    SendMessageW(child, WM_KEYDOWN, VK_RETURN, 0);
    kittest::pumpMessages();
    EXPECT_EQ(edit->getEditBox(), nullptr);
    EXPECT_STREQ(edit->getText(), "-7");
    ASSERT_EQ(listener.reports.size(), 1u);
    EXPECT_EQ(FindWindowExW(frameWindow, nullptr, L"EDIT", nullptr), nullptr);
}

#endif
