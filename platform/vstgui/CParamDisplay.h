/*
 * Declares a control that displays its value as text, with replaceable conversion callbacks and
 * style bits that switch parts of the drawing on or off. draw obtains the string and passes it to
 * the virtual drawText, so a derived class can replace the painting without redoing the
 * conversion. The object holds one reference to its font, while the callback data is only
 * borrowed.
 */
#pragma once

#include "platform/vstgui/CColor.h"
#include "platform/vstgui/CControl.h"
#include "platform/vstgui/CFontDesc.h"

namespace VSTGUI {

// Shows the value as text, made by a converter or with "%2.2f".
class CParamDisplay : public CControl {
public:
    using StringConvert = void (*)(float value, char* string);
    using StringConvertWithData = void (*)(float value, char* string, void* userData);
    using String2FloatConvert = void (*)(char* string, float& output);

    // The display starts without a listener and with tag 0. style is a combination of bits, and 0
    // gives centred text in a plain frame.
    explicit CParamDisplay(const CRect& size, CBitmap* background = nullptr, const long style = 0);
    CParamDisplay(const CParamDisplay& other);
    ~CParamDisplay() override;

    void draw(CDrawContext* context) override;

    virtual void setFont(CFontRef font);
    // No reference is added for the caller, who must remember the font to keep it beyond this
    // display's use of it.
    virtual CFontRef getFont() const { return fontID; }
    virtual void setFontColor(CColor color);
    virtual CColor getFontColor() const { return fontColor; }
    virtual void setBackColor(CColor color);
    virtual CColor getBackColor() const { return backColor; }
    virtual void setFrameColor(CColor color);
    virtual CColor getFrameColor() const { return frameColor; }
    virtual void setShadowColor(CColor color);
    virtual CColor getShadowColor() const { return shadowColor; }
    virtual void setHoriAlign(CHoriTxtAlign align);
    virtual CHoriTxtAlign getHoriAlign() const { return horiTxtAlign; }
    virtual void setStyle(long val);
    virtual long getStyle() const { return style; }
    virtual void setTextTransparency(bool val) { bTextTransparencyEnabled = val; }
    virtual bool getTextTransparency() const { return bTextTransparencyEnabled; }
    virtual void setAntialias(bool val) { bAntialias = val; }
    virtual bool getAntialias() const { return bAntialias; }

    virtual void setStringConvert(StringConvert convert);
    // This form wins over the one without user data.
    virtual void setStringConvert(StringConvertWithData convert, void* userData);
    virtual void setString2FloatConvert(String2FloatConvert convert);

    bool isTypeOf(const char* name) const override;
    // The caller receives a new object with its own font reference.
    CView* newCopy() const override { return new CParamDisplay(*this); }

protected:
    // Background, frame and the text, with this bitmap in place of the background if given.
    virtual void drawText(CDrawContext* context, char* string, CBitmap* newBack = nullptr);
    // The converter's text for value into a buffer of 256 bytes; false without converter.
    bool convertValue(float val, char* string) const;

    CHoriTxtAlign horiTxtAlign = kCenterText;
    // Tested bit by bit while drawing, so several styles can be combined.
    long style;
    // Holds a counted reference whenever it is not null.
    CFontRef fontID;
    CColor fontColor = kWhiteCColor;
    CColor backColor = kBlackCColor;
    CColor frameColor = kBlackCColor;
    CColor shadowColor = kRedCColor;
    bool bTextTransparencyEnabled = true;
    bool bAntialias = true;
    StringConvert stringConvert = nullptr;
    StringConvertWithData stringConvert2 = nullptr;
    String2FloatConvert string2FloatConvert = nullptr;
    // Handed unchanged to stringConvert2 and not freed here, so it must stay valid for as long as
    // that converter is set.
    void* userData = nullptr;
};

}  // namespace VSTGUI
