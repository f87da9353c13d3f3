#pragma once

#include "platform/vstgui/CBaseObject.h"
#include "platform/vstgui/CColor.h"
#include "platform/vstgui/CFontDesc.h"
#include "platform/vstgui/CRect.h"
#include "platform/vstgui/PixelOps.h"
#include "platform/vstgui/VSTGUIConstants.h"

namespace VSTGUI {

class CBitmap;
class CFrame;

// Draws into a 32-bit pixel surface: the frame's back buffer, or a bitmap of its own.
// Coordinates of every operation are relative to `offset`.
class CDrawContext : public CBaseObject {
public:
    // On the frame's back buffer (the system context and window are the native ones the
    // frame was painted for; they are kept, not drawn into).
    CDrawContext(CFrame* frame, void* systemContext, void* window = nullptr);
    // On a bitmap's pixels; the bitmap must outlive the context.
    explicit CDrawContext(CBitmap* target, CFrame* frame = nullptr);
    ~CDrawContext() override;
    CDrawContext(const CDrawContext&) = delete;
    CDrawContext& operator=(const CDrawContext&) = delete;

    void moveTo(const CPoint& point);
    void lineTo(const CPoint& point);
    void drawLines(const CPoint* points, long count);  // pairs of points, one line each
    void drawRect(const CRect& rect, CDrawStyle style = kDrawStroked);
    void fillRect(const CRect& rect);
    void drawPoint(const CPoint& point, const CColor& color);

    void setLineStyle(CLineStyle style) { m_lineStyle = style; }
    CLineStyle getLineStyle() const { return m_lineStyle; }
    void setLineWidth(CCoord width) { m_nLineWidth = width; }
    CCoord getLineWidth() const { return m_nLineWidth; }
    void setDrawMode(CDrawMode mode) { m_drawMode = mode; }
    CDrawMode getDrawMode() const { return m_drawMode; }

    void setClipRect(const CRect& clip);
    CRect& getClipRect(CRect& clip) const;
    void resetClipRect();

    void setFillColor(const CColor& color) { m_fillColor = color; }
    CColor getFillColor() const { return m_fillColor; }
    void setFrameColor(const CColor& color) { m_frameColor = color; }
    CColor getFrameColor() const { return m_frameColor; }
    void setFontColor(const CColor& color) { m_fontColor = color; }
    CColor getFontColor() const { return m_fontColor; }

    // Keeps a reference on the font; another size or style makes a font of its own.
    void setFont(CFontRef font, const long& size = 0, const long& style = -1);
    CFontRef getFont() const { return m_pFont; }
    CCoord getStringWidth(const char* utf8);
    CCoord getStringWidthUTF8(const char* utf8) { return getStringWidth(utf8); }
    // The text is UTF-8; `opaque` has no effect. The baseline lies about half a font height
    // below the rectangle's vertical centre; the text is clipped to the rectangle.
    void drawString(const char* utf8, const CRect& rect, const short opaque = false,
                    const CHoriTxtAlign hAlign = kCenterText);
    void drawStringUTF8(const char* utf8, const CRect& rect, const CHoriTxtAlign hAlign = kCenterText,
                        bool antialias = true);

    CFrame* getFrame() const { return m_pFrame; }
    void* getSystemContext() const { return m_pSystemContext; }
    void* getWindow() const { return m_pWindow; }

    // Bitmap drawing behind CBitmap's draw operations.
    void drawBitmap(const CBitmap& bitmap, const CRect& rect, const CPoint& source, BlitMode mode,
                    unsigned char alpha = 255);
    const PixelSurface& getSurface() const { return m_surface; }

    CPoint offset;
    CPoint offsetScreen;

protected:
    void init(CCoord clipWidth, CCoord clipHeight);
    CRect toSurface(const CRect& rect) const;

    CFrame* m_pFrame = nullptr;
    void* m_pSystemContext = nullptr;
    void* m_pWindow = nullptr;
    PixelSurface m_surface;
    CRect m_clip;  // surface coordinates
    CPoint m_pen;  // offset-relative
    CColor m_frameColor = kWhiteCColor;
    CColor m_fillColor = kBlackCColor;
    CColor m_fontColor = kWhiteCColor;
    CLineStyle m_lineStyle = kLineSolid;
    CCoord m_nLineWidth = 1;
    CDrawMode m_drawMode = kCopyMode;
    CFontRef m_pFont = nullptr;
};

// A context with a bitmap of its own, filled with the background colour.
class COffscreenContext : public CDrawContext {
public:
    COffscreenContext(CFrame* frame, long width, long height, const CColor backgroundColor = kBlackCColor);
    ~COffscreenContext() override;

    CBitmap* getBitmap() const { return m_pBitmap; }
    CCoord getWidth() const { return m_nWidth; }
    CCoord getHeight() const { return m_nHeight; }
    // Draws the bitmap's area at srcOffset into destRect of the other context.
    void copyFrom(CDrawContext* context, const CRect& destRect, const CPoint& srcOffset = CPoint(0, 0));
    // Nothing to do on this renderer: the pixels are the bitmap's.
    void copyTo(CDrawContext* /*context*/, const CRect& /*srcRect*/, const CPoint& /*destOffset*/ = CPoint(0, 0)) {}

private:
    COffscreenContext(CBitmap* bitmap, CFrame* frame, long width, long height, const CColor& background);

    CBitmap* m_pBitmap;
    CCoord m_nWidth;
    CCoord m_nHeight;
};

}  // namespace VSTGUI
