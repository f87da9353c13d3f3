#include "platform/vstgui/TextRasterizer.h"

#include "platform/vstgui/Utf8.h"
#include "platform/vstgui/VSTGUIConstants.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <climits>
#include <map>
#include <mutex>
#include <string>

namespace VSTGUI {

namespace {

// Liberation's metric-compatible faces stand in for the Windows fonts.
const char* const kFontDirectories[] = {
    "/usr/share/fonts/truetype/liberation/",
    "/usr/share/fonts/truetype/liberation2/",
};

std::string lowerCase(const char* text) {
    std::string out;
    for (; text != nullptr && *text != '\0'; ++text)
        out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*text))));
    return out;
}

std::string fontFileName(const TextStyle& style) {
    const std::string face = lowerCase(style.face);
    // Stays in use for unknown names and for a null face, which lowerCase turns into an empty
    // string.
    std::string family = "LiberationSans";
    if (face == "times new roman" || face == "times" || face == "serif") family = "LiberationSerif";
    if (face == "courier new" || face == "courier" || face == "monospace") family = "LiberationMono";
    // With several face bits only the last of bold, italic, underline counts.
    const char* variant = "-Regular";
    if (style.faceBits & kBoldFace) variant = "-Bold";
    if (style.faceBits & kItalicFace) variant = "-Italic";
    if (style.faceBits & kUnderlineFace) variant = "-Regular";
    return family + variant + ".ttf";
}

class FontLibrary {
public:
    ~FontLibrary() {
        // Faces are released before the library they came from; null entries stand for files that
        // could not be opened.
        for (auto& entry : m_faces)
            if (entry.second != nullptr) FT_Done_Face(entry.second);
        if (m_library != nullptr) FT_Done_FreeType(m_library);
    }

    std::mutex& mutex() { return m_mutex; }

    // Call with mutex() held and keep holding it while the face is in use, since its size and
    // glyph slot are shared. The cache keeps ownership of the face.
    FT_Face face(const std::string& fileName) {
        if (m_library == nullptr && FT_Init_FreeType(&m_library) != 0) {
            m_library = nullptr;
            return nullptr;
        }
        auto found = m_faces.find(fileName);
        if (found != m_faces.end()) return found->second;
        FT_Face face = nullptr;
        for (const char* directory : kFontDirectories) {
            const std::string path = std::string(directory) + fileName;
            if (FT_New_Face(m_library, path.c_str(), 0, &face) == 0) break;
            face = nullptr;
        }
        // Failures are stored as null too, so a missing file is not looked for again with every
        // text; a font installed later goes unnoticed until the process restarts.
        m_faces[fileName] = face;
        return face;
    }

private:
    std::mutex m_mutex;
    FT_Library m_library = nullptr;
    std::map<std::string, FT_Face> m_faces;
};

FontLibrary& fontLibrary() {
    static FontLibrary library;
    return library;
}

// One glyph's bitmap, placed relative to the pen's start and the baseline. It is a copy because
// FreeType reuses the face's glyph slot at the next load.
struct PlacedGlyph {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
};

// Index of (row, col) in rows of width values; every caller's values are at least 0.
std::size_t cell(int row, int width, int col) {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(col);
}

