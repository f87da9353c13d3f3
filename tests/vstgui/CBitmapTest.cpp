#include "platform/vstgui/CBitmap.h"

#include "platform/os/Resources.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

using VSTGUI::CBitmap;
using VSTGUI::CCoord;

namespace {

// Takes four bytes per pixel, rows from top to bottom without padding, and returns the bytes of a
// complete PNG.
std::vector<unsigned char> encodeRgba(unsigned width, unsigned height, const std::vector<unsigned char>& rgba) {
    png_image image;
    // libpng's simplified interface expects the struct to be zeroed and its version set before
    // use.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no memory given, this call just reports the size needed; the second call then writes.
    // The row stride of 0 means tightly packed rows.
    EXPECT_NE(png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr), 0);
    std::vector<unsigned char> out(size);
    EXPECT_NE(png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr), 0);
    // The write stores the actual length in size, so the vector is trimmed to it.
    out.resize(size);
    return out;
}

// 3 x 2 pixels: opaque red, green, blue; transparent white; half-transparent white; opaque grey.
std::vector<unsigned char> samplePixels() {
    return {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 0, 255, 255, 255, 128, 100, 100, 100, 255};
}

}  // namespace

TEST(CBitmapDecode, GivesPremultipliedArgbRowByRow) {
    const auto png = encodeRgba(3, 2, samplePixels());
    std::vector<std::uint32_t> pixels;
    // The starting value -1 cannot be a real size, so a decoder that forgets to set it is noticed.
    CCoord width = -1;
    CCoord height = -1;
    ASSERT_TRUE(CBitmap::decodePng(png.data(), png.size(), pixels, width, height));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    // Each colour is scaled by its alpha: 255 * 128 / 255 = 128, hence 0x80 in all four bytes for
    // half-transparent white. Fully transparent white loses its colour and becomes 0, and grey 100
    // is 0x64.
    const std::vector<std::uint32_t> expected = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu,
                                                 0x00000000u, 0x80808080u, 0xFF646464u};
    EXPECT_EQ(pixels, expected);
}

TEST(CBitmapDecode, RejectsWhatIsNoWholePng) {
    const auto png = encodeRgba(3, 2, samplePixels());
    const unsigned char garbage[] = "not a png at all";
    struct Case {
        const char* what;
        const void* data;
        std::size_t size;
    };
    // From nothing at all to almost complete. The last 20 bytes hold the 12-byte end chunk, the
    // 4-byte checksum of the image data and 4 bytes of that data, so the last row fails late,
    // after the header has given a valid size.
    const Case cases[] = {
        {"null", nullptr, 10},
        {"empty", png.data(), 0},
        {"text", garbage, sizeof garbage},
        {"signature only", png.data(), 8},
        {"cut in the image data", png.data(), png.size() - 20},
    };
    for (const Case& c : cases) {
        // Old contents and sizes are put in first, so the checks prove that a failure clears them.
        std::vector<std::uint32_t> pixels{1, 2, 3};
        CCoord width = 7;
        CCoord height = 7;
        EXPECT_FALSE(CBitmap::decodePng(c.data, c.size, pixels, width, height)) << c.what;
        EXPECT_TRUE(pixels.empty()) << c.what;
        EXPECT_EQ(width, 0) << c.what;
        EXPECT_EQ(height, 0) << c.what;
    }
}

TEST(CBitmap, MissingResourceLeavesAnEmptyBitmapWithNoAlpha) {
    // No resource with this id is registered here, so the constructor has nothing to load but must
    // still leave a usable object.
    CBitmap* bitmap = new CBitmap(4097);
    EXPECT_FALSE(bitmap->isLoaded());
    EXPECT_EQ(bitmap->getWidth(), 0);
    EXPECT_EQ(bitmap->getHeight(), 0);
    EXPECT_EQ(bitmap->getPixels(), nullptr);
    EXPECT_TRUE(bitmap->getNoAlpha());
    EXPECT_EQ(bitmap->getResourceId(), 4097);
    bitmap->forget();
}

#ifndef _WIN32
TEST(CBitmap, LoadsThePngResourceOfItsId) {
    const auto png = encodeRgba(3, 2, samplePixels());
    // The same PNG bytes stand under two types, so when 4100 fails to load, the type is the reason
    // and not the data. The entries point into png, which must stay alive while the table is in
    // use.
    const os::ResourceEntry entries[] = {
        {"BINARY", 4100, png.data(), png.size()},
        {"PNG", 4101, png.data(), png.size()},
    };
    os::ResourceTableRegistration registration(entries, 2);

    CBitmap* loaded = new CBitmap(4101);
    ASSERT_TRUE(loaded->isLoaded());
    EXPECT_EQ(loaded->getWidth(), 3);
    EXPECT_EQ(loaded->getHeight(), 2);
    EXPECT_FALSE(loaded->getNoAlpha());
    const std::uint32_t* pixels = loaded->getPixels();
    ASSERT_NE(pixels, nullptr);
    // Index 4 is row 1, column 1 in a width of 3, the half-transparent white pixel.
    EXPECT_EQ(pixels[4], 0x80808080u);
    // A loaded bitmap starts with alpha in use, but the setting can be changed afterwards.
    loaded->setNoAlpha(true);
    EXPECT_TRUE(loaded->getNoAlpha());
    loaded->forget();

    CBitmap* otherType = new CBitmap(4100);
    EXPECT_FALSE(otherType->isLoaded());
    otherType->forget();
}
#endif

namespace {
// Reports its own destruction through a reference, so the flag has to outlive the object.
class Tracked : public VSTGUI::CBaseObject {
public:
    explicit Tracked(bool& deleted) : m_rDeleted(deleted) {}
    ~Tracked() override { m_rDeleted = true; }

private:
    bool& m_rDeleted;
};
}  // namespace

TEST(CBaseObject, LivesUntilTheLastReferenceIsForgotten) {
    bool deleted = false;
    auto* object = new Tracked(deleted);
    // The creator holds the first reference. Two remember() calls make 3, and three forget() calls
    // are needed to destroy the object.
    EXPECT_EQ(object->getNbReference(), 1);
    object->remember();
    object->remember();
    EXPECT_EQ(object->getNbReference(), 3);
    object->forget();
    object->forget();
    EXPECT_FALSE(deleted);
    EXPECT_EQ(object->getNbReference(), 1);
    object->forget();
    EXPECT_TRUE(deleted);
}

TEST(CBaseObject, ACopyKeepsItsOwnReferenceCount) {
    VSTGUI::CBaseObject a;
    a.remember();
    // The count belongs to the object, not its value. A copied count of 2 would leave a heap copy
    // alive after its creator let go; assignment likewise keeps the target's 1 and the source's 2.
    VSTGUI::CBaseObject copy(a);
    EXPECT_EQ(copy.getNbReference(), 1);
    VSTGUI::CBaseObject b;
    b = a;
    EXPECT_EQ(b.getNbReference(), 1);
    EXPECT_EQ(a.getNbReference(), 2);
}
