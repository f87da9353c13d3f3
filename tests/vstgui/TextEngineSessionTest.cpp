// The text engine (GDI+ on Windows) runs while an editor window (a frame) exists: it
// starts with the first frame and stops with the last, never left running for the
// library's unload.

#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/TextEngineSession.h"
#include "platform/vstgui/TextRasterizer.h"

#include "KitTestSupport.h"

#include <gtest/gtest.h>

using namespace VSTGUI;

TEST(TextEngineSession, RunsFromTheFirstFrameToTheLast) {
    kittest::RecordingEditor editor;
    ASSERT_EQ(TextEngineSession::count(), 0);
    auto* first = new CFrame(CRect(0, 0, 40, 20), nullptr, &editor);
    auto* second = new CFrame(CRect(0, 0, 40, 20), nullptr, &editor);
    EXPECT_EQ(TextEngineSession::count(), 2);
    delete first;
    EXPECT_EQ(TextEngineSession::count(), 1);
    TextMask mask;
    EXPECT_TRUE(rasterizeText("Reset", TextStyle{"Arial", 12, 0, true}, mask));
    delete second;
    EXPECT_EQ(TextEngineSession::count(), 0);
    // Text drawn with no window open starts and stops the engine around itself.
    EXPECT_TRUE(rasterizeText("Reset", TextStyle{"Arial", 12, 0, true}, mask));
    EXPECT_GT(mask.advance, 0);
    EXPECT_EQ(TextEngineSession::count(), 0);
}
