#include "controls/CVuMeterPH.h"

#include "platform/os/Clock.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace VSTGUI;

namespace {
// Fall bases are the fraction left after one second: 0.5 halves the level each second, 0.707 takes
// about two seconds to halve the peak.
constexpr float kDefaultFallBase = 0.5f;
constexpr float kDefaultPeakFallBase = 0.707f;
constexpr float kDefaultHoldTime = 1.f;
constexpr float kSecondsPerTick = 0.001f;
// Repeated multiplication only creeps towards zero, so a peak at or below this counts as gone.
constexpr float kVisiblePeak = 1e-9f;
constexpr int kHorizontalFromLeft = 1;
constexpr int kHorizontalFromRight = 16;

CRect ordered(const CRect& r) {
    CRect out;
    out(r.left, r.top, r.right, r.bottom);
    return out;
}
}  // namespace

// At least one LED is kept because the count is a divisor later. The table's size is taken from
// m_nLeds, which must stay declared before m_pValueTable.
CVuMeterPH::CVuMeterPH(const CRect& rect, CBitmap* onBitmap, CBitmap* offBitmap, long nbLed, long style)
    : CControl(rect, nullptr, 0, nullptr),
      m_pOnBitmap(onBitmap),
      m_pOffBitmap(offBitmap),
      m_nLeds(static_cast<int>(std::max(1L, nbLed))),
      m_nTableSize(m_nLeds),
      m_nStyle(static_cast<int>(style)),
      m_pValueTable(new ValuePair[static_cast<std::size_t>(m_nLeds) + 1]),
      m_rectOn(ordered(rect)),
      m_rectOff(ordered(rect)),
      m_rectPeak(ordered(rect)) {
    vmin = 0.f;
    vmax = 1.f;
    value = 0.f;
    oldValue = 0.f;
    CView::setDirty(true);
    if (m_pOnBitmap != nullptr) m_pOnBitmap->remember();
    if (m_pOffBitmap != nullptr) m_pOffBitmap->remember();
    // Both ends are included, hence the extra slot: 4 LEDs fill 5 slots, from 0 to 1 in steps of
    // 0.25. setValue passes the table by until setValueTable is called.
    for (int i = 0; i <= m_nLeds; ++i) {
        const float level = static_cast<float>(i) / static_cast<float>(m_nLeds);
        m_pValueTable[i] = ValuePair{level, level};
    }
}

CVuMeterPH::CVuMeterPH(const CVuMeterPH& other)
    : CControl(other),
      m_pOnBitmap(other.m_pOnBitmap),
      m_pOffBitmap(other.m_pOffBitmap),
      m_nLastClock(other.m_nLastClock),
      m_nClock(other.m_nClock),
      m_nLeds(other.m_nLeds),
      m_nTableSize(other.m_nTableSize),
      m_nStyle(other.m_nStyle),
      m_fDecreaseStep(other.m_fDecreaseStep),
      m_fPeak(other.m_fPeak),
      m_fHoldElapsed(other.m_fHoldElapsed),
      m_bPeakHold(other.m_bPeakHold),
      m_bTableSet(other.m_bTableSet),
      m_fHoldTime(other.m_fHoldTime),
      m_fFallBase(other.m_fFallBase),
      m_fPeakFallBase(other.m_fPeakFallBase),
      m_pValueTable(new ValuePair[static_cast<std::size_t>(other.m_nLeds) + 1]),
      m_rectOn(other.m_rectOn),
      m_rectOff(other.m_rectOff),
      m_rectPeak(other.m_rectPeak) {
    // The table is copied in full because each meter deletes its own; the bitmaps are shared by
    // reference count.
    std::copy(other.m_pValueTable, other.m_pValueTable + m_nLeds + 1, m_pValueTable);
    if (m_pOnBitmap != nullptr) m_pOnBitmap->remember();
    if (m_pOffBitmap != nullptr) m_pOffBitmap->remember();
}

CVuMeterPH::~CVuMeterPH() {
    if (m_pOnBitmap != nullptr) m_pOnBitmap->forget();
    if (m_pOffBitmap != nullptr) m_pOffBitmap->forget();
    delete[] m_pValueTable;
}

