#pragma once
// Knobs whose travel is logarithmic in their value. The kit's value fields hold knob
// positions; only the value operations seen from outside translate between the two.

#include "platform/vstgui/CKnob.h"

class CLogKnob : public VSTGUI::CKnob {
public:
    // A base of 1 or less becomes 2.
    CLogKnob(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener, long tag, VSTGUI::CBitmap* background,
             VSTGUI::CBitmap* handle, const VSTGUI::CPoint& offset, float base);
    CLogKnob(const CLogKnob& other) = default;
    ~CLogKnob() override;

    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where, const long& buttons) override;
    VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where, const long& buttons) override;
    VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint& where, const long& buttons) override;
    bool isTypeOf(const char* name) const override;
    VSTGUI::CView* newCopy() const override { return new CLogKnob(*this); }

    void setValue(float x) override;  // [any thread]
    float getValue() const override;
    // Positions already stored keep their place.
    void setMin(float x) override;
    void setMax(float x) override;
    void setOldValue(float x) override;
    float getOldValue() const override;
    void setDefaultValue(float x) override;
    float getDefaultValue() const override;

    // Keeps the value and the default value; their positions move.
    virtual void setLogBase(float b);
    // log_b((x - min) (b^max - b^min) / (max - min) + b^min): min to min, max to max.
    virtual float valueToPosition(float x) const;
    virtual float positionToValue(float y) const;

protected:
    void computeScale();
    float clampToRange(float x) const;

    VSTGUI::CPoint m_ptLast;
    VSTGUI::CPoint m_ptPress;
    float m_fBase;
    float m_fInvLogBase = 1.f;
    float m_fRangeScale = 1.f;
    float m_fInvRangeScale = 1.f;
    float m_fBaseAtMin = 1.f;
};

// The same mapping shown as one frame of a film strip (frames stacked top to bottom).
class CAnimLogKnob : public CLogKnob {
public:
    CAnimLogKnob(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener, long tag, long frames, long frameHeight,
                 VSTGUI::CBitmap* bitmap, const VSTGUI::CPoint& offset, float base);
    CAnimLogKnob(const CAnimLogKnob& other) = default;
    ~CAnimLogKnob() override;

    void draw(VSTGUI::CDrawContext* context) override;

protected:
    int m_nFrames;
    int m_nFrameHeight;
};
