#include "platform/os/MessageBox.h"
#include "platform/os/Win32Compat.h"
#include "tests/support/MessageBoxCapture.h"

#include <gtest/gtest.h>

TEST(MessageBoxHook, CapturesTextCaptionAndFlagsInsteadOfShowing) {
    testsupport::MessageBoxCapture capture(7);
    EXPECT_EQ(os::messageBox("Error 21", "Quarvel", MB_TOPMOST | MB_ICONERROR), 7);
    ASSERT_EQ(capture.boxes().size(), 1u);
    EXPECT_EQ(capture.boxes()[0].text, "Error 21");
    EXPECT_EQ(capture.boxes()[0].caption, "Quarvel");
    EXPECT_EQ(capture.boxes()[0].flags, static_cast<unsigned>(MB_TOPMOST | MB_ICONERROR));
}

TEST(MessageBoxHook, NullTextAndCaptionArriveEmpty) {
    testsupport::MessageBoxCapture capture;
    os::messageBox(nullptr, nullptr, 0);
    ASSERT_EQ(capture.boxes().size(), 1u);
    EXPECT_EQ(capture.boxes()[0].text, "");
    EXPECT_EQ(capture.boxes()[0].caption, "");
}

TEST(MessageBoxHook, RemovedWithTheCapture) {
    { testsupport::MessageBoxCapture capture; }
    EXPECT_EQ(os::setMessageBoxHook(nullptr, nullptr), nullptr);
}
