#include "platform/vstgui/CDrawContext.h"

#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/TextRasterizer.h"

namespace VSTGUI {

CDrawContext::CDrawContext(CFrame* frame, void* systemContext, void* window)
    : m_pFrame(frame), m_pSystemContext(systemContext), m_pWindow(window) {
    CBitmap* buffer = frame != nullptr ? frame->getBackBuffer() : nullptr;
    if (buffer != nullptr) m_surface = PixelSurface{buffer->getPixels(), buffer->getWidth(), buffer->getHeight()};
    if (frame != nullptr) {
        CRect size;
        frame->getViewSize(size);
        init(size.getWidth(), size.getHeight());
    } else {
        // With no frame to ask for a size, the clip gets a fixed extent and m_surface keeps its
        // default state.
        init(1000, 1000);
    }
}

CDrawContext::CDrawContext(CBitmap* target, CFrame* frame) : m_pFrame(frame) {
    if (target != nullptr) m_surface = PixelSurface{target->getPixels(), target->getWidth(), target->getHeight()};
    init(m_surface.width, m_surface.height);
}

CDrawContext::~CDrawContext() {
    if (m_pFont != nullptr) m_pFont->forget();
}

void CDrawContext::init(CCoord clipWidth, CCoord clipHeight) {
    m_clip = CRect(0, 0, clipWidth, clipHeight);
    setFont(kSystemFont);
}

CRect CDrawContext::toSurface(const CRect& rect) const {
    // Works on a copy because CRect::offset moves the rectangle it is called on.
    CRect r = rect;
    return r.offset(offset.h, offset.v);
}

void CDrawContext::moveTo(const CPoint& point) { m_pen = point; }

void CDrawContext::lineTo(const CPoint& point) {
    // The pen is stored without the offset, so a change of offset between moveTo and lineTo moves
    // both ends of the line.
    pixelops::drawLine(m_surface, m_clip, CPoint(m_pen.h + offset.h, m_pen.v + offset.v),
                       CPoint(point.h + offset.h, point.v + offset.v), m_frameColor, m_nLineWidth);
    m_pen = point;
}

void CDrawContext::drawLines(const CPoint* points, long count) {
    if (points == nullptr) return;
    for (long i = 0; i + 1 < count; i += 2) {
        moveTo(points[i]);
        lineTo(points[i + 1]);
    }
}

void CDrawContext::drawRect(const CRect& rect, CDrawStyle style) {
    const CRect r = toSurface(rect);
    // The fill goes first so that the outline stays visible on top of it.
    if (style != kDrawStroked) pixelops::fillRect(m_surface, m_clip, r, m_fillColor);
    if (style == kDrawFilled || r.isEmpty()) return;
    // The outline runs on the rectangle's outermost pixels, each pixel drawn once.
    auto line = [&](CCoord x0, CCoord y0, CCoord x1, CCoord y1) {
        pixelops::drawLine(m_surface, m_clip, CPoint(x0, y0), CPoint(x1, y1), m_frameColor, m_nLineWidth);
    };
    // The right and bottom edges are exclusive. A 4 by 3 rectangle at (0, 0) gets its top row at y
    // 0 from x 0 to 3, its bottom row at y 2, and sides at y 1 only. Drawing a corner twice would
    // blend a translucent frame colour twice. The conditions drop lines that would coincide when
    // the rectangle is one pixel wide or high.
    line(r.left, r.top, r.right - 1, r.top);
    if (r.bottom - 1 > r.top) line(r.left, r.bottom - 1, r.right - 1, r.bottom - 1);
    if (r.bottom - 2 >= r.top + 1) {
        line(r.left, r.top + 1, r.left, r.bottom - 2);
        if (r.right - 1 > r.left) line(r.right - 1, r.top + 1, r.right - 1, r.bottom - 2);
    }
}

void CDrawContext::fillRect(const CRect& rect) { pixelops::fillRect(m_surface, m_clip, toSurface(rect), m_fillColor); }

void CDrawContext::drawPoint(const CPoint& point, const CColor& color) {
    pixelops::blendPixel(m_surface, m_clip, point.h + offset.h, point.v + offset.v, pixelops::premultiply(color));
}

// Replaces the clip instead of narrowing it; a caller that must stay within the old clip has to
// intersect first, as CFrame::drawRect does. A later change of offset does not move the stored
// clip.
void CDrawContext::setClipRect(const CRect& clip) { m_clip = toSurface(clip); }

CRect& CDrawContext::getClipRect(CRect& clip) const {
    clip = m_clip;
    // Undoes the shift made by setClipRect, so a clip read here and set again under the same
    // offset is restored exactly.
    clip.offset(-offset.h, -offset.v);
    return clip;
}

void CDrawContext::resetClipRect() {
    if (m_pFrame != nullptr) {
        CRect size;
        m_pFrame->getViewSize(size);
        m_clip = CRect(0, 0, size.getWidth(), size.getHeight());
    } else {
        m_clip = CRect(0, 0, m_surface.width, m_surface.height);
    }
}

void CDrawContext::setFont(CFontRef font, const long& size, const long& style) {
    if (font == nullptr) return;
    CFontRef chosen = font;
    // Size 0 and style -1 mean "as in the font". A private copy is made only when something really
    // differs, which leaves shared fonts such as kSystemFont unchanged.
    if ((size != 0 && size != font->getSize()) || (style != -1 && style != font->getStyle())) {
        chosen = new CFontDesc(*font);
        if (size != 0) chosen->setSize(size);
        if (style != -1) chosen->setStyle(style);
    } else {
        chosen->remember();
    }
    // The old font is released only after the new one is held, so setting the current font again
    // cannot destroy it in between.
    if (m_pFont != nullptr) m_pFont->forget();
    m_pFont = chosen;
}

namespace {
TextStyle styleOf(const CFontDesc& font) {
    TextStyle style;
    style.face = font.getName();
    style.pixelSize = static_cast<int>(font.getSize());
    style.faceBits = font.getStyle();
    return style;
}
}  // namespace

CCoord CDrawContext::getStringWidth(const char* utf8) {
    if (m_pFont == nullptr || utf8 == nullptr) return 0;
    return measureText(utf8, styleOf(*m_pFont));
}

void CDrawContext::drawString(const char* utf8, const CRect& rect, const short /*opaque*/, const CHoriTxtAlign hAlign) {
    drawStringUTF8(utf8, rect, hAlign, true);
}

void CDrawContext::drawStringUTF8(const char* utf8, const CRect& rect, const CHoriTxtAlign hAlign, bool antialias) {
    if (m_pFont == nullptr || utf8 == nullptr || *utf8 == '\0') return;
    TextStyle style = styleOf(*m_pFont);
    style.antialias = antialias;
    TextMask mask;
    if (!rasterizeText(utf8, style, mask) || mask.coverage.empty()) return;

    const CRect box = toSurface(rect);
    CCoord penX = box.left;
    // For a box from 10 to 110 and an advance of 40, centred text starts at 40 and right-aligned
    // text at 70. Text wider than the box starts left of it and is cut by the clip below.
    if (hAlign == kCenterText) penX = box.left + (box.getWidth() - mask.advance) / 2;
    if (hAlign == kRightText) penX = box.right - mask.advance;
    // A box of height 20 at top 0 with 12-pixel text puts the baseline at (20 + 12) / 2 - 1 = 15.
    const CCoord baseline = box.top + (box.getHeight() + style.pixelSize) / 2 - 1;
    CRect clip = box;
    clip.bound(m_clip);
    pixelops::blendMask(m_surface, clip, mask.coverage.data(), mask.width, mask.height, penX + mask.left,
                        baseline + mask.top, m_fontColor);
}

void CDrawContext::drawBitmap(const CBitmap& bitmap, const CRect& rect, const CPoint& source, BlitMode mode,
                              unsigned char alpha) {
    const PixelSurface image{const_cast<std::uint32_t*>(bitmap.getPixels()), bitmap.getWidth(), bitmap.getHeight()};
    pixelops::blit(m_surface, m_clip, image, toSurface(rect), source, mode, bitmap.getTransparentColor(), alpha,
                   bitmap.getNoAlpha());
}

COffscreenContext::COffscreenContext(CFrame* frame, long width, long height, const CColor backgroundColor)
    : COffscreenContext(new CBitmap(width, height), frame, width, height, backgroundColor) {}

COffscreenContext::COffscreenContext(CBitmap* bitmap, CFrame* frame, long width, long height, const CColor& background)
    : CDrawContext(bitmap, frame), m_pBitmap(bitmap), m_nWidth(width), m_nHeight(height) {
    m_clip = CRect(0, 0, width, height);
    // Over the transparent new surface the background lands as it is, alpha included.
    pixelops::fillRect(m_surface, m_clip, m_clip, background);
}

COffscreenContext::~COffscreenContext() {
    // The base destructor runs after this, when m_surface may already point at freed pixels, so it
    // must not draw.
    if (m_pBitmap != nullptr) m_pBitmap->forget();
}

void COffscreenContext::copyFrom(CDrawContext* context, const CRect& destRect, const CPoint& srcOffset) {
    if (context == nullptr || m_pBitmap == nullptr) return;
    m_pBitmap->draw(context, destRect, srcOffset);
}

}  // namespace VSTGUI
