// The frame hands window messages of native child windows to its direct children; on
// Windows its window procedure does so for every WM_COMMAND.

#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CView.h"
#include "platform/vstgui/CViewContainer.h"

#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#ifdef _WIN32
#include "platform/os/Win32Compat.h"
#endif

using namespace VSTGUI;

namespace {

// Written as a number because most of these tests also build where the Windows headers are not
// included.
constexpr unsigned int kCommand = 0x0111;  // WM_COMMAND

// One recorded call of onWindowMessage. The context pointer may be compared later but not
// followed, since the context can be gone by the time the log is read.
struct Delivery {
    std::string view;
    CDrawContext* context;
    HWND window;
    unsigned int message;
    WPARAM wParam;
    LPARAM lParam;
    // What the context held during the call (the frame deletes it afterwards).
    CFrame* contextFrame;
    void* contextWindow;
    void* contextDevice;
};

// A view that records the messages it is offered and answers as told.
class MessageView : public CView {
public:
    // The log is held by reference and shared by several views, so the order of its entries is the
    // order in which the views were asked. An answer of 0 means handled, and 1 passes the message
    // on.
    MessageView(std::string viewName, std::vector<Delivery>& log, long answer)
        : CView(CRect(0, 0, 10, 10)), m_name(std::move(viewName)), m_log(log), m_nAnswer(answer) {}
    long onWindowMessage(CDrawContext* context, HWND window, unsigned int message, WPARAM wParam,
                         LPARAM lParam) override {
        // The context is queried now, while it is alive. Some tests send a null context, so each
        // query is guarded.
        m_log.push_back(Delivery{m_name, context, window, message, wParam, lParam,
                                 context != nullptr ? context->getFrame() : nullptr,
                                 context != nullptr ? context->getWindow() : nullptr,
                                 context != nullptr ? context->getSystemContext() : nullptr});
        return m_nAnswer;
    }

private:
    std::string m_name;
    std::vector<Delivery>& m_log;
    long m_nAnswer;
};

std::vector<std::string> names(const std::vector<Delivery>& log) {
    std::vector<std::string> out;
    for (const Delivery& d : log) out.push_back(d.view);
    return out;
}

class WindowMessageHook : public ::testing::Test {
protected:
    // The frame takes over the new view; the returned pointer is for tests that go on to remove
    // it.
    MessageView* add(const char* viewName, long answer, bool mouseEnabled = true) {
        auto* view = new MessageView(viewName, log, answer);
        view->setMouseEnabled(mouseEnabled);
        frame.addView(view);
        return view;
    }

    kittest::RecordingEditor editor;
    CFrame frame{CRect(0, 0, 100, 100), nullptr, &editor};
    // Declared after the frame and therefore destroyed before it. The views write to it only from
    // onWindowMessage, and that must stay so, because they are destroyed with the frame when the
    // log is already gone.
    std::vector<Delivery> log;
};

}  // namespace

// The default answer of 1 is what lets the walk go on past views that take no interest in
// messages.
TEST(WindowMessageDefault, AViewLeavesTheMessageToTheNext) {
    CView view(CRect(0, 0, 5, 5));
    EXPECT_EQ(view.onWindowMessage(nullptr, nullptr, kCommand, 1, 0), 1);
}

TEST_F(WindowMessageHook, UnhandledMessageVisitsEveryMouseEnabledChildOnceInOrder) {
    add("first", 1);
    // This view would answer 0 and end the walk if it were asked, so the later names in the log
    // prove that it was skipped.
    add("noMouse", 0, false);
    add("second", 1);
    add("third", 1);
    // An arbitrary marker value; the test only checks that it reaches the views unchanged.
    auto* window = reinterpret_cast<HWND>(static_cast<std::intptr_t>(0x1234));
    CDrawContext* context = frame.createDrawContext();
    // The frame answers 0 even though no view handled the message.
    EXPECT_EQ(frame.onWindowMessage(context, window, kCommand, 0x00000007u, 0x55), 0);
    // Releases the test's context before the log is read; the loop below compares only its
    // address.
    context->forget();
    EXPECT_EQ(names(log), (std::vector<std::string>{"first", "second", "third"}));
    for (const Delivery& d : log) {
        EXPECT_EQ(d.context, context);
        EXPECT_EQ(d.window, window);
        EXPECT_EQ(d.message, kCommand);
        EXPECT_EQ(d.wParam, 7u);
        EXPECT_EQ(d.lParam, 0x55);
    }
}