void copyGlyphBitmap(const FT_Bitmap& bitmap, PlacedGlyph& glyph) {
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.coverage.assign(cell(glyph.height, glyph.width, 0), 0);
    for (int row = 0; row < glyph.height; ++row) {
        const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        for (int col = 0; col < glyph.width; ++col) {
            std::uint8_t value = 0;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                value = (src[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
            else
                value = src[col];
            glyph.coverage[cell(row, glyph.width, col)] = value;
        }
    }
}

// Lays the text out with kerning; returns the advance in pixels, or -1 without a font.
int layOut(const char* utf8, const TextStyle& style, std::vector<PlacedGlyph>* glyphs, int* underlineTop,
           int* underlineThickness) {
    if (style.pixelSize <= 0) return -1;
    FontLibrary& library = fontLibrary();
    std::lock_guard<std::mutex> lock(library.mutex());
    FT_Face face = library.face(fontFileName(style));
    if (face == nullptr || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(style.pixelSize)) != 0) return -1;

    // Measuring loads the glyphs as drawing does, so both give the same advances.
    FT_Int32 loadFlags = style.antialias ? FT_LOAD_TARGET_NORMAL : (FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME);
    if (glyphs != nullptr) loadFlags |= FT_LOAD_RENDER;
    long pen = 0;  // 26.6 fixed point
    FT_UInt previous = 0;
    for (std::uint32_t cp : decodeUtf8(utf8)) {
        const FT_UInt index = FT_Get_Char_Index(face, cp);
        if (previous != 0 && index != 0 && FT_HAS_KERNING(face)) {
            FT_Vector kerning;
            if (FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &kerning) == 0) pen += kerning.x;
        }
        if (FT_Load_Glyph(face, index, loadFlags) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        if (glyphs != nullptr && slot->bitmap.width > 0 && slot->bitmap.rows > 0) {
            PlacedGlyph glyph;
            glyph.x = static_cast<int>((pen + 32) >> 6) + slot->bitmap_left;
            glyph.y = -slot->bitmap_top;
            copyGlyphBitmap(slot->bitmap, glyph);
            glyphs->push_back(std::move(glyph));
        }
        pen += slot->advance.x;
        previous = index;
    }
    if (underlineTop != nullptr) {
        const long scale = face->size->metrics.y_scale;
        *underlineTop = static_cast<int>(-FT_MulFix(face->underline_position, scale) >> 6);
        *underlineThickness = std::max(1, static_cast<int>((FT_MulFix(face->underline_thickness, scale) + 32) >> 6));
    }
    return static_cast<int>((pen + 32) >> 6);
}

}  // namespace

bool rasterizeText(const char* utf8, const TextStyle& style, TextMask& out) {
    out = TextMask{};
    std::vector<PlacedGlyph> glyphs;
    int underlineTop = 0;
    int underlineThickness = 0;
    const int advance = layOut(utf8, style, &glyphs, &underlineTop, &underlineThickness);
    if (advance < 0) return false;
    out.advance = advance;

    const bool underline = (style.faceBits & kUnderlineFace) != 0 && advance > 0;
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    for (const PlacedGlyph& g : glyphs) {
        minX = std::min(minX, g.x);
        minY = std::min(minY, g.y);
        maxX = std::max(maxX, g.x + g.width);
        maxY = std::max(maxY, g.y + g.height);
    }
    if (underline) {
        minX = std::min(minX, 0);
        maxX = std::max(maxX, advance);
        minY = std::min(minY, underlineTop);
        maxY = std::max(maxY, underlineTop + underlineThickness);
    }
    if (minX >= maxX || minY >= maxY) return true;

    out.left = minX;
    out.top = minY;
    out.width = maxX - minX;
    out.height = maxY - minY;
    out.coverage.assign(cell(out.height, out.width, 0), 0);
    for (const PlacedGlyph& g : glyphs) {
        for (int row = 0; row < g.height; ++row) {
            std::uint8_t* dst = &out.coverage[cell(g.y - minY + row, out.width, g.x - minX)];
            const std::uint8_t* src = &g.coverage[cell(row, g.width, 0)];
            for (int col = 0; col < g.width; ++col) dst[col] = std::max(dst[col], src[col]);
        }
    }
    if (underline) {
        for (int row = underlineTop; row < underlineTop + underlineThickness; ++row)
            for (int col = 0; col < advance; ++col) out.coverage[cell(row - minY, out.width, col - minX)] = 255;
    }
    return true;
}

int measureText(const char* utf8, const TextStyle& style) {
    const int advance = layOut(utf8, style, nullptr, nullptr, nullptr);
    // Without a usable font the width is 0, the same advance that rasterizeText leaves in its
    // mask.
    return advance < 0 ? 0 : advance;
}

}  // namespace VSTGUI
