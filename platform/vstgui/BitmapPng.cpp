#include "platform/vstgui/BitmapPng.h"

#include "platform/vstgui/CBitmap.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace VSTGUI {

std::vector<unsigned char> encodeBitmapPng(const CBitmap& bitmap) {
    const std::uint32_t* pixels = bitmap.getPixels();
    if (pixels == nullptr) return {};
    const std::size_t count =
        static_cast<std::size_t>(bitmap.getWidth()) * static_cast<std::size_t>(bitmap.getHeight());
    std::vector<unsigned char> rgba(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i];
        const unsigned a = p >> 24;
        auto straight = [a](unsigned c) { return a == 0 ? 0u : (c * 255u + a / 2u) / a; };
        rgba[4 * i + 0] = static_cast<unsigned char>(straight((p >> 16) & 0xFFu));
        rgba[4 * i + 1] = static_cast<unsigned char>(straight((p >> 8) & 0xFFu));
        rgba[4 * i + 2] = static_cast<unsigned char>(straight(p & 0xFFu));
        rgba[4 * i + 3] = static_cast<unsigned char>(a);
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(bitmap.getWidth());
    image.height = static_cast<png_uint_32>(bitmap.getHeight());
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr) == 0) return {};
    std::vector<unsigned char> out(size);
    if (png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr) == 0) return {};
    out.resize(size);
    return out;
}

bool writeBitmapPng(const CBitmap& bitmap, const char* path) {
    if (path == nullptr) return false;
    const std::vector<unsigned char> png = encodeBitmapPng(bitmap);
    if (png.empty()) return false;
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // fclose comes first so that the file is closed even after a short write; its result counts
    // too, because buffered data may fail only then.
    return std::fclose(file) == 0 && written;
}

}  // namespace VSTGUI
