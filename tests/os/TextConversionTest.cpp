#include "platform/os/TextConversion.h"

#include <gtest/gtest.h>

#include <string>

TEST(TextConversion, Utf8ToWideAndBack) {
    const char* text =
        "\xC2\xB0"
        "C Gr\xC3\xBC\xC3\x9F"
        "e \xF0\x9D\x84\x9E";  // °C Grüße 𝄞
    char16_t wide[32];
    const int units = os::utf8ToWide(text, wide, 32);
    ASSERT_EQ(units, 12);  // 9 BMP characters, one surrogate pair, the terminator
    EXPECT_EQ(wide[0], 0x00B0);
    EXPECT_EQ(wide[9], 0xD834);
    EXPECT_EQ(wide[10], 0xDD1E);
    char back[32];
    ASSERT_EQ(os::wideToUtf8(wide, back, 32), static_cast<int>(std::string(text).size()) + 1);
    EXPECT_STREQ(back, text);
}

TEST(TextConversion, OutputTooSmallFails) {
    char16_t wide[3];
    // "abc" needs four units with its terminator, "ab" exactly three.
    EXPECT_EQ(os::utf8ToWide("abc", wide, 3), 0);
    EXPECT_EQ(os::utf8ToWide("ab", wide, 3), 3);
    char narrow[2];
    const char16_t abc[] = {u'a', u'b', 0};
    EXPECT_EQ(os::wideToAnsi(abc, narrow, 2), 0);
}

TEST(TextConversion, NullArgumentsFail) {
    char16_t wide[4];
    EXPECT_EQ(os::utf8ToWide(nullptr, wide, 4), 0);
    EXPECT_EQ(os::utf8ToWide("a", nullptr, 4), 0);
    EXPECT_EQ(os::utf8ToWide("a", wide, 0), 0);
    EXPECT_EQ(os::ansiToWide(nullptr, wide, 4), 0);
    EXPECT_EQ(os::ansiToWide("a", nullptr, 4), 0);
    EXPECT_EQ(os::ansiToWide("a", wide, 0), 0);
}

TEST(TextConversion, AnsiToWideTakesTheSystemCodePage) {
    // ASCII reads the same in every code page; the output bound holds as for UTF-8.
    char16_t wide[4];
    ASSERT_EQ(os::ansiToWide("abc", wide, 4), 4);
    EXPECT_EQ(wide[0], u'a');
    EXPECT_EQ(wide[2], u'c');
    EXPECT_EQ(wide[3], 0);
    EXPECT_EQ(os::ansiToWide("abcd", wide, 4), 0);
}
