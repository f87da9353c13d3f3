#pragma once

#include "platform/vstgui/CControlListener.h"
#include "platform/vstgui/CView.h"

namespace VSTGUI {

// A view with a value. setValue and the other accessors only store; a control that the
// user changes reports through the listener and then calls invalid().
class CControl : public CView {
public:
    CControl(const CRect& size, CControlListener* listener = nullptr, long tag = 0, CBitmap* background = nullptr);
    CControl(const CControl& other);
    ~CControl() override;

    void draw(CDrawContext* context) override = 0;
    bool isDirty() const override;
    // true forces a redraw by spoiling oldValue; false records the value as drawn.
    void setDirty(const bool val = true) override;

    virtual void setValue(float val) { value = val; }  // [any thread]: only stores
    virtual float getValue() const { return value; }
    virtual void setMin(float val) { vmin = val; }
    virtual float getMin() const { return vmin; }
    virtual void setMax(float val) { vmax = val; }
    virtual float getMax() const { return vmax; }
    virtual void setOldValue(float val) { oldValue = val; }
    virtual float getOldValue() const { return oldValue; }
    virtual void setDefaultValue(float val) { defaultValue = val; }
    virtual float getDefaultValue() const { return defaultValue; }

    virtual void setTag(long val) { tag = val; }
    long getTag() const { return tag; }

    virtual void beginEdit();
    virtual void endEdit();

    virtual void setListener(CControlListener* l) { listener = l; }
    CControlListener* getListener() const { return listener; }

    void bounceValue();
    // Ctrl with the left button (and nothing else) resets to the default value.
    virtual bool checkDefaultValue(long button);

    virtual void setWheelInc(float val) { wheelInc = val; }
    virtual float getWheelInc() const { return wheelInc; }

    virtual void setBackOffset(const CPoint& offset) { backOffset = offset; }
    virtual CPoint& getBackOffset() { return backOffset; }
    virtual void copyBackOffset() { backOffset(size.left, size.top); }

    virtual void doIdleStuff();

    bool isTypeOf(const char* name) const override;

protected:
    // One wheel or arrow-key step of the given signed size: wheelInc, a tenth of it when
    // fine; a change is reported as a gesture of its own.
    bool stepValue(float distance, bool fine);
    // Wheel and arrow keys of a control that steps its value (Shift steps finely).
    bool stepOnWheel(const float& distance, const long& buttons);
    long stepOnArrowKey(const VstKeyCode& keyCode);

    CControlListener* listener;
    long tag;
    // The value and the value last drawn are stored by the host's automation thread too
    // (through the editor's setParameter) and read by the window's thread.
    RelaxedAtomic<float> oldValue = 1.f;
    float defaultValue = 0.5f;
    RelaxedAtomic<float> value = 0.f;
    float vmin = 0.f;
    float vmax = 1.f;
    float wheelInc = 0.1f;
    CPoint backOffset;
};

}  // namespace VSTGUI
