#include "platform/vstgui/CBitmap.h"

#include "platform/os/Resources.h"

#include <png.h>

#include <cstring>

namespace VSTGUI {

namespace {
// Far beyond any editor bitmap; keeps the buffer size arithmetic clear of overflow.
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 26;
}  // namespace

bool CBitmap::decodePng(const void* data, std::size_t size, std::vector<std::uint32_t>& pixels, CCoord& width,
                        CCoord& height) {
    pixels.clear();
    width = 0;
    height = 0;
    if (data == nullptr || size == 0) return false;

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, data, size) == 0) {
        png_image_free(&image);
        return false;
    }
    const std::uint64_t count = std::uint64_t{image.width} * image.height;
    if (image.width == 0 || image.height == 0 || count > kMaxPixels) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint32_t> buffer(static_cast<std::size_t>(count));
    if (png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return false;
    }

    // The decoder wrote R, G, B, A bytes; repack each pixel as premultiplied ARGB.
    auto* bytes = reinterpret_cast<unsigned char*>(buffer.data());
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        const unsigned char* p = bytes + 4 * i;
        const std::uint32_t a = p[3];
        const std::uint32_t r = (p[0] * a + 127) / 255;
        const std::uint32_t g = (p[1] * a + 127) / 255;
        const std::uint32_t b = (p[2] * a + 127) / 255;
        buffer[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
    width = static_cast<CCoord>(image.width);
    height = static_cast<CCoord>(image.height);
    pixels.swap(buffer);
    return true;
}

CBitmap::CBitmap(int resourceId) : m_nResourceId(resourceId) {
    os::ResourceBlock block;
    if (!os::findResource(resourceId, "PNG", block)) return;
    if (decodePng(block.data, block.size, m_pixels, m_nWidth, m_nHeight)) m_bNoAlpha = false;
    // Released only after decoding, which reads from the block; the pixels are a copy of their
    // own.
    os::freeResource(block);
}

// The frame is not used; the size alone decides the result.
CBitmap::CBitmap(CFrame& /*frame*/, CCoord width, CCoord height) : CBitmap(width, height) {}

CBitmap::CBitmap(CCoord width, CCoord height) {
    if (width <= 0 || height <= 0) return;
    const std::uint64_t count = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (count > kMaxPixels) return;
    // All zero is transparent black, but the no-alpha flag is still true, so draw copies these
    // pixels opaquely until setNoAlpha(false).
    m_pixels.assign(static_cast<std::size_t>(count), 0u);
    m_nWidth = width;
    m_nHeight = height;
}

CBitmap::~CBitmap() = default;

}  // namespace VSTGUI