// The result is stored unclamped; draw and isDirty each limit it to the range.
void CVuMeterPH::setValue(float x) { value = m_bTableSet ? mapValue(x) : x; }

int CVuMeterPH::ledCount(float level) const { return static_cast<int>(static_cast<float>(m_nLeds) * level + 0.5f); }

bool CVuMeterPH::isDirty() const {
    if (CView::isDirty()) return true;
    // Redraw while the picture would change: the shown level is not yet at the input's
    // LED, or a visible peak stands above the level and has yet to fall.
    const float input = std::max(getMin(), std::min(value.load(), getMax()));
    // Compares LEDs rather than levels: with 10 LEDs, 0.30 and 0.34 both light 3, so no redraw is
    // needed.
    if (ledCount(input) != ledCount(oldValue)) return true;
    return m_bPeakHold && m_fPeak > kVisiblePeak && ledCount(m_fPeak) > ledCount(std::max(input, oldValue.load()));
}

// Goes to CView directly so that oldValue, the starting point of the next fall, is left untouched.
void CVuMeterPH::setDirty(const bool val) { CView::setDirty(val); }

void CVuMeterPH::setDecreaseStepValue(float step) { m_fDecreaseStep = step; }

void CVuMeterPH::setValueTable(const float* pairs, int count) {
    if (pairs == nullptr || count < 1 || count > m_nLeds) return;
    for (int i = 0; i < count; ++i) m_pValueTable[i] = ValuePair{pairs[2 * i], pairs[2 * i + 1]};
    m_nTableSize = count;
    m_bTableSet = true;
}

// A smaller base falls faster. NaN fails the test against 0 and so takes the default too.
int CVuMeterPH::setDecayTimes(float fallBase, float peakFallBase, float holdTime) {
    m_fFallBase = fallBase > 0.f ? fallBase : kDefaultFallBase;
    m_fPeakFallBase = peakFallBase > 0.f ? peakFallBase : kDefaultPeakFallBase;
    m_fHoldTime = holdTime > 0.f ? holdTime : kDefaultHoldTime;
    return 0;
}

float CVuMeterPH::mapValue(float x) const {
    const int m = m_nTableSize;
    if (m < 1) return 0.f;
    const ValuePair* p = m_pValueTable;
    if (x >= p[0].input) return p[0].output;
    if (x <= p[m - 1].input) return p[m - 1].output;
    for (int i = 0; i + 1 < m; ++i) {
        if (x > p[i + 1].input)
            return (x - p[i + 1].input) / (p[i].input - p[i + 1].input) * (p[i].output - p[i + 1].output) +
                p[i + 1].output;
    }
    return 0.f;
}

int CVuMeterPH::resetMeter() {
    value = 0.f;
    oldValue = 0.f;
    m_fPeak = 0.f;
    // The next interval counts from clock reading 0 and may be huge, but level and peak are then 0
    // and have nothing to lose.
    m_nLastClock = 0;
    m_fHoldElapsed = 0.f;
    return 0;
}

void CVuMeterPH::setPeakHold(bool on) {
    m_bPeakHold = on;
    // With holding off, draw no longer updates the peak, so a leftover one would stay on screen.
    m_fPeak = 0.f;
}

void CVuMeterPH::drawMeter(CDrawContext* context) { draw(context); }

// Each call starts a new interval, so an extra call between draws shortens the fall of the next
// one. Across a wrap, 0xFFFFFFF0 to 0x10 gives 32 ticks, or 0.032 s.
float CVuMeterPH::getElapsedSeconds() {
    m_nClock = static_cast<int>(os::clockMilliseconds());
    // Unsigned difference: readings that wrap still give the elapsed ticks.
    const int ticks = static_cast<int>(static_cast<unsigned>(m_nClock) - static_cast<unsigned>(m_nLastClock));
    m_nLastClock = m_nClock;
    return static_cast<float>(ticks) * kSecondsPerTick;
}

// With 10 LEDs, level 0.26 and 105 pixels, 2.6 rounds to 3 LEDs and 31.5 is cut to 31 pixels.
int CVuMeterPH::ledPixels(float level, int length) const {
    const float leds = static_cast<float>(m_nLeds);
    const int lit = static_cast<int>(leds * level + 0.5f);
    return static_cast<int>(static_cast<float>(lit) / leds * static_cast<float>(length));
}

