#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"

#include <cstdint>

namespace VSTGUI {

CBitmap::CBitmap(CCoord width, CCoord height) {
    // Same bound as the other empty form: far beyond any editor surface.
    constexpr std::uint64_t kMaxSurfacePixels = std::uint64_t{1} << 26;
    if (width <= 0 || height <= 0) return;
    const std::uint64_t count = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (count > kMaxSurfacePixels) return;
    m_pixels.assign(static_cast<std::size_t>(count), 0u);
    m_nWidth = width;
    m_nHeight = height;
}

void CBitmap::draw(CDrawContext* context, const CRect& rect, const CPoint& offset) {
    if (context == nullptr) return;
    context->drawBitmap(*this, rect, offset, m_bNoAlpha ? BlitMode::kOpaque : BlitMode::kComposite);
}

void CBitmap::drawTransparent(CDrawContext* context, const CRect& rect, const CPoint& offset) {
    if (context == nullptr) return;
    context->drawBitmap(*this, rect, offset, m_bNoAlpha ? BlitMode::kKeyed : BlitMode::kComposite);
}

void CBitmap::drawAlphaBlend(CDrawContext* context, const CRect& rect, const CPoint& offset, unsigned char alpha) {
    if (context == nullptr) return;
    context->drawBitmap(*this, rect, offset, BlitMode::kAlphaScaled, alpha);
}

}  // namespace VSTGUI
