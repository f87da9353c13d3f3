/*
 * Renders a control's value as text over a bitmap or a filled and framed box. draw builds the
 * string in a local buffer, through a converter if one is set, and hands it to drawText, which
 * paints background, edges, shadow and text in that order. The style bits decide which of these
 * steps run. Most appearance setters only store a value and mark the view dirty when it differs,
 * leaving the painting to the next draw.
 */
#include "platform/vstgui/CParamDisplay.h"

#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"

#include <cstdio>
#include <cstring>

namespace VSTGUI {

CParamDisplay::CParamDisplay(const CRect& rect, CBitmap* background, const long displayStyle)
    : CControl(rect, nullptr, 0, background), style(displayStyle), fontID(kNormalFont) {
    // The font is shared, so each display holds its own reference, given back in the destructor or
    // when setFont replaces it.
    fontID->remember();
    backOffset(0, 0);
    // A display that draws nothing has no first paint to wait for.
    if (style & kNoDrawStyle) setDirty(false);
}

// The converters and the userData pointer are copied as they are, so both displays hand the same
// data to the callback.
CParamDisplay::CParamDisplay(const CParamDisplay& other)
    : CControl(other),
      horiTxtAlign(other.horiTxtAlign),
      style(other.style),
      fontID(other.fontID),
      fontColor(other.fontColor),
      backColor(other.backColor),
      frameColor(other.frameColor),
      shadowColor(other.shadowColor),
      bTextTransparencyEnabled(other.bTextTransparencyEnabled),
      bAntialias(other.bAntialias),
      stringConvert(other.stringConvert),
      stringConvert2(other.stringConvert2),
      string2FloatConvert(other.string2FloatConvert),
      userData(other.userData) {
    if (fontID != nullptr) fontID->remember();
}

CParamDisplay::~CParamDisplay() {
    if (fontID != nullptr) fontID->forget();
}

// The converter gets no buffer size, so it must itself stay within the 256 bytes that draw
// provides.
bool CParamDisplay::convertValue(float val, char* string) const {
    if (stringConvert2 != nullptr) {
        stringConvert2(val, string, userData);
        return true;
    }
    if (stringConvert != nullptr) {
        stringConvert(val, string);
        return true;
    }
    return false;
}

void CParamDisplay::draw(CDrawContext* context) {
    char string[256] = {};
    // Without a converter, 0.5 is shown as "0.50". The buffer starts zeroed, so a converter that
    // writes nothing yields an empty string and no text.
    if (!convertValue(value, string)) std::snprintf(string, sizeof string, "%2.2f", static_cast<double>(value));
    string[sizeof string - 1] = '\0';
    drawText(context, string);
}

void CParamDisplay::drawText(CDrawContext* context, char* string, CBitmap* newBack) {
    // Cleared before the style test, so that a display with kNoDrawStyle does not stay dirty after
    // a draw.
    setDirty(false);
    if (style & kNoDrawStyle) return;

    CBitmap* back = newBack != nullptr ? newBack : pBackground;
    if (back != nullptr) {
        if (bTransparencyEnabled)
            back->drawTransparent(context, size, backOffset);
        else
            back->draw(context, size, backOffset);
    } else if (!bTransparencyEnabled) {
        context->setFillColor(backColor);
        context->fillRect(size);
        // The flat frame is left out for the 3D styles, which draw their own edges below.
        if (!(style & (k3DIn | k3DOut | kNoFrame))) {
            context->setFrameColor(frameColor);
            context->drawRect(size);
        }
    }

    if (style & (k3DIn | k3DOut)) {
        // k3DIn and k3DOut swap the two colours between the edge pairs; if both bits are set,
        // k3DIn wins.
        const CColor topLeft = (style & k3DIn) ? backColor : frameColor;
        const CColor bottomRight = (style & k3DIn) ? frameColor : backColor;
        const CPoint lt(size.left, size.top);
        // The right and bottom coordinates lie one past the last pixel: a size of (10, 10, 50, 30)
        // has its bottom right corner at (49, 29).
        const CPoint rt(size.right - 1, size.top);
        const CPoint lb(size.left, size.bottom - 1);
        const CPoint rb(size.right - 1, size.bottom - 1);
        context->setFrameColor(topLeft);
        context->moveTo(lb);
        context->lineTo(lt);
        context->lineTo(rt);
        context->setFrameColor(bottomRight);
        context->moveTo(rt);
        context->lineTo(rb);
        context->lineTo(lb);
    }

    // Leaves before the clip is touched, so there is nothing to restore on this path.
    if ((style & kNoTextStyle) || string == nullptr || string[0] == '\0') return;
    CRect oldClip;
    context->getClipRect(oldClip);
    CRect clip = size;
    // Intersecting with the current clip keeps long text inside the view without painting outside
    // the area being updated.
    clip.bound(oldClip);
    context->setClipRect(clip);
    context->setFont(fontID);
    if (style & kShadowText) {
        CRect shadow = size;
        // Drawn before the text so that the text covers it, one pixel right and down.
        shadow.offset(1, 1);
        context->setFontColor(shadowColor);
        context->drawStringUTF8(string, shadow, horiTxtAlign, bAntialias);
    }
    context->setFontColor(fontColor);
    context->drawStringUTF8(string, size, horiTxtAlign, bAntialias);
    context->setClipRect(oldClip);
}

void CParamDisplay::setFont(CFontRef font) {
    setDirty();
    // The new font is remembered before the old one is forgotten, so passing the font already in
    // use cannot drop its last reference.
    if (font != nullptr) font->remember();
    if (fontID != nullptr) fontID->forget();
    fontID = font;
}

void CParamDisplay::setFontColor(CColor color) {
    if (color != fontColor) setDirty();
    fontColor = color;
}

void CParamDisplay::setBackColor(CColor color) {
    if (color != backColor) setDirty();
    backColor = color;
}

void CParamDisplay::setFrameColor(CColor color) {
    if (color != frameColor) setDirty();
    frameColor = color;
}

void CParamDisplay::setShadowColor(CColor color) {
    if (color != shadowColor) setDirty();
    shadowColor = color;
}

void CParamDisplay::setHoriAlign(CHoriTxtAlign align) {
    if (align != horiTxtAlign) setDirty();
    horiTxtAlign = align;
}

void CParamDisplay::setStyle(long val) {
    if (val != style) setDirty();
    style = val;
}

// Has no effect on the text while a converter with user data is set; pass null to the other form
// first.
void CParamDisplay::setStringConvert(StringConvert convert) { stringConvert = convert; }

void CParamDisplay::setStringConvert(StringConvertWithData convert, void* data) {
    stringConvert2 = convert;
    userData = data;
}

void CParamDisplay::setString2FloatConvert(String2FloatConvert convert) { string2FloatConvert = convert; }

bool CParamDisplay::isTypeOf(const char* name) const {
    return (name != nullptr && std::strcmp(name, "CParamDisplay") == 0) || CControl::isTypeOf(name);
}

}  // namespace VSTGUI
