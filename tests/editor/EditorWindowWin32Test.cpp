// The product editor in a real host window (Windows; under wine it needs a display).

#ifdef _WIN32

#include "tests/editor/EditorTestHost.h"

#include "platform/os/Win32Compat.h"
#include "platform/vstgui/CFrame.h"
#include "shell/MXQuarvelPlugIn.h"
#include "tests/support/MessageBoxCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace editortest;

namespace {

class EditorWindow : public testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') GTEST_SKIP() << "no display for windows";
        host = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
        if (host == nullptr) GTEST_SKIP() << "no window station to open windows on";
        plugin = new MXQuarvelPlugIn(hostCallback);
        plugin->initInstance();
        effect = plugin->getAeffect();
    }
    void TearDown() override {
        if (effect != nullptr) effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        if (host != nullptr) DestroyWindow(host);
    }
    void pump() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }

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
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(boxes.boxes().empty());

    // A second opening makes a new window.
    ASSERT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, host, 0.0f), 1);
    EXPECT_NE(editor->getFrame()->getSystemWindow(), nullptr);
    pump();
}

#endif  // _WIN32
