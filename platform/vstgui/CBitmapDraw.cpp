/*
 * Maps the three drawing calls to blit modes of the context, which does the pixel work. The
 * bitmap's no-alpha flag picks the mode for the first two; a null context draws nothing.
 */
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"

namespace VSTGUI {

void CBitmap::draw(CDrawContext* context, const CRect& rect, const CPoint& offset) {
    if (context == nullptr) return;
    context->drawBitmap(*this, rect, offset, m_bNoAlpha ? BlitMode::kOpaque : BlitMode::kComposite);
}

void CBitmap::drawTransparent(CDrawContext* context, const CRect& rect, const CPoint& offset) {
    if (context == nullptr) return;
    context->drawBitmap(*this, rect, offset, m_bNoAlpha ? BlitMode::kKeyed : BlitMode::kComposite);
}

// The mode is the same whatever the no-alpha flag says; alpha is passed on as the extra strength.
void CBitmap::drawAlphaBlend(CDrawContext* context, const CRect& rect, const CPoint& offset, unsigned char alpha) {
    if (context == nullptr) return;
    context->drawBitmap(*this, rect, offset, BlitMode::kAlphaScaled, alpha);
}

}  // namespace VSTGUI
