#include "platform/vstgui/PixelOps.h"

#include <cstdlib>

namespace VSTGUI {
namespace pixelops {

namespace {
// Multiplies two values as fractions of 255, rounded to the nearest: 128 and 128 give (16384 +
// 127) / 255 = 64.
inline unsigned scale(unsigned value, unsigned factor) { return (value * factor + 127u) / 255u; }
}  // namespace

std::uint32_t premultiply(const CColor& color, unsigned coverage) {
    // Coverage lowers the alpha first and the channels are scaled by that result, so none exceeds
    // the alpha. Red 255 with alpha 128 at coverage 128 gives a = 64 and a red of 64.
    const unsigned a = scale(color.alpha, coverage);
    return (a << 24) | (scale(color.red, a) << 16) | (scale(color.green, a) << 8) | scale(color.blue, a);
}

CRect visiblePart(const PixelSurface& surface, const CRect& clip, CRect rect) {
    rect.bound(CRect(0, 0, surface.width, surface.height));
    rect.bound(clip);
    return rect;
}

void blendPixel(PixelSurface& surface, const CRect& clip, CCoord x, CCoord y, std::uint32_t premultiplied) {
    if (surface.pixels == nullptr) return;
    if (x < 0 || y < 0 || x >= surface.width || y >= surface.height) return;
    if (x < clip.left || y < clip.top || x >= clip.right || y >= clip.bottom) return;
    std::uint32_t& dst = surface.pixels[y * surface.width + x];
    dst = over(premultiplied, dst);
}

void fillRect(PixelSurface& surface, const CRect& clip, const CRect& rect, const CColor& color) {
    if (surface.pixels == nullptr) return;
    const CRect area = visiblePart(surface, clip, rect);
    const std::uint32_t src = premultiply(color);
    for (CCoord y = area.top; y < area.bottom; ++y) {
        std::uint32_t* row = surface.pixels + y * surface.width;
        for (CCoord x = area.left; x < area.right; ++x) row[x] = over(src, row[x]);
    }
}

void drawLine(PixelSurface& surface, const CRect& clip, CPoint from, CPoint to, const CColor& color, CCoord width) {
    if (surface.pixels == nullptr) return;
    const std::uint32_t src = premultiply(color);
    const CCoord pen = width < 1 ? 1 : width;
    // An even pen puts its extra pixel to the right and below: width 4 gives before = 1 and covers
    // x - 1 to x + 2.
    const CCoord before = (pen - 1) / 2;
    auto plot = [&](CCoord x, CCoord y) {
        if (pen == 1) {
            blendPixel(surface, clip, x, y, src);
            return;
        }
        for (CCoord dy = 0; dy < pen; ++dy)
            for (CCoord dx = 0; dx < pen; ++dx) blendPixel(surface, clip, x - before + dx, y - before + dy, src);
    };
    // Bresenham over the whole segment.
    const CCoord dx = std::labs(to.h - from.h);
    // Kept negative so that one error term serves both axes. From (0, 0) to (3, 1), dx is 3, dy is
    // -1 and the error starts at 2; the plotted points are (0, 0), (1, 0), (2, 1) and (3, 1).
    const CCoord dy = -std::labs(to.v - from.v);
    const CCoord sx = from.h < to.h ? 1 : -1;
    const CCoord sy = from.v < to.v ? 1 : -1;
    CCoord error = dx + dy;
    CCoord x = from.h;
    CCoord y = from.v;
    for (;;) {
        plot(x, y);
        if (x == to.h && y == to.v) break;
        // Both tests below use this value from before the step, so one pass can move diagonally.
        const CCoord doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += sx;
        }
        if (doubled <= dx) {
            error += dx;
            y += sy;
        }
    }
}

void blit(PixelSurface& surface, const CRect& clip, const PixelSurface& image, const CRect& dest, const CPoint& source,
          BlitMode mode, const CColor& key, unsigned char alpha, bool opaqueSource) {
    if (surface.pixels == nullptr || image.pixels == nullptr) return;
    // Limit dest to what the source can supply, then to the clip.
    CRect area = dest;
    const CCoord shiftH = source.h - dest.left;
    const CCoord shiftV = source.v - dest.top;
    area.bound(CRect(-shiftH, -shiftV, image.width - shiftH, image.height - shiftV));
    area = visiblePart(surface, clip, area);
    const std::uint32_t keyRgb = (std::uint32_t{key.red} << 16) | (std::uint32_t{key.green} << 8) | key.blue;
    for (CCoord y = area.top; y < area.bottom; ++y) {
        std::uint32_t* dst = surface.pixels + y * surface.width;
        const std::uint32_t* src = image.pixels + (y + shiftV) * image.width;
        for (CCoord x = area.left; x < area.right; ++x) {
            const std::uint32_t s = opaqueSource ? (src[x + shiftH] | 0xFF000000u) : src[x + shiftH];
            switch (mode) {
                case BlitMode::kOpaque: dst[x] = s | 0xFF000000u; break;
                case BlitMode::kComposite: dst[x] = over(s, dst[x]); break;
                case BlitMode::kKeyed:
                    if ((s & 0x00FFFFFFu) != keyRgb) dst[x] = s | 0xFF000000u;
                    break;
                case BlitMode::kAlphaScaled: {
                    const std::uint32_t scaled = (scale(s >> 24, alpha) << 24) |
                        (scale((s >> 16) & 0xFFu, alpha) << 16) | (scale((s >> 8) & 0xFFu, alpha) << 8) |
                        scale(s & 0xFFu, alpha);
                    dst[x] = over(scaled, dst[x]);
                    break;
                }
            }
        }
    }
}

void blendMask(PixelSurface& surface, const CRect& clip, const std::uint8_t* mask, int maskWidth, int maskHeight,
               CCoord x, CCoord y, const CColor& color) {
    if (surface.pixels == nullptr || mask == nullptr) return;
    const CRect area = visiblePart(surface, clip, CRect(x, y, x + maskWidth, y + maskHeight));
    for (CCoord py = area.top; py < area.bottom; ++py) {
        std::uint32_t* dst = surface.pixels + py * surface.width;
        const std::uint8_t* row = mask + (py - y) * maskWidth;
        for (CCoord px = area.left; px < area.right; ++px) {
            // Subtracting the mask's own origin, not the clipped area's, keeps the mask in place
            // when its left or top part is cut off.
            const unsigned coverage = row[px - x];
            if (coverage != 0) dst[px] = over(premultiply(color, coverage), dst[px]);
        }
    }
}

}  // namespace pixelops
}  // namespace VSTGUI
