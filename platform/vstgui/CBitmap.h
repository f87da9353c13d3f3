#pragma once

#include "platform/vstgui/CBaseObject.h"
#include "platform/vstgui/CColor.h"
#include "platform/vstgui/CRect.h"

#include <cstdint>
#include <vector>

namespace VSTGUI {

using CCoord = long;

class CFrame;
class CDrawContext;

class CBitmap : public CBaseObject {
public:
    CBitmap(int resourceId);
    CBitmap(CFrame& frame, CCoord width, CCoord height);
    // An empty 32-bit bitmap that needs no frame (offscreen surfaces).
    CBitmap(CCoord width, CCoord height);
    ~CBitmap() override;
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    CCoord getWidth() const { return m_nWidth; }
    CCoord getHeight() const { return m_nHeight; }
    bool isLoaded() const { return !m_pixels.empty(); }
    int getResourceId() const { return m_nResourceId; }

    void setNoAlpha(bool noAlpha) { m_bNoAlpha = noAlpha; }
    bool getNoAlpha() const { return m_bNoAlpha; }

    // Row-major, width pixels per row, no padding; each pixel 0xAARRGGBB with
    // premultiplied colour (B, G, R, A in memory on little-endian machines).
    const std::uint32_t* getPixels() const { return m_pixels.empty() ? nullptr : m_pixels.data(); }
    std::uint32_t* getPixels() { return m_pixels.empty() ? nullptr : m_pixels.data(); }

    // Copy the area at `offset` of rect's size into rect (context coordinates). With alpha
    // all three composite by the pixels' alpha; without it draw copies opaquely and
    // drawTransparent leaves out pixels of the transparent colour.
    void draw(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(0, 0));
    void drawTransparent(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(0, 0));
    void drawAlphaBlend(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(0, 0),
                        unsigned char alpha = 128);
    void setTransparentColor(const CColor& color) { m_transparentColor = color; }
    const CColor& getTransparentColor() const { return m_transparentColor; }

    static bool decodePng(const void* data, std::size_t size, std::vector<std::uint32_t>& pixels, CCoord& width,
                          CCoord& height);

private:
    int m_nResourceId = -1;
    CCoord m_nWidth = 0;
    CCoord m_nHeight = 0;
    bool m_bNoAlpha = true;
    CColor m_transparentColor = kMagentaCColor;
    std::vector<std::uint32_t> m_pixels;
};

}  // namespace VSTGUI
