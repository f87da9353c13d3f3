// The native button: its click logic on every platform, the real "BUTTON" and
// "tooltips_class32" windows on Windows (wine under Xvfb; skipped without a display) and
// the drawn stand-in elsewhere.

#include "controls/CVstWButton.h"

#include "platform/vstgui/CFontDesc.h"
#include "platform/vstgui/CFrame.h"

#include "tests/vstgui/KitTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#ifdef _WIN32
#include "platform/os/Win32Compat.h"

#include <commctrl.h>

#include <atomic>
#include <chrono>
#include <thread>
#endif

using namespace VSTGUI;

namespace {

// Written as plain numbers because the Windows header is included here only on Windows, while the
// click tests run on every platform.
constexpr unsigned int kCommand = 0x0111;  // WM_COMMAND
constexpr unsigned kClicked = 0;           // BN_CLICKED
constexpr unsigned kSetFocus = 6;          // BN_SETFOCUS

// Packs the message as Windows does, with the notification in the high word and the id in the low
// word: id 9 with notification 6 gives 0x00060009. The mask keeps a negative or large id from
// spilling into the notification, so -1 becomes 0xFFFF.
WPARAM command(long id, unsigned notification) {
    return static_cast<WPARAM>((static_cast<std::uint32_t>(notification) << 16) |
                               (static_cast<std::uint32_t>(id) & 0xFFFFu));
}

// Hands the command to the view directly, without a frame in between. A result of 0 means the view
// took the message, 1 means it passes on to others.
long send(CView& view, WPARAM wParam) { return view.onWindowMessage(nullptr, nullptr, kCommand, wParam, 0); }

// A button without a frame window (no native window on any platform).
CVstWButton* makeButton(kittest::RecordingListener& listener, int type, long tag = 5) {
    // The caller owns the button and must call forget, since no frame takes it over.
    return new CVstWButton(CRect(10, 10, 90, 30), &listener, nullptr, tag, "Caption", type, "tip");
}

}  // namespace

TEST(VstWButtonTypes, ChooseHowTheStateIsShown) {
    struct Case {
        int type;
        bool push;
        bool check;
    };
    const Case cases[] = {
        {CVstWButton::kPushButton, true, false},
        {CVstWButton::kCheckBox, false, true},
        {CVstWButton::kRadioButton, false, true},
        {CVstWButton::kKickButton, false, false},
        {7, true, false},
        {-1, true, false},
    };
    kittest::RecordingListener listener;
    for (const Case& c : cases) {
        CVstWButton* button = makeButton(listener, c.type);
        EXPECT_EQ(button->showsPushState(), c.push) << "type " << c.type;
        EXPECT_EQ(button->showsCheckState(), c.check) << "type " << c.type;
        EXPECT_EQ(button->getValue(), 0.0f);
        button->forget();
    }
}

// Each click flips between 0 and 1 and is reported in one begin, change, end group. This holds for
// the kick button too, which stays at 1 after the first click instead of springing back.
TEST(VstWButtonClicks, FlipTheValueAndReportItOnceForEveryType) {
    for (int type = 0; type < 4; ++type) {
        kittest::RecordingListener listener;
        CVstWButton* button = makeButton(listener, type, 9);
        EXPECT_EQ(send(*button, command(9, kClicked)), 0);
        EXPECT_EQ(send(*button, command(9, kClicked)), 0);
        ASSERT_EQ(listener.reports.size(), 2u) << "type " << type;
        EXPECT_EQ(listener.reports[0].value, 1.0f);
        EXPECT_EQ(listener.reports[1].value, 0.0f);
        EXPECT_EQ(listener.events, (std::vector<std::string>{"begin", "change", "end", "begin", "change", "end"}));
        button->forget();
    }
}

