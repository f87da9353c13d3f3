#include <gtest/gtest.h>

#include "platform/os/Win32Compat.h"
#include "shell/AssertMessage.h"
#include "shell/VersionRecord.h"
#include "tests/support/MessageBoxCapture.h"

namespace {

struct VersionCase {
    VersionRecord record;
    bool pluginLib;
    bool standardLib;
};

TEST(VersionRecords, ChecksCompareFieldByFieldAndLexicographically) {
    const VersionCase cases[] = {
        {{2003, 4, 30, 0}, true, false},    {{2003, 4, 30, 1}, false, false},  {{2007, 10, 15, 0}, false, true},
        {{2007, 10, 14, 99}, false, false}, {{2007, 10, 15, 1}, false, false}, {{2007, 9, 31, 0}, false, false},
        {{2008, 1, 1, 0}, false, false},    {{2006, 12, 31, 9}, false, false},
    };
    for (const VersionCase& c : cases) {
        EXPECT_EQ(checkPluginLibVersion(c.record), c.pluginLib) << c.record.m_nYear << "." << c.record.m_nBuild;
        EXPECT_EQ(checkStandardLibVersion(c.record), c.standardLib) << c.record.m_nYear << "." << c.record.m_nDay;
    }
    EXPECT_TRUE(versionLessOrEqual({2007, 10, 14, 99}, {2007, 10, 15, 0}));
    EXPECT_FALSE(versionLessOrEqual({2007, 11, 1, 0}, {2007, 10, 31, 9}));
    EXPECT_TRUE(versionLessOrEqual({1, 2, 3, 4}, {1, 2, 3, 4}));
}

TEST(VersionRecords, TextFormHasAPointAndABlankBetweenFields) {
    char text[32];
    formatVersion(kStandardLibVersion, text, sizeof(text));
    EXPECT_STREQ(text, "2007. 10. 15. 0");
    // The smallest int is written as a subtraction because 2147483648 does not fit an int. The
    // text takes 30 characters and a terminator, just inside the 32 bytes.
    formatVersion({-1, 2147483647, -2147483647 - 1, 0}, text, sizeof(text));
    EXPECT_STREQ(text, "-1. 2147483647. -2147483648. 0");
    // Five bytes leave room for four characters and the terminator, so the text must be cut right
    // after the year.
    char tiny[5];
    formatVersion(kPluginLibVersion, tiny, sizeof(tiny));
    EXPECT_STREQ(tiny, "2003");
}

TEST(VersionRecords, FailedAssertionsShowTheirMessageBoxes) {
    testsupport::MessageBoxCapture capture;
    assertStandardLibVersion(kStandardLibVersion);
    assertPluginLibVersion(kPluginLibVersion);
    EXPECT_TRUE(capture.boxes().empty());

    // Both records miss by one step, and the box must show the record passed in, not the one
    // wanted.
    assertStandardLibVersion({2007, 10, 14, 99});
    assertPluginLibVersion({2003, 4, 30, 1});
    ASSERT_EQ(capture.boxes().size(), 2u);
    EXPECT_EQ(capture.boxes()[0].text, "Please check version: 2007. 10. 14. 99");
    EXPECT_EQ(capture.boxes()[0].caption, "StandardLib");
    EXPECT_EQ(capture.boxes()[1].text, "Please use version: 2003. 4. 30. 1");
    EXPECT_EQ(capture.boxes()[1].caption, "PluginLib");
    for (const auto& box : capture.boxes()) EXPECT_EQ(box.flags, static_cast<unsigned>(MB_TOPMOST | MB_ICONERROR));
}

TEST(AssertMessage, ShowsOnlyWhenFalseWithAssertionAsDefaultCaption) {
    testsupport::MessageBoxCapture capture;
    assertMessage(true, "never", "shown");
    EXPECT_TRUE(capture.boxes().empty());
    assertMessage(false, "Something failed");
    assertMessage(false, "Other", "Caption");
    ASSERT_EQ(capture.boxes().size(), 2u);
    EXPECT_EQ(capture.boxes()[0].caption, "Assertion");
    EXPECT_EQ(capture.boxes()[0].text, "Something failed");
    EXPECT_EQ(capture.boxes()[1].caption, "Caption");
}

}  // namespace
