#include "tools/bitmaps/Canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace artwork {

// The channels are given as 0 to 255 but alpha as 0 to 1. The result is not premultiplied; blend
// does that.
Colour rgb(int r, int g, int b, double a) { return {r / 255.0, g / 255.0, b / 255.0, a}; }

Colour mix(const Colour& from, const Colour& to, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

Font::Font(FT_Library library, const std::string& path) {
    // A throwing constructor means the destructor does not run, so no failed face is released.
    if (FT_New_Face(library, path.c_str(), 0, &m_face) != 0) throw std::runtime_error("cannot open font " + path);
}

// This must happen before FT_Done_FreeType on the same library, which discards the faces it still
// owns.
Font::~Font() { FT_Done_Face(m_face); }

Canvas::Canvas(int width, int height)
    : m_nWidth(width),
      m_nHeight(height),
      m_pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0.0) {}

void Canvas::blend(int x, int y, const Colour& colour, double coverage) {
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return;
    const double a = colour.a * coverage;
    double* p =
        &m_pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(m_nWidth) + static_cast<std::size_t>(x)) * 4];
    p[0] = colour.r * a + p[0] * (1.0 - a);
    p[1] = colour.g * a + p[1] * (1.0 - a);
    p[2] = colour.b * a + p[2] * (1.0 - a);
    p[3] = a + p[3] * (1.0 - a);
}

double Canvas::textWidth(const Font& font, const std::string& text, int pixelSize, double letterSpacing) const {
    FT_Face face = font.face();
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    FT_Set_Transform(face, nullptr, nullptr);
    double width = 0.0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (FT_Load_Char(face, static_cast<unsigned char>(text[i]), FT_LOAD_NO_HINTING) != 0) continue;
        width += static_cast<double>(face->glyph->linearHoriAdvance) / 65536.0;
        if (i + 1 < text.size()) width += letterSpacing;
    }
    return width;
}

void Canvas::text(const Font& font, const std::string& text, double x, double baseline, int pixelSize,
                  const Colour& colour, Align align, double letterSpacing) {
    const double width = textWidth(font, text, pixelSize, letterSpacing);
    double pen = align == Align::Left ? x : align == Align::Centre ? x - width / 2.0 : x - width;
    FT_Face face = font.face();
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    for (char c : text) {
        const double whole = std::floor(pen);
        FT_Vector shift{static_cast<FT_Pos>(std::lround((pen - whole) * 64.0)), 0};
        FT_Set_Transform(face, nullptr, &shift);
        if (FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) continue;
        const FT_GlyphSlot glyph = face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        const int left = static_cast<int>(whole) + glyph->bitmap_left;
        const int top = static_cast<int>(std::lround(baseline)) - glyph->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const unsigned char value = bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + column];
                if (value != 0)
                    blend(left + static_cast<int>(column), top + static_cast<int>(row), colour, value / 255.0);
            }
        }
        pen += static_cast<double>(glyph->linearHoriAdvance) / 65536.0 + letterSpacing;
    }
    FT_Set_Transform(face, nullptr, nullptr);
}

std::vector<unsigned char> Canvas::rgba() const {
    std::vector<unsigned char> out(m_pixels.size());
    for (std::size_t i = 0; i < m_pixels.size(); i += 4) {
        const double a = m_pixels[i + 3];
        auto byte = [](double v) { return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
        for (std::size_t c = 0; c < 3; ++c) out[i + c] = a > 0.0 ? byte(m_pixels[i + c] / a) : 0;
        out[i + 3] = byte(a);
    }
    return out;
}

bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // Without a buffer libpng reports the size needed; the second call encodes. The file is opened
    // after that, so a failed encoding leaves an existing file alone.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr) == 0) return false;
    std::vector<unsigned char> bytes(size);
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr) == 0) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

bool readPng(const std::string& path, int& width, int& height, std::vector<unsigned char>& rgba) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // A file that cannot be opened yields no bytes and is caught here as well.
    if (bytes.empty() || png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) return false;
    // Set between the two read calls, this makes libpng convert whatever the file holds to 8-bit
    // RGBA, and PNG_IMAGE_SIZE depends on it.
    image.format = PNG_FORMAT_RGBA;
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    // On this failure rgba has already been overwritten, while width and height are still the
    // caller's.
    if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) == 0) return false;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

}  // namespace artwork