TEST(VstWButtonClicks, OtherIdsPassOnAndOtherNotificationsAreSwallowed) {
    kittest::RecordingListener listener;
    CVstWButton* button = makeButton(listener, CVstWButton::kCheckBox, 9);
    EXPECT_EQ(send(*button, command(8, kClicked)), 1) << "another control's click";
    // command masks 0x10009 down to 9, so the button sees its own id and turns on.
    EXPECT_EQ(send(*button, command(9 + 0x10000, kClicked)), 0) << "only the low word is the id";
    EXPECT_EQ(button->getValue(), 1.0f);
    listener.clear();
    // A notification with the button's id is answered with 0 even when it is no click, so that no
    // other view gets it; the value stays and nothing is reported.
    EXPECT_EQ(send(*button, command(9, kSetFocus)), 0) << "ours, but not a click";
    EXPECT_TRUE(listener.events.empty());
    EXPECT_EQ(button->getValue(), 1.0f);
    button->forget();
}

// The full tag is compared with the 16-bit id from the message. Tag 0x10005 would answer to id 5,
// and -1 to 0xFFFF, if the tag were cut to 16 bits first; such buttons would then react to the
// clicks of others.
TEST(VstWButtonClicks, ATagBeyondSixteenBitsOrNegativeNeverMatches) {
    kittest::RecordingListener listener;
    for (long tag : {0x10005L, -1L}) {
        CVstWButton* button = makeButton(listener, CVstWButton::kPushButton, tag);
        for (long id : {0x0005L, 0xFFFFL, tag}) EXPECT_EQ(send(*button, command(id, kClicked)), 1) << tag;
        button->forget();
    }
    EXPECT_TRUE(listener.reports.empty());
}

TEST(VstWButtonValues, AFractionShowsReleasedAndTheNextClickGivesZero) {
    kittest::RecordingListener listener;
    CVstWButton* button = makeButton(listener, CVstWButton::kPushButton);
    // The value is kept as 0.7, but the shown state comes from its whole part, which is 0.
    button->setValue(0.7f);
    EXPECT_EQ(button->getValue(), 0.7f);
    EXPECT_FALSE(button->looksPushed());
    EXPECT_EQ(button->getOldValue(), 0.7f) << "setValue ends with setDirty(false)";
    // The click asks whether the value is exactly 0: only then does it become 1, and anything
    // else, 0.7 included, becomes 0.
    send(*button, command(5, kClicked));
    EXPECT_EQ(button->getValue(), 0.0f) << "not exactly 0 before, so 0 after";
    // Host values of any size or NaN show as released instead of overflowing the conversion.
    for (float odd : {std::numeric_limits<float>::quiet_NaN(), 3.0e9f, -3.0e9f}) {
        // 3.0e9 is above 2147483647, the largest 32-bit int, and converting it or NaN to such an
        // int is undefined in C++, so the range has to be checked before the conversion.
        button->setValue(odd);
        EXPECT_FALSE(button->looksPushed());
    }
    button->forget();
}

TEST(VstWButtonViews, IdentityCopyAndDirtyFlag) {
    kittest::RecordingListener listener;
    CVstWButton* button = makeButton(listener, CVstWButton::kRadioButton, 4);
    for (const char* name : {"CVstWButton", "CControl", "CView"}) EXPECT_TRUE(button->isTypeOf(name)) << name;
    for (const char* name : {"CKickButton", "cvstwbutton", ""}) EXPECT_FALSE(button->isTypeOf(name)) << name;

    button->setValue(1.0f);
    auto* copy = static_cast<CVstWButton*>(button->newCopy());
    // Copies share one native window rather than creating a second one, while tag, value, type and
    // listener are carried over.
    EXPECT_EQ(copy->getButtonWindow(), button->getButtonWindow());
    EXPECT_EQ(copy->getTag(), 4);
    EXPECT_EQ(copy->getValue(), 1.0f);
    EXPECT_EQ(copy->showsCheckState(), true);
    EXPECT_EQ(copy->getListener(), &listener);

    // A value the views have not drawn is no reason for the kit to redraw a native window.
    button->invalid();
    // The value is 1 and the old value now 0.25, a difference that must not make this control
    // dirty.
    button->setOldValue(0.25f);
    EXPECT_FALSE(button->isDirty());
    // The qualified call sets the flag of the base view itself, past any override, and isDirty
    // must still report that one.
    button->CView::setDirty(true);
    EXPECT_TRUE(button->isDirty());
    copy->forget();
    button->forget();
}

