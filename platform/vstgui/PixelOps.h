#pragma once
// Raster operations on a 32-bit surface of premultiplied 0xAARRGGBB pixels. Every
// operation takes a clip rectangle in surface coordinates and writes nothing outside it
// or outside the surface.

#include "platform/vstgui/CColor.h"
#include "platform/vstgui/CRect.h"

#include <cstdint>

namespace VSTGUI {

struct PixelSurface {
    std::uint32_t* pixels = nullptr;
    CCoord width = 0;
    CCoord height = 0;
};

enum class BlitMode {
    kOpaque,       // copy, alpha forced to full
    kComposite,    // source over, by the source's alpha
    kKeyed,        // opaque copy that skips pixels of the key colour
    kAlphaScaled,  // source over, the source's alpha scaled by a constant
};

namespace pixelops {

std::uint32_t premultiply(const CColor& color, unsigned coverage = 255);

// Source-over of one premultiplied pixel.
inline std::uint32_t over(std::uint32_t src, std::uint32_t dst) {
    const std::uint32_t inverse = 255u - (src >> 24);
    if (inverse == 0) return src;
    if (inverse == 255) return dst;
    auto channel = [&](int shift) {
        const std::uint32_t s = (src >> shift) & 0xFFu;
        const std::uint32_t d = (dst >> shift) & 0xFFu;
        return (s + (d * inverse + 127u) / 255u) << shift;
    };
    return channel(24) | channel(16) | channel(8) | channel(0);
}

// The part of `rect` inside both `clip` and the surface.
CRect visiblePart(const PixelSurface& surface, const CRect& clip, CRect rect);

void blendPixel(PixelSurface& surface, const CRect& clip, CCoord x, CCoord y, std::uint32_t premultiplied);
void fillRect(PixelSurface& surface, const CRect& clip, const CRect& rect, const CColor& color);
// Inclusive of both end points; width pixels wide with a square pen.
void drawLine(PixelSurface& surface, const CRect& clip, CPoint from, CPoint to, const CColor& color, CCoord width);
// Copies the source area at `source` of dest's size into `dest`.
// An opaque source has its alpha taken as full whatever its pixels hold.
void blit(PixelSurface& surface, const CRect& clip, const PixelSurface& image, const CRect& dest, const CPoint& source,
          BlitMode mode, const CColor& key, unsigned char alpha, bool opaqueSource);
// Tints an 8-bit coverage mask with the colour; (x, y) is where mask column and row 0 go.
void blendMask(PixelSurface& surface, const CRect& clip, const std::uint8_t* mask, int maskWidth, int maskHeight,
               CCoord x, CCoord y, const CColor& color);

}  // namespace pixelops
}  // namespace VSTGUI
