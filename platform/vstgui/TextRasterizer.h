#pragma once
// Turns a UTF-8 text line into a coverage mask with the platform's font engine
// (FreeType on Linux, GDI+ on Windows); the renderer composites the mask itself.

#include <cstdint>
#include <vector>

namespace VSTGUI {

struct TextMask {
    int width = 0;                       // mask columns
    int height = 0;                      // mask rows
    int left = 0;                        // column 0, relative to the pen's start
    int top = 0;                         // row 0, relative to the baseline (negative is above)
    int advance = 0;                     // pen movement of the whole text
    std::vector<std::uint8_t> coverage;  // width x height, 0 (none) to 255 (full)
};

struct TextStyle {
    const char* face = nullptr;  // face name as the kit knows it ("Arial", "Tahoma", ...)
    int pixelSize = 12;          // em height in pixels
    long faceBits = 0;           // CTxtFace bits
    bool antialias = true;
};

// Fills `out`; false when no font could be used (the mask is then empty with advance 0).
bool rasterizeText(const char* utf8, const TextStyle& style, TextMask& out);

// Pen movement of the text in pixels, as rasterizeText gives it.
int measureText(const char* utf8, const TextStyle& style);

}  // namespace VSTGUI