void CVuMeterPH::drawPart(CBitmap* bitmap, CDrawContext* context, const CRect& rect, const CPoint& source) const {
    if (bitmap == nullptr) return;
    if (getTransparency())
        bitmap->drawTransparent(context, rect, source);
    else
        bitmap->draw(context, rect, source);
}

void CVuMeterPH::draw(CDrawContext* context) {
    if (m_pOnBitmap == nullptr) return;
    float v = std::max(getMin(), std::min(value.load(), getMax()));
    const float dt = getElapsedSeconds();
    if (m_bPeakHold) {
        // Tests the hold time before this draw's dt is added, so the fall begins one draw after
        // the time is exceeded: with a hold of 1 s and steps of 0.4 s, elapsed reaches 1.2 and the
        // next draw lowers the peak.
        if (m_fHoldElapsed > m_fHoldTime) m_fPeak *= std::pow(m_fPeakFallBase, dt);
        if (v > m_fPeak) {
            m_fPeak = v;
            m_fHoldElapsed = 0.f;
        } else {
            m_fHoldElapsed += dt;
        }
    }
    // Rises show at once; falls are limited. From 0.8 towards 0.2 at base 0.5, one second shows
    // 0.4, while three seconds would give 0.1 and the input 0.2 wins. Powers of dt multiply, so
    // the speed does not depend on the redraw rate.
    if (oldValue > v) v = std::max(v, oldValue * std::pow(m_fFallBase, dt));
    oldValue = v;

    const CRect view = ordered(size);
    const CCoord left = view.left;
    const CCoord top = view.top;
    const int width = static_cast<int>(m_pOnBitmap->getWidth());
    const int height = static_cast<int>(m_pOnBitmap->getHeight());
    CPoint onSource(0, 0);
    CPoint offSource(0, 0);
    CPoint peakSource(0, 0);
    // At 100 pixels, 10 LEDs and level 0.3, the on part covers 30 pixels and the off part starts
    // there, read from source x 30 so both pictures line up. A peak of 0.5 takes columns 48 and
    // 49. If both style bits are set, this branch wins.
    if (m_nStyle & kHorizontalFromLeft) {
        const int lit = ledPixels(v, width);
        m_rectOn.right = m_rectOff.left = left + lit;
        offSource(lit, 0);
        const int k = ledPixels(m_fPeak, width);
        m_rectPeak.left = left + k - 2;
        m_rectPeak.right = left + k;
        peakSource(k - 2, 0);
    } else if (m_nStyle & kHorizontalFromRight) {
        // Measures the dark part instead: level 0.3 leaves 7 of 10 LEDs dark, so the lit part
        // starts at 70 of 100 pixels.
        const int off = ledPixels(getMax() - v, width);
        m_rectOff.right = m_rectOn.left = left + off;
        onSource(off, 0);
        const int k = ledPixels(getMax() - m_fPeak, width);
        m_rectPeak.left = left + k;
        m_rectPeak.right = left + k + 2;
        peakSource(k, 0);
    } else {
        // As y grows downwards, the dark part lies on top and the level rises from the bottom.
        const int off = ledPixels(getMax() - v, height);
        m_rectOff.bottom = m_rectOn.top = top + off;
        onSource(0, off);
        const int k = ledPixels(getMax() - m_fPeak, height);
        m_rectPeak.top = top + k;
        m_rectPeak.bottom = top + k + 2;
        peakSource(0, k);
    }
    drawPart(m_pOffBitmap, context, m_rectOff, offSource);
    drawPart(m_pOnBitmap, context, m_rectOn, onSource);
    // Drawn last, as the peak usually lies over the off part and would be covered by it.
    if (m_fPeak > kVisiblePeak) drawPart(m_pOnBitmap, context, m_rectPeak, peakSource);
}

bool CVuMeterPH::isTypeOf(const char* name) const {
    return (name != nullptr && std::strcmp(name, "CVuMeterPH") == 0) || CControl::isTypeOf(name);
}
