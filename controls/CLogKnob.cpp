/*
 * Turns a knob's even travel into an exponential value curve between vmin and vmax. The inherited
 * value, oldValue and defaultValue hold positions on the travel; the setters and getters convert,
 * so callers see curve values while mouse handling and drawing work on positions directly. The
 * conversions rely on factors cached from the base and the range, which must be renewed whenever
 * either changes. The film strip variant picks its picture from the same position.
 */
#include "controls/CLogKnob.h"

#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace VSTGUI;

namespace {
constexpr float kDragPixels = 200.f;

// A base of 1 has a logarithm of 0, which m_fInvLogBase would divide by; NaN fails the comparison
// and also becomes 2.
float validBase(float base) { return (base > 1.f && std::isfinite(base)) ? base : 2.f; }
}  // namespace

CLogKnob::CLogKnob(const CRect& rect, CControlListener* l, long t, CBitmap* background, CBitmap* handle,
                   const CPoint& sourceOffset, float base)
    : CKnob(rect, l, t, background, handle, sourceOffset), m_ptLast(0, 0), m_ptPress(0, 0), m_fBase(validBase(base)) {
    m_fInvLogBase = 1.f / std::log10(m_fBase);
    computeScale();
    compute();
}

CLogKnob::~CLogKnob() = default;

// Scales the curve so that both ends of the travel map to themselves. With base 10 and range 0 to
// 1 the scale is 1/9, so position 0.5 gives (3.162 - 1) / 9 = 0.24.
void CLogKnob::computeScale() {
    m_fBaseAtMin = std::pow(m_fBase, vmin);
    m_fRangeScale = (vmax - vmin) / (std::pow(m_fBase, vmax) - m_fBaseAtMin);
    m_fInvRangeScale = 1.f / m_fRangeScale;
}

float CLogKnob::clampToRange(float x) const {
    // A value that is no number counts as the bottom of the range.
    if (std::isnan(x)) return vmin;
    return std::max(vmin, std::min(x, vmax));
}

// Inverse of positionToValue. It expects x already clamped: below vmin the logarithm's argument
// could reach zero or less.
float CLogKnob::valueToPosition(float x) const {
    return std::log10((x - vmin) * m_fInvRangeScale + m_fBaseAtMin) * m_fInvLogBase;
}

float CLogKnob::positionToValue(float y) const { return (std::pow(m_fBase, y) - m_fBaseAtMin) * m_fRangeScale + vmin; }

void CLogKnob::setValue(float x) { value = valueToPosition(clampToRange(x)); }
float CLogKnob::getValue() const { return positionToValue(value); }
void CLogKnob::setOldValue(float x) { oldValue = valueToPosition(clampToRange(x)); }
float CLogKnob::getOldValue() const { return positionToValue(oldValue); }
void CLogKnob::setDefaultValue(float x) { defaultValue = valueToPosition(clampToRange(x)); }
float CLogKnob::getDefaultValue() const { return positionToValue(defaultValue); }

void CLogKnob::setMin(float x) {
    vmin = x;
    computeScale();
    compute();
}

void CLogKnob::setMax(float x) {
    vmax = x;
    computeScale();
    compute();
}

void CLogKnob::setLogBase(float b) {
    // Both are read under the old base, then stored again under the new one, so the values stay
    // and the positions move: 0.24 in 0 to 1 goes from position 0.5 at base 10 to 0.31 at base 2.
    const float current = getValue();
    const float currentDefault = getDefaultValue();
    m_fBase = validBase(b);
    m_fInvLogBase = 1.f / std::log10(m_fBase);
    computeScale();
    setValue(current);
    setDefaultValue(currentDefault);
}

CMouseEventResult CLogKnob::onMouseDown(CPoint& where, const long& buttons) {
    m_ptPress = where;
    m_ptLast = where;
    beginEdit();
    // An exact match, so a further modifier prevents the reset. Both sides are positions and need
    // no conversion.
    if (buttons == (kLButton | kControl)) {
        value = defaultValue;
        if (isDirty() && listener != nullptr) listener->valueChanged(this);
    }
    return kMouseEventHandled;
}

CMouseEventResult CLogKnob::onMouseUp(CPoint& /*where*/, const long& /*buttons*/) {
    endEdit();
    return kMouseEventHandled;
}

CMouseEventResult CLogKnob::onMouseMoved(CPoint& where, const long& buttons) {
    if (!getMouseEnabled() || !(buttons & kLButton)) return kMouseEventHandled;

    const long mode = pParentFrame != nullptr ? pParentFrame->getKnobMode() : static_cast<long>(kCircularMode);
    const bool alt = (buttons & kAlt) != 0;
    // Alt swaps the modes: circular in linear mode, linear in any other.
    const bool linear = mode == kLinearMode ? !alt : alt;
    float coefficient = 0.f;
    float reference = 0.f;
    if (linear) {
        const float pixels = (buttons & kShift) ? kDragPixels * zoomFactor : kDragPixels;
        coefficient = (vmax - vmin) / pixels;
    } else {
        CPoint press(m_ptPress.h - size.left, m_ptPress.v - size.top);
        reference = valueFromPoint(press);
    }

    CPoint point = where;
    if (point != m_ptLast) {
        if (linear) {
            // Right and up both raise the position: over a range of 1, 10 pixels each way add 20 /
            // 200 = 0.1.
            const CCoord d = (point.h - m_ptLast.h) + (m_ptLast.v - point.v);
            value += static_cast<float>(d) * coefficient;
            bounceValue();
        } else {
            point.offset(-size.left, -size.top);
            const float p = valueFromPoint(point);
            const float half = (vmax - vmin) / 2.f;
            value = p;
            // A jump of over half the range from the press point means the pointer crossed the gap
            // between the ends, so the knob stops at the end it left: pressed at 0.9 and now at
            // 0.2 gives vmax for range 0 to 1.
            if (reference - p > half)
                value = vmax;
            else if (p - reference > half)
                value = vmin;
        }
        if (isDirty() && listener != nullptr) listener->valueChanged(this);
    }
    m_ptLast = point;
    return kMouseEventHandled;
}

bool CLogKnob::isTypeOf(const char* name) const {
    return (name != nullptr && std::strcmp(name, "CLogKnob") == 0) || CKnob::isTypeOf(name);
}

CAnimLogKnob::CAnimLogKnob(const CRect& rect, CControlListener* l, long t, long frames, long frameHeight,
                           CBitmap* bitmap, const CPoint& sourceOffset, float base)
    : CLogKnob(rect, l, t, bitmap, nullptr, sourceOffset, base),
      m_nFrames(static_cast<int>(std::max(1L, frames))),
      m_nFrameHeight(static_cast<int>(std::max(1L, frameHeight))) {}

CAnimLogKnob::~CAnimLogKnob() = default;

void CAnimLogKnob::draw(CDrawContext* context) {
    CPoint source(0, 0);
    if (value >= 0.f) {
        // Offset of the last frame: 31 frames of 60 pixels give 1800, so position 0.5 lands on
        // 900, the top of frame 15 counted from 0.
        const CCoord total = static_cast<CCoord>(m_nFrameHeight) * (m_nFrames - 1);
        // Far beyond the strip every offset shows the same nothing; keep it an integer.
        const float scaled = std::min(value * static_cast<float>(total), 1073741824.f);
        source.v = filmStripFrameTop(static_cast<CCoord>(scaled), m_nFrameHeight, m_nFrames);
    }
    if (pBackground != nullptr) {
        if (getTransparency())
            pBackground->drawTransparent(context, size, source);
        else
            pBackground->draw(context, size, source);
    }
    setDirty(false);
}