TEST(VstWButtonViews, TheFrameHookReachesOnlyMouseEnabledButtons) {
    kittest::RecordingEditor editor;
    kittest::RecordingListener listener;
    CFrame frame(CRect(0, 0, 200, 100), nullptr, &editor);
    auto* off = new CVstWButton(CRect(0, 0, 50, 20), &listener, &frame, 1, "off", CVstWButton::kCheckBox, "");
    // Disabled before it is added, so the frame never holds it in a state where it could receive
    // the command.
    off->setMouseEnabled(false);
    auto* on = new CVstWButton(CRect(60, 0, 110, 20), &listener, &frame, 2, "on", CVstWButton::kCheckBox, "");
    frame.addView(off);
    frame.addView(on);
    EXPECT_EQ(off->getFrame(), nullptr) << "the button never records a frame";
    // The frame passes the command to its views. The one with tag 1 is left out because its mouse
    // is off, and the other has tag 2 and lets the id pass.
    frame.onWindowMessage(nullptr, nullptr, kCommand, command(1, kClicked), 0);
    EXPECT_TRUE(listener.reports.empty()) << "a noMouse button never reports";
    frame.onWindowMessage(nullptr, nullptr, kCommand, command(2, kClicked), 0);
    ASSERT_EQ(listener.reports.size(), 1u);
    EXPECT_EQ(listener.reports[0].control, on);
    EXPECT_TRUE(editor.begins.empty()) << "without a frame the edit gestures stay with the listener";
}

#ifdef _WIN32

namespace {

// Called once per window; the list pointer travels through the LPARAM. Returning TRUE keeps the
// enumeration going, and FALSE would end it at the first window.
BOOL CALLBACK collectToolTips(HWND window, LPARAM list) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (std::wstring(name) == L"tooltips_class32") reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

// EnumThreadWindows visits the thread's windows that are not children, which is enough because the
// tooltips are top-level popups. Tests compare a list from before with one from after, as the
// thread may already own other tooltips.
std::vector<HWND> toolTipWindows() {
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), collectToolTips, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// Runs the button inside a real host window and frame. Both come from the base fixture, and the
// listener here collects what the buttons report.
class NativeButton : public kittest::HostWindowTest {
protected:
    NativeButton() : HostWindowTest(300, 200) {}

    void SetUp() override {
        // Registers the common control classes, among them the tooltip class, before a button can
        // need one.
        InitCommonControls();
        HostWindowTest::SetUp();
        // A skip in the base SetUp only leaves that function, so it has to be checked here before
        // the frame is used.
        if (IsSkipped()) return;
        if (frameWindow == nullptr) GTEST_SKIP() << "the frame got no window";
    }

    // The rectangle is 120 wide and 24 high, sizes that the style test checks. The frame takes
    // over the button, so a test calls remember first if it needs the pointer after removeView.
    CVstWButton* add(int type, long tag, const char* caption = "Caption", const char* tip = "tip") {
        auto* button = new CVstWButton(CRect(20, 30, 140, 54), &listener, frame, tag, caption, type, tip);
        frame->addView(button);
        return button;
    }

    kittest::RecordingListener listener;
};

}  // namespace

// The check and radio styles are the plain ones, not the automatic ones, so Windows does not flip
// the mark by itself and the control has to set it. The kick button and the unknown type 9 both
// get the push button style.
TEST_F(NativeButton, IsAButtonChildOfTheFrameWindowWithTheTypesStyle) {
    struct Case {
        int type;
        LONG style;
    };
    const Case cases[] = {{CVstWButton::kPushButton, BS_PUSHBUTTON},
                          {CVstWButton::kCheckBox, BS_CHECKBOX},
                          {CVstWButton::kRadioButton, BS_RADIOBUTTON},
                          {CVstWButton::kKickButton, BS_PUSHBUTTON},
                          {9, BS_PUSHBUTTON}};
    long tag = 100;
    for (const Case& c : cases) {
        // Every button gets its own tag, 101 to 105, because the tag becomes the window's control
        // id.
        CVstWButton* button = add(c.type, ++tag);
        HWND window = button->getButtonWindow();
        ASSERT_NE(window, nullptr) << c.type;
        wchar_t name[32] = {};
        GetClassNameW(window, name, 32);
        EXPECT_STREQ(name, L"Button");
        EXPECT_EQ(GetParent(window), frameWindow);
        EXPECT_EQ(GetDlgCtrlID(window), tag);
        const LONG style = GetWindowLongW(window, GWL_STYLE);
        // Only the type bits are compared, since the same word holds other button and window
        // styles.
        EXPECT_EQ(style & BS_TYPEMASK, c.style) << c.type;
        EXPECT_TRUE(style & WS_CHILD);
        RECT r{};
        GetWindowRect(window, &r);
        // GetWindowRect gives screen coordinates; mapping the rectangle as two points turns them
        // into the frame's client coordinates, the ones the button was created with.
        MapWindowPoints(nullptr, frameWindow, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, 20);
        EXPECT_EQ(r.top, 30);
        EXPECT_EQ(r.right - r.left, 120);
        EXPECT_EQ(r.bottom - r.top, 24);
        EXPECT_EQ(GetWindowLongPtrW(window, GWLP_HINSTANCE), GetWindowLongPtrW(frameWindow, GWLP_HINSTANCE));
    }
}

