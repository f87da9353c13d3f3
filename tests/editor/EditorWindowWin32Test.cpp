// The product editor in a real host window (Windows; under wine it needs a display).

#ifdef _WIN32

#include "tests/editor/EditorTestHost.h"

// The Windows headers as the tree sets them up, before anything else includes them.
#include "platform/os/Win32Compat.h"

#include "editor/MXQuarvelEditor.h"
#include "platform/vstgui/CFrame.h"
#include "shell/MXQuarvelPlugIn.h"
#include "tests/support/MessageBoxCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace editortest;

namespace {

// Owns a real top-level window and a plug-in whose editor opens inside it. The tests act as the
// host: they send effect opcodes and run the message loop themselves, because nothing else
// dispatches messages on this thread.
class EditorWindow : public testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        // A skip here or below leaves effect null, and the first one host too, which is why
        // TearDown tests both pointers.
        if (display == nullptr || *display == '\0') GTEST_SKIP() << "no display for windows";
        host = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
        if (host == nullptr) GTEST_SKIP() << "no window station to open windows on";
        plugin = new MXQuarvelPlugIn(hostCallback, &createProductEditor);
        plugin->initInstance();
        effect = plugin->getAeffect();
    }
    void TearDown() override {
        // The effect is closed first, so an editor that is still open takes its child window down
        // before the parent window is destroyed.
        if (effect != nullptr) effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        if (host != nullptr) DestroyWindow(host);
    }
    // Drains the queue without blocking: PeekMessageW answers zero once the queue is empty, where
    // GetMessageW would wait.
    void pump() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    // Opens the editor in the host window; answers its frame window.
    HWND open() {
        if (effect->dispatcher(effect, effEditOpen, 0, 0, host, 0.0f) != 1) return nullptr;
        auto* editor = dynamic_cast<MXQuarvelEditor*>(plugin->getEditor());
        if (editor == nullptr || editor->getFrame() == nullptr) return nullptr;
        // Idle may lead to new messages, so the queue is drained after both idle calls and the
        // window has settled before a test looks at it.
        for (int i = 0; i < 2; ++i) {
            effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
            pump();
        }
        return static_cast<HWND>(editor->getFrame()->getSystemWindow());
    }
    // The native button child of the frame window with that caption.
    static HWND button(HWND frame, const wchar_t* caption) {
        // Walks the direct children in z-order and does not descend into grandchildren.
        for (HWND child = GetWindow(frame, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
            wchar_t name[16] = {};
            wchar_t text[64] = {};
            GetClassNameW(child, name, 16);
            GetWindowTextW(child, text, 64);
            // Window class names are compared without regard to case, as Windows treats them,
            // while the caption has to match exactly.
            if (lstrcmpiW(name, L"Button") == 0 && lstrcmpW(text, caption) == 0) return child;
        }
        return nullptr;
    }
    void click(HWND window, int x, int y) {
        // SendMessageW returns after the window procedure has handled the message, so press and
        // release are done before the pump, which handles what they posted. The coordinates are
        // relative to the client area of the window.
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        pump();
    }

    // As a member it is constructed before SetUp makes the plug-in and is destroyed after
    // TearDown, so it spans the whole life of the plug-in.
    testsupport::MessageBoxCapture boxes;
    HWND host = nullptr;
    MXQuarvelPlugIn* plugin = nullptr;
    AEffect* effect = nullptr;
};

}  // namespace

TEST_F(EditorWindow, OpensAChildWindowOfTheBackgroundsSizeAndRemovesItOnClose) {
    ASSERT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, host, 0.0f), 1);
    auto* editor = dynamic_cast<MXQuarvelEditor*>(plugin->getEditor());
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->getFrame(), nullptr);
    auto window = static_cast<HWND>(editor->getFrame()->getSystemWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetParent(window), host);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right - client.left, 320);
    EXPECT_EQ(client.bottom - client.top, 250);

    effect->setParameter(effect, 0, 1.0f);
    for (int i = 0; i < 3; ++i) {
        effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
        pump();
    }
    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    // Checked without pumping first: the window has to be gone by the time the close opcode
    // returns.
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(boxes.boxes().empty());

    // A second opening makes a new window.
    ASSERT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, host, 0.0f), 1);
    // The editor is left open, so TearDown also covers effClose with a window still showing.
    EXPECT_NE(editor->getFrame()->getSystemWindow(), nullptr);
    pump();
}