TEST_F(WindowMessageHook, TheFirstViewThatHandlesItEndsTheWalk) {
    add("passes", 1);
    add("handles", 0);
    add("alsoHandles", 0);
    EXPECT_EQ(frame.onWindowMessage(nullptr, nullptr, kCommand, 0, 0), 0);
    EXPECT_EQ(names(log), (std::vector<std::string>{"passes", "handles"}));
}

TEST_F(WindowMessageHook, OnlyDirectChildrenOfTheFrameAreOffered) {
    auto* container = new CViewContainer(CRect(0, 0, 50, 50), &frame);
    // The nested view would handle the message, but the container does not pass it down and, like
    // a plain view, lets the walk continue.
    container->addView(new MessageView("nested", log, 0));
    frame.addView(container);
    MessageView* removable = add("hidden", 0);
    // The extra reference keeps the view alive when removeView drops the frame's; the forget at
    // the end gives it back.
    removable->remember();
    frame.removeView(removable, true);  // as hideControl does: the view lives on, outside the frame
    add("direct", 1);
    frame.onWindowMessage(nullptr, nullptr, kCommand, 0, 0);
    EXPECT_EQ(names(log), (std::vector<std::string>{"direct"}));
    removable->forget();
}

#ifdef _WIN32

namespace {

class FrameWindowCommand : public kittest::HostWindowTest {
protected:
    FrameWindowCommand() : HostWindowTest(200, 120) {}

    // The base class deletes the frame in TearDown, before this member is destroyed, so the log
    // outlives the views that refer to it.
    std::vector<Delivery> log;
};

}  // namespace

// Sends a real WM_COMMAND through the frame's window procedure. SendMessageW returns only after
// the message has been processed, so the log is complete on the next line without pumping
// messages.
TEST_F(FrameWindowCommand, ReachesTheViewsWithADrawContextOnTheWindowAndAnswersZero) {
    ASSERT_NE(frameWindow, nullptr);
    frame->addView(new MessageView("passes", log, 1));
    frame->addView(new MessageView("handles", log, 0));
    const LPARAM sender = reinterpret_cast<LPARAM>(host);
    // The low word is the control's id, 3, and the high word the notification code. The frame must
    // hand on the packed value as it is.
    const WPARAM wParam = MAKEWPARAM(3, BN_SETFOCUS);
    EXPECT_EQ(SendMessageW(frameWindow, WM_COMMAND, wParam, sender), 0);
    ASSERT_EQ(names(log), (std::vector<std::string>{"passes", "handles"}));
    for (const Delivery& d : log) {
        EXPECT_EQ(d.window, frameWindow);
        EXPECT_EQ(d.message, static_cast<unsigned int>(WM_COMMAND));
        EXPECT_EQ(d.wParam, wParam);
        EXPECT_EQ(d.lParam, sender);
        // Stops here on a null context, because the values below were captured from it and would
        // all be null too.
        ASSERT_NE(d.context, nullptr);
        EXPECT_EQ(d.contextFrame, frame);
        EXPECT_EQ(d.contextWindow, frameWindow);
        EXPECT_NE(d.contextDevice, nullptr) << "a device context of the window";
    }
}

TEST_F(FrameWindowCommand, ANativeButtonsClickArrivesAsCommandWithItsIdAndWindow) {
    ASSERT_NE(frameWindow, nullptr);
    frame->addView(new MessageView("view", log, 0));
    HWND button =
        CreateWindowExW(0, L"BUTTON", L"b", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 60, 20, frameWindow,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(42)), GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(button, nullptr);
    SendMessageW(button, BM_CLICK, 0, 0);
    kittest::pumpMessages();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(LOWORD(log.back().wParam), 42);
    EXPECT_EQ(HIWORD(log.back().wParam), BN_CLICKED);
    EXPECT_EQ(log.back().lParam, reinterpret_cast<LPARAM>(button));
}

#endif
