#pragma once

#include "platform/vstgui/CControl.h"

namespace VSTGUI {

// An LED meter from a lit and an unlit bitmap; the shown level falls by a fixed step per draw.
class CVuMeter : public CControl {
public:
    CVuMeter(const CRect& size, CBitmap* onBitmap, CBitmap* offBitmap, long nbLed, const long style = kVertical);
    CVuMeter(const CVuMeter& other);
    ~CVuMeter() override;

    void draw(CDrawContext* context) override;
    // Only the view's flag: oldValue keeps the level shown last.
    void setDirty(const bool val = true) override;

    virtual void setDecreaseStepValue(float step) { decreaseValue = step; }
    virtual float getDecreaseStepValue() const { return decreaseValue; }
    virtual void setNbLed(long count) { nbLed = count; }
    virtual long getNbLed() const { return nbLed; }

    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override { return new CVuMeter(*this); }

protected:
    CBitmap* onBitmap;
    CBitmap* offBitmap;
    long nbLed;
    long style;
    float decreaseValue = 0.1f;
};

}  // namespace VSTGUI