TEST_F(EditorWindow, TheAboutScreenHidesAndDisablesTheNativeButtonsBeneathIt) {
    HWND frame = open();
    ASSERT_NE(frame, nullptr);
    HWND formants = button(frame, L"Preserve formants");
    HWND reset = button(frame, L"Reset");
    ASSERT_NE(formants, nullptr);
    ASSERT_NE(reset, nullptr);
    EXPECT_TRUE(IsWindowVisible(formants));
    EXPECT_TRUE(IsWindowEnabled(reset));

    click(frame, 20, 15);  // the about box
    for (HWND b : {formants, reset}) {
        EXPECT_FALSE(IsWindowVisible(b)) << "nothing on top of the maker's name";
        EXPECT_FALSE(IsWindowEnabled(b));
    }
    // Pitch is moved off its default, which is 0.5 as a host value. A Reset that acted would
    // change 0.75 to 0.5, so an unchanged 0.75 proves it did nothing.
    effect->setParameter(effect, 0, 0.75f);
    const float formantsBefore = effect->getParameter(effect, 2);
    // BM_CLICK goes straight to the button's window and needs no mouse hit, so being covered by
    // the about screen is not enough to stop it.
    SendMessageW(formants, BM_CLICK, 0, 0);
    SendMessageW(reset, BM_CLICK, 0, 0);
    pump();
    EXPECT_EQ(effect->getParameter(effect, 2), formantsBefore) << "the hidden check box does not act";
    EXPECT_EQ(effect->getParameter(effect, 0), 0.75f) << "the hidden Reset does not act";

    click(frame, 100, 100);  // on the about screen: closes it
    EXPECT_TRUE(IsWindowVisible(formants));
    EXPECT_TRUE(IsWindowEnabled(formants));
    SendMessageW(formants, BM_CLICK, 0, 0);
    pump();
    EXPECT_NE(effect->getParameter(effect, 2), formantsBefore) << "and acts again";
}

TEST_F(EditorWindow, TheNativeButtonsPaintInTheDescriptionsColours) {
    HWND frame = open();
    ASSERT_NE(frame, nullptr);
    // The message differs by button type: a check box asks its parent for colours with
    // WM_CTLCOLORSTATIC, a push button with WM_CTLCOLORBTN.
    const struct {
        const wchar_t* caption;
        UINT message;
        COLORREF text;
        COLORREF back;
    } cases[] = {
        {L"Preserve formants", WM_CTLCOLORSTATIC, RGB(200, 205, 212), RGB(34, 36, 42)},
        {L"Reset", WM_CTLCOLORBTN, RGB(225, 230, 235), RGB(22, 24, 28)},
    };
    for (const auto& c : cases) {
        HWND child = button(frame, c.caption);
        ASSERT_NE(child, nullptr);
        HDC dc = GetDC(child);
        // What the button asks its parent when it paints itself.
        auto brush = reinterpret_cast<HBRUSH>(
            SendMessageW(frame, c.message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(child)));
        ASSERT_NE(brush, nullptr);
        EXPECT_EQ(GetTextColor(dc), c.text);
        EXPECT_EQ(GetBkColor(dc), c.back);
        LOGBRUSH look{};
        // Reads the colour out of the brush itself, since the background colour set on the device
        // context covers the text background and not the rest of the area.
        GetObjectW(brush, sizeof look, &look);
        EXPECT_EQ(look.lbColor, c.back);
        ReleaseDC(child, dc);
    }
    // A push button ignores that brush for its face: the frame window draws it.
    HWND reset = button(frame, L"Reset");
    // The mask isolates the button type from the other style bits. BS_CHECKBOX, unlike
    // BS_AUTOCHECKBOX, does not toggle itself, so the check mark changes when the program sets it.
    EXPECT_EQ(GetWindowLongPtrW(reset, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
    EXPECT_EQ(GetWindowLongPtrW(button(frame, L"Preserve formants"), GWL_STYLE) & BS_TYPEMASK, BS_CHECKBOX);
}

#endif  // _WIN32
