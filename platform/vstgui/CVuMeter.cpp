/*
 * Draws a level by splitting the view between a lit and an unlit bitmap at a whole LED. A rise
 * shows at once, while a fall is spread over several draws through oldValue, so its speed depends
 * on how often the meter is drawn.
 */
#include "platform/vstgui/CVuMeter.h"

#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"

#include <algorithm>
#include <cstring>

namespace VSTGUI {

CVuMeter::CVuMeter(const CRect& rect, CBitmap* on, CBitmap* off, long leds, const long meterStyle)
    : CControl(rect, nullptr, 0), onBitmap(on), offBitmap(off), nbLed(leds), style(meterStyle) {
    // The meter shares its bitmaps and holds one reference on each until its destructor runs.
    if (onBitmap != nullptr) onBitmap->remember();
    if (offBitmap != nullptr) offBitmap->remember();
}

CVuMeter::CVuMeter(const CVuMeter& other)
    : CControl(other),
      onBitmap(other.onBitmap),
      offBitmap(other.offBitmap),
      nbLed(other.nbLed),
      style(other.style),
      decreaseValue(other.decreaseValue) {
    if (onBitmap != nullptr) onBitmap->remember();
    if (offBitmap != nullptr) offBitmap->remember();
}

CVuMeter::~CVuMeter() {
    if (onBitmap != nullptr) onBitmap->forget();
    if (offBitmap != nullptr) offBitmap->forget();
}

void CVuMeter::setDirty(const bool val) { CView::setDirty(val); }

void CVuMeter::draw(CDrawContext* context) {
    if (onBitmap == nullptr) return;
    bounceValue();
    // With a step of 0.1, a drop from 0.9 to 0.2 shows 0.8 on the first draw, then 0.7, and so on.
    const float shown = std::max(value.load(), oldValue - decreaseValue);
    oldValue = shown;
    // A meter without LEDs would divide by zero; it shows as one LED.
    const long leds = std::max(1L, nbLed);
    const float count = static_cast<float>(leds);
    auto draw = [&](CBitmap* bitmap, const CRect& rect, const CPoint& source) {
        if (bitmap == nullptr) return;
        if (bTransparencyEnabled)
            bitmap->drawTransparent(context, rect, source);
        else
            bitmap->draw(context, rect, source);
    };
    if (style & kHorizontal) {
        // Adding 0.5 rounds to the nearest LED. With 8 LEDs, a level of 0.7 and a bitmap 160 wide,
        // k is 6 and x is 120.
        const long k = static_cast<long>(count * shown + 0.5f);
        const CCoord x = static_cast<CCoord>(static_cast<float>(k) / count * static_cast<float>(onBitmap->getWidth()));
        draw(offBitmap, CRect(size.left + x, size.top, size.right, size.bottom), CPoint(x, 0));
        draw(onBitmap, CRect(size.left, size.top, size.left + x, size.bottom), CPoint(0, 0));
    } else {
        // Here k counts unlit LEDs from the top. With vmax 1 and the same numbers at 160 high, k
        // is 2 and y is 40.
        const long k = static_cast<long>(count * (vmax - shown) + 0.5f);
        const CCoord y = static_cast<CCoord>(static_cast<float>(k) / count * static_cast<float>(onBitmap->getHeight()));
        draw(offBitmap, CRect(size.left, size.top, size.right, size.top + y), CPoint(0, 0));
        // The source point moves with the split, so the LEDs stay in place as the level changes.
        draw(onBitmap, CRect(size.left, size.top + y, size.right, size.bottom), CPoint(0, y));
    }
    setDirty(false);
}

bool CVuMeter::isTypeOf(const char* name) const {
    return (name != nullptr && std::strcmp(name, "CVuMeter") == 0) || CControl::isTypeOf(name);
}

}  // namespace VSTGUI