TEST_F(NativeButton, ARealClickTravelsThroughTheFrameToTheListener) {
    CVstWButton* box = add(CVstWButton::kCheckBox, 3);
    HWND window = box->getButtonWindow();
    ASSERT_NE(window, nullptr);
    // BM_CLICK makes the native button press and release itself and send WM_COMMAND to its parent,
    // which leads through the frame to the button's onWindowMessage and on to the listener.
    SendMessageW(window, BM_CLICK, 0, 0);
    // Lets posted messages arrive before the check mark is read.
    kittest::pumpMessages();
    ASSERT_EQ(listener.reports.size(), 1u);
    EXPECT_EQ(listener.reports[0].control, box);
    EXPECT_EQ(listener.reports[0].value, 1.0f);
    EXPECT_EQ(SendMessageW(window, BM_GETCHECK, 0, 0), BST_CHECKED) << "the control, not Windows, checks it";
    EXPECT_NE(GetFocus(), window) << "the click leaves the focus nowhere";

    // From 1, a click clears the check and reports 0 once.
    SendMessageW(window, BM_CLICK, 0, 0);
    kittest::pumpMessages();
    ASSERT_EQ(listener.reports.size(), 2u);
    EXPECT_EQ(listener.reports[1].value, 0.0f);
    EXPECT_EQ(SendMessageW(window, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(NativeButton, CommandsForOtherIdsOrNotificationsLeaveItAlone) {
    CVstWButton* first = add(CVstWButton::kRadioButton, 3);
    CVstWButton* second = add(CVstWButton::kRadioButton, 4);
    // The first button has id 3 and lets the command pass, so the second still gets its click. The
    // result 0 shows that it was consumed.
    EXPECT_EQ(SendMessageW(frameWindow, WM_COMMAND, MAKEWPARAM(4, BN_CLICKED), 0), 0);
    EXPECT_EQ(first->getValue(), 0.0f);
    EXPECT_EQ(second->getValue(), 1.0f);
    EXPECT_EQ(SendMessageW(second->getButtonWindow(), BM_GETCHECK, 0, 0), BST_CHECKED);
    // A focus notification for the first is swallowed by it and reaches nobody else.
    listener.clear();
    SendMessageW(frameWindow, WM_COMMAND, MAKEWPARAM(3, BN_SETFOCUS), 0);
    EXPECT_TRUE(listener.reports.empty());
    // A radio button goes off again when clicked once more.
    SendMessageW(frameWindow, WM_COMMAND, MAKEWPARAM(4, BN_CLICKED), 0);
    // Nothing groups these radio buttons, so a second click takes the value from 1 back to 0 like
    // any other type.
    EXPECT_EQ(SendMessageW(second->getButtonWindow(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(NativeButton, ValuesShowAsPushedOrCheckedStates) {
    CVstWButton* push = add(CVstWButton::kPushButton, 1);
    CVstWButton* box = add(CVstWButton::kCheckBox, 2);
    CVstWButton* kick = add(CVstWButton::kKickButton, 3);
    push->setValue(1.0f);
    box->setValue(1.0f);
    kick->setValue(1.0f);
    EXPECT_TRUE(SendMessageW(push->getButtonWindow(), BM_GETSTATE, 0, 0) & BST_PUSHED);
    EXPECT_EQ(SendMessageW(box->getButtonWindow(), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_FALSE(SendMessageW(kick->getButtonWindow(), BM_GETSTATE, 0, 0) & BST_PUSHED)
        << "a kick button shows no state";
    push->setValue(0.7f);
    EXPECT_FALSE(SendMessageW(push->getButtonWindow(), BM_GETSTATE, 0, 0) & BST_PUSHED) << "0.7 truncates to 0";
    SendMessageW(frameWindow, WM_COMMAND, MAKEWPARAM(1, BN_CLICKED), 0);
    EXPECT_EQ(push->getValue(), 0.0f);
}

TEST_F(NativeButton, SetFromAnotherThreadDoesNotWaitForTheWindowsThread) {
    CVstWButton* box = add(CVstWButton::kCheckBox, 2);
    std::atomic<bool> done{false};
    // The host's audio thread sets a parameter while this thread pumps no messages.
    std::thread audio([&] {
        box->setValue(1.0f);
        done = true;
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const bool returned = done;
    while (!done) kittest::pumpMessages();  // release a blocked sender before failing
    audio.join();
    EXPECT_TRUE(returned) << "setValue waited for the user-interface thread";
    // The other thread touched no window: the state waits for the idle pass.
    kittest::pumpMessages();
    EXPECT_EQ(SendMessageW(box->getButtonWindow(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_TRUE(box->isDirty());
    frame->idle();
    EXPECT_EQ(SendMessageW(box->getButtonWindow(), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_FALSE(box->isDirty());
}

TEST_F(NativeButton, RemovedHidesAndAttachedShowsTheWindow) {
    CVstWButton* button = add(CVstWButton::kPushButton, 1);
    HWND window = button->getButtonWindow();
    // The style bit is read instead of calling IsWindowVisible, which also depends on whether the
    // parent windows are visible.
    EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE);
    // removeView with true gives up the frame's reference, so an extra one keeps the button alive
    // until addView hands it back.
    button->remember();
    frame->removeView(button, true);
    EXPECT_FALSE(GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE);
    frame->addView(button);
    EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE);
    EXPECT_FALSE(button->isAttached()) << "the view's own attaching is not done";
}

TEST_F(NativeButton, CaptionInTheSystemCodePageTooltipInUnicode) {
    const char caption[] = "Caf\xE9 & co";                                  // system code page
    const char tip[] = "Pitch \xC2\xB1 12, \xE9\x9F\xB3 \xF0\x9F\x8E\xB5";  // UTF-8: ± 音 and a note outside the BMP
    const std::vector<HWND> before = toolTipWindows();
    CVstWButton* button = add(CVstWButton::kCheckBox, 6, caption, tip);
    HWND window = button->getButtonWindow();

    wchar_t expectedCaption[64] = {};
    MultiByteToWideChar(CP_ACP, 0, caption, -1, expectedCaption, 64);
    wchar_t shown[64] = {};
    GetWindowTextW(window, shown, 64);
    EXPECT_STREQ(shown, expectedCaption);

    std::vector<HWND> added;
    for (HWND w : toolTipWindows())
        if (std::find(before.begin(), before.end(), w) == before.end()) added.push_back(w);
    ASSERT_EQ(added.size(), 1u) << "one tooltip window per button";
    HWND tipWindow = added[0];
    EXPECT_EQ(GetParent(tipWindow), nullptr);
    EXPECT_EQ(GetWindow(tipWindow, GW_OWNER), nullptr);
    EXPECT_TRUE(static_cast<DWORD>(GetWindowLongW(tipWindow, GWL_STYLE)) & WS_POPUP);
    ASSERT_EQ(SendMessageW(tipWindow, TTM_GETTOOLCOUNT, 0, 0), 1);
    wchar_t text[CVstWButton::kToolTipUnits] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.lpszText = text;
    ASSERT_TRUE(SendMessageW(tipWindow, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)));
    EXPECT_EQ(tool.hwnd, window);
    EXPECT_EQ(tool.uId, 0u);
    EXPECT_TRUE(tool.uFlags & TTF_SUBCLASS);
    EXPECT_EQ(tool.rect.right, 100);
    EXPECT_EQ(tool.rect.bottom, 100);
    EXPECT_STREQ(text, L"Pitch \u00B1 12, \u97F3 \U0001F3B5");
}

TEST_F(NativeButton, ALongTooltipIsCutWithoutSplittingACharacter) {
    // 510 letters and then a character outside the BMP: its pair would end at unit 512.
    std::string tip(510, 'a');
    tip += "\xF0\x9F\x8E\xB5";
    const std::vector<HWND> before = toolTipWindows();
    add(CVstWButton::kPushButton, 1, "c", tip.c_str());
    HWND tipWindow = nullptr;
    for (HWND w : toolTipWindows())
        if (std::find(before.begin(), before.end(), w) == before.end()) tipWindow = w;
    ASSERT_NE(tipWindow, nullptr);
    // Larger than the whole uncut tip, so a missing cut would show up as a longer text and not
    // overrun the buffer.
    std::vector<wchar_t> text(1024, L'\0');
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.lpszText = text.data();
    ASSERT_TRUE(SendMessageW(tipWindow, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)));
    // A cut after 511 units would leave the first half of a surrogate pair, which is no character
    // alone, so the whole pair is dropped.
    EXPECT_EQ(std::wstring(text.data()), std::wstring(510, L'a'));
}

// GetObjectW returns the font as it was requested, so the faces need not be installed. A face name
// in LOGFONTW has 32 units with the terminator, which cuts the long name to 31 characters, and the
// height is passed on unchanged.
TEST_F(NativeButton, SetFontGivesTheButtonThatFont) {
    struct Case {
        const char* face;
        long height;
        const wchar_t* expectedFace;
    };
    const Case cases[] = {{"Tahoma", 12, L"Tahoma"},
                          {"Tahoma", 13, L"Tahoma"},
                          {"Caf\xC3\xA9 Sans", 9, L"Caf\u00E9 Sans"},
                          {"An extremely long face name beyond the limit", 10, L"An extremely long face name bey"}};
    for (const Case& c : cases) {
        // The repeated tag does no harm, because each button is addressed through its own window.
        CVstWButton* button = add(CVstWButton::kPushButton, 1);
        button->setFont(c.face, c.height, 0);
        auto font = reinterpret_cast<HFONT>(SendMessageW(button->getButtonWindow(), WM_GETFONT, 0, 0));
        ASSERT_NE(font, nullptr) << c.face;
        LOGFONTW described{};
        ASSERT_NE(GetObjectW(font, sizeof described, &described), 0);
        EXPECT_STREQ(described.lfFaceName, c.expectedFace);
        EXPECT_EQ(described.lfHeight, c.height);
        EXPECT_EQ(described.lfWeight, FW_NORMAL);
        EXPECT_EQ(described.lfCharSet, DEFAULT_CHARSET);
        EXPECT_EQ(described.lfItalic, 0);
    }
}

TEST_F(NativeButton, TheTooltipWindowGoesWithTheLastCopy) {
    const std::vector<HWND> before = toolTipWindows();
    CVstWButton* button = add(CVstWButton::kPushButton, 1);
    HWND window = button->getButtonWindow();
    HWND tipWindow = nullptr;
    for (HWND w : toolTipWindows())
        if (std::find(before.begin(), before.end(), w) == before.end()) tipWindow = w;
    ASSERT_NE(tipWindow, nullptr);
    auto* copy = static_cast<CVstWButton*>(button->newCopy());
    // Drops the original while the copy lives on; the tooltip they share must survive this and go
    // with the copy.
    frame->removeView(button, true);
    EXPECT_TRUE(IsWindow(tipWindow)) << "the copy still shows the tooltip";
    copy->forget();
    EXPECT_FALSE(IsWindow(tipWindow)) << "the last copy leaves its tooltip window behind";
    // The button window is a child of the frame's window and is not destroyed by its last view,
    // unlike the tooltip.
    EXPECT_TRUE(IsWindow(window)) << "the button window goes with the frame's window";
    EXPECT_EQ(toolTipWindows().size(), before.size());
}

TEST_F(NativeButton, SetFontFreesTheFontItReplacesAndTheLastCopyFreesItsOwn) {
    CVstWButton* button = add(CVstWButton::kPushButton, 1);
    HWND window = button->getButtonWindow();
    button->setFont("Tahoma", 12, 0);
    auto first = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    ASSERT_NE(first, nullptr);
    button->setFont("Tahoma", 13, 0);
    auto second = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // GetObjectType answers 0 for a handle that no longer names a GDI object, which is how a
    // deleted font is recognised here and below.
    EXPECT_EQ(GetObjectType(first), 0u) << "the replaced font was not deleted";
    EXPECT_EQ(GetObjectType(second), static_cast<DWORD>(OBJ_FONT));

    auto* copy = static_cast<CVstWButton*>(button->newCopy());
    // The copy shares both the window and the font, so deleting the font with the original would
    // leave the window drawing with a dead handle.
    frame->removeView(button, true);
    EXPECT_EQ(GetObjectType(second), static_cast<DWORD>(OBJ_FONT)) << "the copy's button still uses it";
    copy->forget();
    EXPECT_EQ(GetObjectType(second), 0u) << "the last copy leaves its font behind";
    ASSERT_TRUE(IsWindow(window));
    // The window outlives its last view, so it has to be set back to the system font, which reads
    // as 0, when its own font is deleted.
    EXPECT_EQ(SendMessageW(window, WM_GETFONT, 0, 0), 0) << "the live button keeps a deleted font";
}

TEST_F(NativeButton, RepeatedSetFontKeepsTheGdiObjectCount) {
    CVstWButton* button = add(CVstWButton::kPushButton, 1);
    button->setFont("Tahoma", 12, 0);
    // Counted after the first setFont, so one live font is already included and each later call
    // should replace it without raising the count.
    const DWORD before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (before == 0) GTEST_SKIP() << "this system reports no GDI object count";
    // The heights cycle through 12, 13 and 14, so every call asks for a different font than the
    // one before. A leak would add about 100 objects, far above the allowance of 5.
    for (int i = 0; i < 100; ++i) button->setFont("Tahoma", 12 + i % 3, 0);
    // A little room for objects the system makes on its own; a leak adds one per call.
    EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), before + 5);
}

TEST_F(NativeButton, SetEnabledEnablesTheWindow) {
    CVstWButton* button = add(CVstWButton::kPushButton, 1);
    button->setEnabled(false);
    EXPECT_FALSE(IsWindowEnabled(button->getButtonWindow()));
    button->setEnabled(true);
    EXPECT_TRUE(IsWindowEnabled(button->getButtonWindow()));
}

#else

namespace {

// The stand-in inside an offscreen frame.
class StandInButton : public ::testing::Test {
protected:
    // As with the native fixture, the frame takes over the button; another area can be given where
    // a test measures pixels.
    CVstWButton* add(int type, long tag, const CRect& area = CRect(20, 30, 140, 54)) {
        auto* button = new CVstWButton(area, &listener, &frame, tag, "Preserve", type, "tip");
        frame.addView(button);
        return button;
    }
    // Both events go through the frame at one point, so the frame's own mouse dispatch is tested
    // too.
    void clickAt(CCoord x, CCoord y) {
        kittest::press(frame, x, y);
        kittest::release(frame, x, y);
    }
    // Dark pixels of the back buffer within the area.
    int darkPixels(const CRect& area) {
        // Draws first so that the back buffer shows the current state. A pixel counts as dark when
        // its lowest byte is below 64, which tells the black mark and caption from a light
        // background.
        frame.draw();
        int dark = 0;
        for (CCoord y = area.top; y < area.bottom; ++y)
            for (CCoord x = area.left; x < area.right; ++x)
                if ((kittest::pixelAt(*frame.getBackBuffer(), x, y) & 0xFFu) < 64u) ++dark;
        return dark;
    }

    kittest::RecordingEditor editor;
    kittest::RecordingListener listener;
    // Declared last and therefore destroyed first, while the listener and editor that the frame
    // and its buttons point to still exist.
    CFrame frame{CRect(0, 0, 300, 200), nullptr, &editor};
};

}  // namespace

TEST_F(StandInButton, HasNoNativeWindow) {
    CVstWButton* button = add(CVstWButton::kPushButton, 1);
    // Code that uses the window must expect null here; the caption is kept in the button instead.
    EXPECT_EQ(button->getButtonWindow(), nullptr);
    EXPECT_EQ(button->getCaption(), "Preserve");
}

TEST_F(StandInButton, APressAndReleaseInsideIsOneClick) {
    CVstWButton* box = add(CVstWButton::kCheckBox, 3);
    // The point (60, 40) is over the caption, so the whole area takes clicks and not only the box
    // at the left.
    clickAt(60, 40);
    ASSERT_EQ(listener.reports.size(), 1u);
    EXPECT_EQ(listener.reports[0].control, box);
    EXPECT_EQ(listener.reports[0].value, 1.0f);
    EXPECT_TRUE(box->looksChecked());
    clickAt(60, 40);
    ASSERT_EQ(listener.reports.size(), 2u);
    EXPECT_EQ(listener.reports[1].value, 0.0f);
    EXPECT_FALSE(box->looksChecked());
}

TEST_F(StandInButton, NoClickWhenReleasedOutsideDisabledHiddenOrByAnotherButton) {
    CVstWButton* button = add(CVstWButton::kPushButton, 1);
    kittest::press(frame, 60, 40);
    // The press began inside, but the release at (200, 150) decides, and it is outside the
    // button's 20..140 by 30..54.
    kittest::move(frame, 200, 150);
    kittest::release(frame, 200, 150);
    EXPECT_TRUE(listener.reports.empty()) << "released outside";

    kittest::press(frame, 60, 40, kRButton);
    kittest::release(frame, 60, 40);
    EXPECT_TRUE(listener.reports.empty()) << "right button";

    button->setEnabled(false);
    clickAt(60, 40);
    EXPECT_TRUE(listener.reports.empty()) << "disabled";
    // Enabled again so that the next silence can only come from the button being hidden.
    button->setEnabled(true);

    // Keeps the button alive while it is out of the frame; addView below takes this reference
    // over.
    button->remember();
    frame.removeView(button, true);
    EXPECT_FALSE(button->looksShown());
    clickAt(60, 40);
    EXPECT_TRUE(listener.reports.empty()) << "hidden";
    frame.addView(button);
    EXPECT_TRUE(button->looksShown());
    clickAt(60, 40);
    // Exactly one report shows that the button works again after all this and that none of the
    // earlier attempts was reported late.
    EXPECT_EQ(listener.reports.size(), 1u);
}

TEST_F(StandInButton, DrawsItsStateAndRedrawsAtTheNextIdle) {
    CVstWButton* radio = add(CVstWButton::kRadioButton, 1, CRect(20, 30, 140, 54));
    // The box: 13 pixels at the left, centred vertically.
    const CRect box(22, 35, 35, 48);
    // Three pixels off each side leave out the border: 25..32 by 38..45, which is 7 by 7 or 49
    // pixels, none dark at value 0 and all dark at 1.
    const CRect inside(box.left + 3, box.top + 3, box.right - 3, box.bottom - 3);
    EXPECT_EQ(darkPixels(inside), 0);
    radio->setValue(1.0f);
    // setValue only marks the button; the drawing is left to idle, which clears the mark.
    EXPECT_TRUE(radio->isDirty()) << "waits for the idle pass";
    frame.idle();
    EXPECT_FALSE(radio->isDirty());
    EXPECT_EQ(darkPixels(inside), inside.width() * inside.height());
    EXPECT_GT(darkPixels(CRect(box.right, 30, 140, 54)), 0) << "the caption beside the box";
}

TEST_F(StandInButton, SetFontKeepsTheFaceAndHeight) {
    CVstWButton* button = add(CVstWButton::kPushButton, 1);
    // No font exists until setFont is called, so a caller has to allow for null.
    EXPECT_EQ(button->getFont(), nullptr);
    button->setFont("Tahoma", 12, 0);
    ASSERT_NE(button->getFont(), nullptr);
    EXPECT_STREQ(button->getFont()->getName(), "Tahoma");
    EXPECT_EQ(button->getFont()->getSize(), 12);
    button->setFont("An extremely long face name beyond the limit", 13, 0);
    // The name is cut to 31 characters here as well, the same result as in the native window's
    // font.
    EXPECT_STREQ(button->getFont()->getName(), "An extremely long face name bey");
}

#endif
