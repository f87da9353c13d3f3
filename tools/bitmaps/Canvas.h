#pragma once
// A small anti-aliased raster for the editor's artwork: shapes are tested at 4 x 4 points
// per pixel, text comes from FreeType, and the result is written as PNG with libpng.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

namespace artwork {

struct Colour {
    double r, g, b, a;
};

Colour rgb(int r, int g, int b, double a = 1.0);
Colour mix(const Colour& from, const Colour& to, double t);

struct Box {
    int left, top, right, bottom;
};

enum class Align { Left, Centre, Right };

class Font {
public:
    Font(FT_Library library, const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    FT_Face face() const { return m_face; }

private:
    FT_Face m_face = nullptr;
};

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return m_nWidth; }
    int height() const { return m_nHeight; }

    // Paints every pixel of the box where inside(x, y) holds, with the colour shade(x, y).
    template <typename Inside, typename Shade>
    void fill(Box box, Inside inside, Shade shade);

    void text(const Font& font, const std::string& text, double x, double baseline, int pixelSize, const Colour& colour,
              Align align = Align::Left, double letterSpacing = 0.0);

    // Straight-alpha R, G, B, A bytes, row by row.
    std::vector<unsigned char> rgba() const;

private:
    void blend(int x, int y, const Colour& colour, double coverage);
    double textWidth(const Font& font, const std::string& text, int pixelSize, double letterSpacing) const;

    int m_nWidth;
    int m_nHeight;
    std::vector<double> m_pixels;  // premultiplied r, g, b, a
};

template <typename Inside, typename Shade>
void Canvas::fill(Box box, Inside inside, Shade shade) {
    if (box.left < 0) box.left = 0;
    if (box.top < 0) box.top = 0;
    if (box.right > m_nWidth) box.right = m_nWidth;
    if (box.bottom > m_nHeight) box.bottom = m_nHeight;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            int hits = 0;
            for (int j = 0; j < 4; ++j) {
                for (int i = 0; i < 4; ++i) {
                    if (inside(x + (i + 0.5) / 4.0, y + (j + 0.5) / 4.0)) ++hits;
                }
            }
            if (hits > 0) blend(x, y, shade(x + 0.5, y + 0.5), hits / 16.0);
        }
    }
}

bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba);
bool readPng(const std::string& path, int& width, int& height, std::vector<unsigned char>& rgba);

}  // namespace artwork
