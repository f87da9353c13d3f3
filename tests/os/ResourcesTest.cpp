/*
 * Looks up a resource embedded in the test binary by id and type, and checks its bytes, its
 * release and the failing lookups.
 */
#include "platform/os/Resources.h"

#include <gtest/gtest.h>

#include <string>

TEST(Resources, FindsAnEmbeddedResourceByTypeAndId) {
    os::ResourceBlock block;
    ASSERT_TRUE(os::findResource(4242, "BINARY", block));
    ASSERT_NE(block.data, nullptr);
    // The size bounds the text, so the data needs no terminator.
    EXPECT_EQ(std::string(static_cast<const char*>(block.data), block.size), "hello, resource\n");
    os::freeResource(block);
    EXPECT_EQ(block.data, nullptr);
}

TEST(Resources, UsesTheLow16BitsOfTheId) {
    os::ResourceBlock block;
    // 4242 + 0x10000 is 69778, whose low 16 bits are 4242 again.
    EXPECT_TRUE(os::findResource(4242 + 0x10000, "BINARY", block));
    os::freeResource(block);
}

TEST(Resources, MissingIdOrTypeIsNotFound) {
    os::ResourceBlock block;
    EXPECT_FALSE(os::findResource(4243, "BINARY", block));
    EXPECT_EQ(block.data, nullptr);
    EXPECT_FALSE(os::findResource(4242, "PNG", block));
    EXPECT_FALSE(os::findResource(4242, nullptr, block));
}
