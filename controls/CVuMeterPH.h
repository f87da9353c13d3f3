#pragma once
// An LED level meter whose shown level falls with elapsed time rather than per redraw,
// and which holds its highest level for a while as a 2-pixel peak indicator.

#include "platform/vstgui/CControl.h"

class CVuMeterPH : public VSTGUI::CControl {
public:
    // Style bits: 1 horizontal, lit from the left; 16 horizontal, lit from the right;
    // otherwise vertical, lit from the bottom.
    CVuMeterPH(const VSTGUI::CRect& size, VSTGUI::CBitmap* onBitmap, VSTGUI::CBitmap* offBitmap, long nbLed,
               long style);
    CVuMeterPH(const CVuMeterPH& other);
    CVuMeterPH& operator=(const CVuMeterPH&) = delete;
    ~CVuMeterPH() override;

    void draw(VSTGUI::CDrawContext* context) override;
    bool isTypeOf(const char* name) const override;
    VSTGUI::CView* newCopy() const override { return new CVuMeterPH(*this); }
    void setValue(float x) override;  // [any thread]
    // The shown level lives in oldValue across the kit's redraws; the meter asks for
    // redraws while its level or its peak still has to fall.
    bool isDirty() const override;
    void setDirty(const bool val = true) override;

    virtual void setDecreaseStepValue(float step);
    // count (output, input) pairs, inputs descending, as 2 x count floats; ignored when
    // count is not between 1 and the LED count.
    virtual void setValueTable(const float* pairs, int count);
    // Values not above 0 take their defaults (0.5, 0.707, 1.0).
    virtual int setDecayTimes(float fallBase, float peakFallBase, float holdTime);
    virtual float mapValue(float x) const;
    virtual int resetMeter();
    virtual void setPeakHold(bool on);
    virtual void drawMeter(VSTGUI::CDrawContext* context);
    // Seconds since the previous call (the first counts from clock reading 0).
    virtual float getElapsedSeconds();

    float getPeak() const { return m_fPeak; }
    float getHoldElapsed() const { return m_fHoldElapsed; }
    float getFallBase() const { return m_fFallBase; }
    float getPeakFallBase() const { return m_fPeakFallBase; }
    float getHoldTime() const { return m_fHoldTime; }
    float getDecreaseStep() const { return m_fDecreaseStep; }
    const VSTGUI::CRect& getOnRect() const { return m_rectOn; }
    const VSTGUI::CRect& getOffRect() const { return m_rectOff; }
    const VSTGUI::CRect& getPeakRect() const { return m_rectPeak; }

protected:
    struct ValuePair {
        float output;
        float input;
    };

    // LEDs lit by a level, rounded to the nearest.
    int ledCount(float level) const;
    // Whole LEDs, then whole pixels, of `level` along a bitmap side of `length` pixels.
    int ledPixels(float level, int length) const;
    void drawPart(VSTGUI::CBitmap* bitmap, VSTGUI::CDrawContext* context, const VSTGUI::CRect& rect,
                  const VSTGUI::CPoint& source) const;

    VSTGUI::CBitmap* m_pOnBitmap;
    VSTGUI::CBitmap* m_pOffBitmap;
    int m_nLastClock = 0;
    int m_nClock = 0;
    int m_nLeds;
    int m_nTableSize;
    int m_nStyle;
    float m_fDecreaseStep = 1.f;
    float m_fPeak = 0.f;
    float m_fHoldElapsed = 0.f;
    bool m_bPeakHold = true;
    bool m_bTableSet = false;
    float m_fHoldTime = 1.f;
    float m_fFallBase = 0.5f;
    float m_fPeakFallBase = 0.707f;
    ValuePair* m_pValueTable;
    VSTGUI::CRect m_rectOn;
    VSTGUI::CRect m_rectOff;
    VSTGUI::CRect m_rectPeak;
};
